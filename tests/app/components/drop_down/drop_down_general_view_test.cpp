// The drop-down field as a user meets it inside a scrolling form.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app/components/drop_down/drop_down_general_view.h"

using namespace palvo;

namespace {

const QStringList kPeriods = {"1 day", "2 weeks", "4 weeks", "2 months", "3 months"};

// A form taller than its window, scrolled by the wheel, with the drop-down in it.
struct ScrollingForm {
    QScrollArea window;
    DropDownGeneralView* dropDown = nullptr;
    QStringList chosen;

    ScrollingForm() {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->addSpacing(300);
        dropDown = new DropDownGeneralView(kPeriods, [this](const QString& text) { chosen << text; }, "2 weeks");
        column->addWidget(dropDown);
        column->addSpacing(1200);
        window.setWidget(content);
        window.setWidgetResizable(true);
        window.resize(500, 500);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

}  // namespace

TEST(DropDownGeneralView, TheWheelScrollsTheFormAndLeavesTheChoiceAlone) {
    ScrollingForm form;
    QComboBox* combo = form.dropDown->comboBox();
    for (const bool focused : {false, true}) {
        if (focused) combo->setFocus();
        const QPointF at(combo->width() / 2.0, combo->height() / 2.0);
        for (const int delta : {-120, 120, -120}) {
            QWheelEvent wheel(at, combo->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(combo, &wheel);
            EXPECT_FALSE(wheel.isAccepted()) << "the wheel is left to the scrolling form";
        }
        EXPECT_EQ(combo->currentText(), "2 weeks");
        EXPECT_TRUE(form.chosen.isEmpty());
    }
    // A key still chooses.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(form.chosen, QStringList{"4 weeks"});
}
