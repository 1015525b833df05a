#pragma once

#include <QWidget>

class QVBoxLayout;

// Today's check-ins of the current gym: the blocked message, the empty text, or the count and one
// card per entry. Redraws whenever the list or the administrator's rights change.
class LogisticsPage : public QWidget {
    Q_OBJECT
public:
    explicit LogisticsPage(QWidget* parent = nullptr);

private:
    void rebuild();

    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
};
