#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

// A panel's header: the title at the left and, when `showAdd` is true, an add button at the right.
class SectionTitleWidget : public QWidget {
    Q_OBJECT
public:
    SectionTitleWidget(const QString& title, std::function<void()> onAdd, bool showAdd, QWidget* parent = nullptr);

    QString title() const;
    QPushButton* addButton() const { return add_; }  // null when hidden

private:
    QLabel* title_;
    QPushButton* add_ = nullptr;
};
