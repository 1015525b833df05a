#pragma once

#include <QWidget>

// Page 2 of the access history: the check-ins of the chosen day with a search by name. Reads the
// day's entries when created.
class DisplayGivenDateCheckInWithBackButton : public QWidget {
    Q_OBJECT
public:
    explicit DisplayGivenDateCheckInWithBackButton(QWidget* parent = nullptr);
};
