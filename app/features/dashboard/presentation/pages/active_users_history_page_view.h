#pragma once

#include <QWidget>

// The access history panel: years and months, the days of a month, the entries of a day.
class ActiveUsersHistoryPageView : public QWidget {
    Q_OBJECT
public:
    explicit ActiveUsersHistoryPageView(QWidget* parent = nullptr);
};
