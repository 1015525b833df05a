/*
 * Renders the shared components and common pages once in English and once in Romanian. Each test
 * builds widgets on the heap, lays them out on a page and passes it to renderScreen with a name
 * and the language. The tests make no expectations of their own. Widgets receive their texts while
 * they are built, so the language has to be set first, which the fixture does before each test
 * body.
 */
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "app/components/accordions/standard_accordion/palvo_accordion_header.h"
#include "app/components/buttons/custom_button_utitt.h"
#include "app/components/buttons/menu_button_section.h"
#include "app/components/buttons/palvo_check_box.h"
#include "app/components/buttons/palvo_circular_button.h"
#include "app/components/buttons/palvo_presentation_button.h"
#include "app/components/buttons/palvo_regular_button.h"
#include "app/components/buttons/palvo_standard_back_button.h"
#include "app/components/buttons/palvo_text_button.h"
#include "app/components/buttons/simple_button_with_icon.h"
#include "app/components/cards/card_with_progress_indicator.h"
#include "app/components/cards/card_wrld.h"
#include "app/components/cards/simple_three_way_data_card.h"
#include "app/components/common_custom_widgts/sub_feature_presentation_container.h"
#include "app/components/common_pages/admin_not_accepted_view.h"
#include "app/components/common_pages/out_of_signal_page.h"
#include "app/components/common_pages/something_went_wrong_page.h"
#include "app/components/drop_down/controller/drop_down_controller.h"
#include "app/components/drop_down/drop_down_general_view.h"
#include "app/core/theme/palvo_colors.h"
#include "tests/screens/screen_render.h"

using namespace palvo;
using namespace palvo::test;

// The parameter is the language code. It selects the texts and is also passed to renderScreen with
// each picture.
class ComponentsScreens : public ::testing::TestWithParam<const char*> {
protected:
    // Runs before the test body, so every text that t() returns there is already in the chosen
    // language.
    void SetUp() override { useLanguage(GetParam()); }
    QString lang() const { return QString::fromLatin1(GetParam()); }
    const AppLocalizations& t() const { return appLocalizations(); }
};

TEST_P(ComponentsScreens, Buttons) {
    // The page has no parent and is not deleted here. Its layout makes it the parent of each
    // widget added, so the children are destroyed together with the page.
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    // pick receives the English text first and the Romanian one second. It serves texts written
    // out in the test, while named methods such as add() come from the app's localizations.
    column->addWidget(new PalvoStandardBackButton({.top = 10, .left = 10, .trailing = new QLabel(t().pick("Profile", "Profil"))}));
    // Created without a parent. addLayout below places the row in the column, and the page then
    // becomes the parent of the row's buttons as well.
    auto* row = new QHBoxLayout;
    row->addWidget(new PalvoRegularButton({.text = t().pick("Try again", "Încearcă din nou"), .top = 22, .left = 22, .right = 22, .bottom = 22}));
    row->addWidget(new PalvoTextButton({.text = "OK"}));
    // A long, translated text in another colour next to the short "OK", so the row shows how the
    // buttons share the width.
    row->addWidget(new PalvoTextButton({.text = t().something_went_wrong(), .color = colors::error}));
    column->addLayout(row);
    column->addWidget(new PalvoCheckBox({.value = true, .label = t().pick("Only this gym", "Doar această sală"), .left = 22}));
    column->addWidget(new PalvoCheckBox({.value = false, .label = t().pick("Partner", "Partener"), .left = 22}));
    // An alignment keeps the button at its preferred width, where the column would otherwise
    // stretch it across the page.
    column->addWidget(new SimpleButtonWithIcon({.text = t().add(), .svgAssetPath = "assets/general_icons/edit_pencil.svg", .fontWeight = 700}), 0, Qt::AlignLeft);
    // Built with an icon here and without one on the next line, so both forms appear in the
    // picture.
    column->addWidget(new MenuButtonSection(t().pick("Select gym", "Selectează sala"), nullptr, 16, 8, QStringLiteral("assets/general_icons/right_arrow.svg")));
    column->addWidget(new MenuButtonSection(t().january() + " 2024", nullptr, 16, 0));
    auto* cards = new QHBoxLayout;
    cards->addWidget(new CustomButtonUTITT({.iconAssetPath = "assets/general_icons/bin.svg", .title = t().pick("Members", "Membri"),
                                            .subtitle = t().pick("All members of the gym", "Toți membrii sălii"), .iconTint = colors::text,
                                            .left = 22, .height = 100, .borderColor = colors::selectedBorder}));
    cards->addWidget(new PalvoPresentationButton({.title = t().pick("Sales", "Vânzări"), .iconAssetPath = "assets/general_icons/right_arrow.svg",
                                                  .description = t().pick("This month:", "Luna aceasta:"), .value = "1.250 RON", .height = 100}));
    column->addLayout(cards);
    column->addWidget(new PalvoCircularButton({.svgAssetPath = "assets/general_icons/bin.svg", .tinted = true}), 0, Qt::AlignRight);
    renderScreen(page, "buttons", lang());
}

TEST_P(ComponentsScreens, Cards) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    // Without spacing from the layout, any gap between the cards comes from the cards themselves.
    column->setSpacing(0);
    // The four entries cover different forms: name and value, the same with an icon, a highlighted
    // label with a tap handler and no value, and a ribbon with an empty name. Fields that are not
    // named keep their defaults.
    column->addWidget(new CardWRLD({.entries = {{.entryName = t().name(), .value = "Ana Popescu"},
                                                {.entryName = t().city(), .value = "Cluj-Napoca", .iconPath = "assets/general_icons/edit_pencil.svg"},
                                                {.entryName = t().pick("Details", "Detalii"), .highlight = true, .onLabelTap = [] {}},
                                                {.entryName = "", .value = t().pick("Subscription expired", "Abonament expirat"), .iconPath = "assets/general_icons/warning.svg", .ribbon = true}}}));
    auto* row = new QHBoxLayout;
    row->addWidget(new CardWithProgressIndicator({.title = t().pick("Active members", "Membri activi"), .current = 3, .total = 12, .barColor = QColor(0x52, 0x9d, 0xff)}));
    // A total of 0 is the edge case for a progress bar, since the share 0 / 0 is undefined. The
    // card before it shows the ordinary case, 3 of 12 or a quarter.
    row->addWidget(new CardWithProgressIndicator({.title = t().pick("Inactive members", "Membri inactivi"), .current = 0, .total = 0, .barColor = colors::error}));
    column->addLayout(row);
    column->addWidget(new SimpleThreeWayDataCard({.title = "Premium", .topRight = "250 RON", .bottomLeft = "3 " + t().months_text(),
                                                  .bottomRightIconPath = "assets/general_icons/clock_blue.svg", .isLast = true}));
    // The stretch takes up the leftover height, so the cards stay together at the top and do not
    // spread over the page.
    column->addStretch(1);
    renderScreen(page, "cards", lang());
}

TEST_P(ComponentsScreens, DropDownAndAccordion) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    const DropDownController periods(t());
    // The list and the text of entry 90 come from the same controller, so both are in the language
    // under test.
    column->addWidget(new DropDownGeneralView(periods.getOnlyDropDownTexts(), nullptr, periods.getTextEntry(90)));
    // Collected as QWidget pointers, the type of list that the accordion header takes as its
    // content.
    QList<QWidget*> months;
    for (const QString& m : {t().january(), t().february(), t().march()}) months << new MenuButtonSection(m, nullptr, 16, 0);
    auto* open = new PalvoAccordionHeader("2024", months);
    // Expanded before rendering so that the three months can be seen. The 2023 header below is
    // left as constructed.
    open->expand();
    column->addWidget(open);
    column->addWidget(new PalvoAccordionHeader("2023", {new MenuButtonSection(t().december(), nullptr, 16, 0)}));
    column->addStretch(1);
    renderScreen(page, "drop_down_accordion", lang());
}

// Each page is passed straight to renderScreen under a name of its own, so the pictures can be
// told apart.
TEST_P(ComponentsScreens, CommonPages) {
    renderScreen(new OutOfSignalPage, "out_of_signal_page", lang());
    renderScreen(new SomethingWentWrongPage, "something_went_wrong_page", lang());
    renderScreen(new AdminNotAcceptedView, "admin_not_accepted_view", lang());
    auto* content = new QLabel(t().pick("Members", "Membri"));
    content->setAlignment(Qt::AlignCenter);
    // The container is rendered twice: first around a page, then in its loading state with no page
    // given, which it has to cope with.
    renderScreen(new SubFeaturePresentationContainer({.page = content}), "sub_feature_presentation_container", lang());
    renderScreen(new SubFeaturePresentationContainer({.loading = true}), "sub_feature_presentation_container_loading", lang());
}

// Adding a language here repeats all four tests for it. The code also becomes the test name's
// suffix, as in Buttons/en, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Languages, ComponentsScreens, ::testing::Values("en", "ro"),
                         [](const auto& info) { return std::string(info.param); });
