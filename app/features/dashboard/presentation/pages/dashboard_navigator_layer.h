#pragma once

#include <QWidget>

class QStackedLayout;
class QStackedWidget;

// The page of "/dashboard": the notice for narrow windows, the not-yet-approved page, or the top
// menu above the page view of Dashboard, Members, Sales and Invoices. Starts the live feeds once.
class DashboardNavigatorLayer : public QWidget {
    Q_OBJECT
public:
    explicit DashboardNavigatorLayer(QWidget* parent = nullptr);

    // The page view: one slot per menu entry, filled when the page is first created.
    QStackedWidget* pageView() const { return pageView_; }

    // Below the desktop width only the narrow-window text shows, so no page (however wide or tall, and
    // even when hidden in the page view) holds the window larger than that text needs.
    QSize minimumSizeHint() const override;

private:
    void applyGates();
    void showPages();

    QStackedLayout* gates_;
    QWidget* narrow_;
    QWidget* notApproved_;
    QWidget* main_;
    QStackedWidget* pageView_;
    int windowWidth_ = 0;
};
