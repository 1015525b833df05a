/*
 * Renders option menus, check-in cards and profile headers in English and Romanian from values
 * written in the tests, with no database or controllers behind them. SetUp selects the language
 * first, because the widgets take their texts while they are built. Each test then fills a plain
 * page and hands it to renderScreen with a picture name and the language. Photos come from a
 * coroutine passed to the widgets as their loader, so no picture depends on the network.
 */
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "app/components/buttons/option_buttons_widget/option_buttons_widget.h"
#include "app/components/buttons/option_buttons_widget/options_menu_button.h"
#include "app/components/cards/statistics_card_view.h"
#include "app/components/common_custom_widgts/profile_header.h"
#include "app/components/common_custom_widgts/sub_feature_presentation_container.h"
#include "platform/navigation/overlay.h"
#include "tests/screens/screen_render.h"

using namespace palvo;
using namespace palvo::test;

namespace {
// A stand-in photo, so the renders show a picture without the network.
QCoro::Task<QImage> samplePhoto(QString url) {
    // Only emptiness matters: an empty address gives a null image, as a failed load would, and any
    // other address gives the same gradient.
    if (url.isEmpty()) co_return QImage();
    QImage image(200, 200, QImage::Format_ARGB32);
    {
        // The inner block ends the painter before the image is returned, as a painter must not
        // still be active on an image that is handed on.
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 200, 200);
        gradient.setColorAt(0, QColor(0x52, 0x9d, 0xff));
        gradient.setColorAt(1, QColor(0xff, 0x6d, 0x68));
        painter.fillRect(image.rect(), gradient);
    }
    co_return image;
}

// Opens the options menus once the page is on the window, so the render shows them open.
class OpenMenusOnShow : public QWidget {
protected:
    void showEvent(QShowEvent*) override {
        // Reaches the buttons at any depth, so the test only has to place its option widgets on
        // the page and need not open each one.
        for (auto* button : findChildren<OptionsMenuButton*>()) button->openOptionBox();
    }
};
}  // namespace

class RecordsScreens : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { useLanguage(GetParam()); }
    QString lang() const { return QString::fromLatin1(GetParam()); }
    // Gives the texts of the language SetUp selected, so it must not be called before SetUp has
    // run.
    const AppLocalizations& t() const { return appLocalizations(); }
};

TEST_P(RecordsScreens, OptionMenus) {
    auto* page = new OpenMenusOnShow;
    // Kept in no variable because the page, as its parent, owns it and deletes it.
    new Overlay(page);
    // Both menus share this list, and the actions do nothing because the test only looks at the
    // open menus.
    const QList<MenuOptionItem> items = {
        {.action = [] {}, .title = t().pick("Edit", "Editează"), .iconPath = "assets/general_icons/edit_pencil.svg"},
        {.action = [] {}, .title = t().pick("Delete", "Șterge"), .iconPath = "assets/general_icons/bin.svg"}};
    auto* topLeft = new OptionButtonsWidget(items, {64, 64}, page);
    topLeft->move(40, 40);
    auto* bottomRight = new OptionButtonsWidget(items, {64, 64}, page);
    // Mirrors the first button in an area of 800 by 600: 800 - 40 - 64 = 696 and 600 - 40 - 64 =
    // 496, which leaves 40 pixels to the right and bottom edges.
    bottomRight->move(800 - 40 - 64, 600 - 40 - 64);
    renderScreen(page, "option_menus", lang());
}

TEST_P(RecordsScreens, CheckInCards) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    CheckedInModel inside;
    inside.name = "Ana Popescu";
    inside.email = "ana.popescu@example.com";
    inside.time_in = "08:15";
    inside.image_path = "https://photos/ana.png";
    // The two cards cover both ends of a visit: the first member has no time out, while this one
    // has left and also has a second access level, whose 07:30 to 08:10 lies within the stay from
    // 07:02 to 08:40.
    CheckedInModel left;
    left.name = "Ion Ionescu";
    left.email = "ion@example.com";
    left.time_in = "07:02";
    left.time_out = "08:40";
    left.access_level_two_title = "Spa";
    left.time_in_access_level_two = "07:30";
    left.time_out_access_level_two = "08:10";
    column->addWidget(new StatisticsCardView({.model = inside, .loader = samplePhoto}));
    column->addWidget(new StatisticsCardView({.model = left, .loader = samplePhoto}));
    column->addStretch(1);
    renderScreen(page, "check_in_cards", lang());
}

TEST_P(RecordsScreens, ProfileHeaderInItsPanel) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new ProfileHeader({.name = "Maria Ionescu", .subtitle = "maria@palvo-gym.ro",
                                         .photoUrl = "https://photos/maria.png", .left = 22, .top = 22, .loader = samplePhoto}));
    // No photoUrl is given, so the loader has no address to work with and the header must do
    // without a picture.
    column->addWidget(new ProfileHeader({.name = t().pick("Photo that cannot load", "Fotografie care nu se încarcă"),
                                         .subtitle = "no.photo@example.com", .left = 22, .loader = samplePhoto}));
    column->addStretch(1);
    renderScreen(page, "profile_header", lang());
}

// The last argument names each run after its language, as in "OptionMenus/ro", instead of by
// index. Such names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Languages, RecordsScreens, ::testing::Values("en", "ro"),
                         [](const auto& info) { return std::string(info.param); });
