// The loading animation costs nothing while nobody can see it.
#include "app/components/linear_progress_indicator_custom/linear_progress_indicator_custom.h"

#include <QCoreApplication>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace palvo {
namespace {

TEST(LinearProgressIndicatorCustom, RunsOnlyWhileItCanBeSeen) {
    QStackedWidget window;
    auto* indicator = new LinearProgressIndicatorCustom(0.1);
    auto* other = new QWidget();
    window.addWidget(indicator);
    window.addWidget(other);
    EXPECT_FALSE(indicator->isAnimating()) << "not shown yet";

    window.show();
    EXPECT_TRUE(indicator->isAnimating());
    window.setCurrentWidget(other);  // a page of the stack that is not shown
    EXPECT_FALSE(indicator->isAnimating());
    window.setCurrentWidget(indicator);
    EXPECT_TRUE(indicator->isAnimating());
    window.hide();  // its window goes away
    EXPECT_FALSE(indicator->isAnimating());
}

}  // namespace
}  // namespace palvo
