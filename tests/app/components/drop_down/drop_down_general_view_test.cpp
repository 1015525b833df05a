// The drop-down field as a user meets it inside a scrolling form.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app/components/containers/decorated_box.h"
#include "app/components/drop_down/drop_down_general_view.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/themes.h"
#include "tests/support/test_support.h"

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

// The opened list is a window of its own, over a card (or dialog) of the same fill as the list, and
// no compositor draws a shadow around it: its own edge and the highlight of its current row are all
// that keep its items from reading as if written straight over the fields under it.
TEST(DropDownGeneralView, TheOpenedListStandsOutFromTheCardItOpensOn) {
    Themes::apply(*qobject_cast<QApplication*>(QApplication::instance()));
    DecoratedBox card(PalvoBoxDecorations::instance().standardBoxDecoration());
    auto* column = new QVBoxLayout(&card);
    auto* dropDown = new DropDownGeneralView(kPeriods, nullptr, "2 weeks", &card);
    column->addWidget(dropDown);
    column->addStretch(1);
    card.resize(460, 400);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));

    QComboBox* combo = dropDown->comboBox();
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    QWidget* list = view->window();
    ASSERT_NE(list, &card);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    EXPECT_FALSE(list->testAttribute(Qt::WA_TranslucentBackground)) << "nothing may show through the list";

    const QImage image = list->grab().toImage();
    EXPECT_TRUE(palvo::test::edgeStandsOutFrom(image, colors::secondary)) << "the list has an edge all round";
    // Sampled right of the texts: the current row's fill against the next row's.
    auto rowFill = [&](int row) {
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        const QPoint at = view->viewport()->mapTo(list, QPoint(view->viewport()->width() - 8, rect.center().y()));
        return image.pixelColor(at).rgb();
    };
    ASSERT_EQ(view->currentIndex().row(), 1);
    EXPECT_NE(rowFill(1), rowFill(2)) << "the current row is highlighted";
    EXPECT_EQ(rowFill(2), colors::secondary.rgb());
    combo->hidePopup();
}
