#pragma once

#include <QWidget>

class QLabel;

// The live count of members present, redrawn whenever it changes.
class ActiveMembersContainer : public QWidget {
    Q_OBJECT
public:
    explicit ActiveMembersContainer(QWidget* parent = nullptr);
    QLabel* count() const { return count_; }

private:
    QLabel* count_;
};
