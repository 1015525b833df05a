// Taps a user makes on shared components, driven through real mouse and key events.
#include "app/components/buttons/palvo_regular_button.h"
#include "app/components/cards/statistics_card_view.h"
#include "app/components/common_pages/something_went_wrong_page.h"
#include "app/components/containers/decorated_box.h"
#include "app/components/drop_down/drop_down_general_view.h"
#include "app/localization/app_localizations.h"
#include "platform/navigation/navigator.h"
#include "platform/registry/service_locator.h"
#include "tests/support/test_support.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace palvo::test {
namespace {

// Finishes at once with a null image, so the card under test needs no network.
QCoro::Task<QImage> noPhoto(QString) { co_return QImage(); }

// Gives each test its own host window. Widgets created with new and parented to it are deleted
// together with it, so the tests don't delete them.
class DrivenTaps : public ::testing::Test {
protected:
    void SetUp() override {
        // The registration outlasts a single test, so it is made only when none exists yet. The
        // English locale matters, because a test compares a button's text with "Try again".
        if (!injector().isRegistered<AppLocalizations>()) registerAppLocalizations(QLocale("en_US"));
        window.resize(1000, 700);
    }
    QWidget window;
};

TEST_F(DrivenTaps, TryAgainLeavesTheErrorPageForTheLoadingScreen) {
    // A local object that also has a parent: it is destroyed before the fixture's window and takes
    // itself out of the parent's children, so it is not deleted twice.
    Navigator navigator(&window);
    navigator.resize(window.size());
    navigator.addRoute("/", [] { return new QWidget; });
    navigator.addRoute("/something-went-wrong", [] { return static_cast<QWidget*>(new SomethingWentWrongPage(QVariant(false))); });
    Navigator::setRoot(&navigator);
    window.show();
    // Pushed first so that there is a route beneath the error page to come back to.
    navigator.pushNamed("/");
    navigator.pushNamed("/something-went-wrong");
    ASSERT_EQ(navigator.currentRoute(), "/something-went-wrong");

    auto* regular = navigator.findChild<PalvoRegularButton*>();
    ASSERT_TRUE(regular);
    auto* button = regular->findChild<QPushButton*>();
    ASSERT_TRUE(button);
    ASSERT_EQ(button->text(), "Try again");
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_TRUE(waitUntil([&] { return navigator.currentRoute() == "/"; }));
    // findChild() also finds hidden children, so this passes only once the page object is really
    // gone, not when it is merely covered by another route.
    EXPECT_TRUE(waitUntil([&] { return !navigator.findChild<SomethingWentWrongPage*>(); }))
        << "the error page is left, not kept beneath";
    // The root points at a local object, so it is cleared before that object goes out of scope.
    Navigator::setRoot(nullptr);
}

TEST_F(DrivenTaps, ChoosingFromTheDropDownRunsTheActionWithTheText) {
    QString chosen;
    auto* dropDown = new DropDownGeneralView({"1 day", "1 week", "4 weeks"}, [&](const QString& text) { chosen = text; },
                                             "1 day", &window);
    window.show();
    QComboBox* combo = dropDown->comboBox();
    combo->showPopup();
    ASSERT_TRUE(waitUntil([&] { return combo->view()->isVisible(); }));
    // The list opens on "1 day", row 0. Two steps down reach row 2, "4 weeks", and Return confirms
    // it, which is when the action is expected to run.
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return chosen == "4 weeks"; })) << chosen.toStdString();
    EXPECT_EQ(combo->currentText(), "4 weeks");
}

TEST_F(DrivenTaps, TappingACheckInCardRunsItsAction) {
    int taps = 0;
    CheckedInModel model;
    model.name = "Ana Pop";
    model.time_in = "08:30";
    auto* card = new StatisticsCardView({.model = model, .onTap = [&] { ++taps; }, .loader = noPhoto}, &window);
    card->setGeometry(0, 0, 420, 200);
    window.show();
    QTest::mouseClick(card->card(), Qt::LeftButton, {}, card->card()->rect().center());
    EXPECT_TRUE(waitUntil([&] { return taps == 1; }));
}

}  // namespace
}  // namespace palvo::test
