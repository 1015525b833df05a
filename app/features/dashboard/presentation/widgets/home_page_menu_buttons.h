#pragma once

#include <QWidget>

class QVBoxLayout;

// The four buttons that choose the middle panel; the chosen one is outlined.
class HomePageMenuButtons : public QWidget {
    Q_OBJECT
public:
    explicit HomePageMenuButtons(QWidget* parent = nullptr);

private:
    void rebuild();

    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
};
