#pragma once

#include <QWidget>

class QHBoxLayout;

// The dashboard's top menu: the gym (opens the profile), the page buttons, the update offer and the
// product with its version.
class DashboardNavigatorMenu : public QWidget {
    Q_OBJECT
public:
    explicit DashboardNavigatorMenu(QWidget* parent = nullptr);

    // Opens the download page of the offered version, if one is still offered; only http(s)
    // addresses are opened.
    static void openUpdate();

private:
    void rebuild();

    QHBoxLayout* layout_;
    QWidget* content_ = nullptr;
};
