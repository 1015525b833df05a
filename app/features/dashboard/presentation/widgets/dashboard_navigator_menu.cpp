/*
 * Draws the dashboard's top bar and makes the whole row again whenever a value read in rebuild
 * changes, such as the gym or the page index. A page button only asks the controller to change
 * page; the highlight follows when the new index comes back through the binding. The update offer
 * is shown while the controller reports one, and openUpdate asks again at the press before
 * starting the download address. No part of the row keeps state between rebuilds.
 */
#include "app/features/dashboard/presentation/widgets/dashboard_navigator_menu.h"

#include "app/components/buttons/custom_button_utitt.h"
#include "app/components/buttons/simple_button_with_icon.h"
#include "app/core/common_datasources/launch_web/web_launcher.h"
#include "app/core/router/route_flags.h"
#include "app/core/theme/palvo_colors.h"
#include "app/features/dashboard/presentation/controller/dashboard_controller.h"
#include "app/features/dashboard/presentation/widgets/presentation_menu_widget.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"
#include "platform/logging/logger.h"
#include "platform/navigation/navigator.h"
#include "platform/reactive/binding.h"
#include "platform/registry/controller_registry.h"

#include <QFrame>
#include <QHBoxLayout>

namespace {

// Plain char pointers keep the table below simple; rebuild turns them into QString with fromUtf8,
// which the Romanian letters need.
struct PageButton {
    const char* en;
    const char* ro;
    const char* icon;
};

// The position in this table is the page index sent to changePageView, so the order must match the
// page indexes. Invoices stays last because rebuild leaves it out by shortening the count.
const PageButton kPages[] = {
    {"Dashboard", "Dashboard", "assets/general_icons/dashboard.svg"},
    {"Members", "Membri", "assets/general_icons/members_icon.svg"},
    {"Sales", "Vânzări", "assets/general_icons/cart_shop_svg.svg"},
    {"Invoices", "Facturi", "assets/general_icons/invoice_logo.svg"},
};

// fromRgba takes the alpha from the top byte, so the leading FF is needed for an opaque colour.
const QColor kUpdateColor = QColor::fromRgba(0xFFFDD017);

// The address is taken by value, because the coroutine can still be waiting after openUpdate has
// returned and its temporary string is gone. Only FormatError is handled and logged here; other
// exceptions pass on to runDetached.
QCoro::Task<void> launchUpdate(QString address) {
    try {
        co_await palvo::WebLauncher::instance().launchWebPageWithUrl(address);
    } catch (const palvo::WebLauncher::FormatError& e) {
        palvo::Logger().error(QStringLiteral("Update address not opened: ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace

void DashboardNavigatorMenu::openUpdate() {
    auto& controller = palvo::controllers().find<DashboardController>();
    // The offer may have ended since the button was drawn, so it is checked again at the moment of
    // the press.
    if (!controller.isWindowsUpdate()) return;
    const auto config = controller.configFile();
    palvo::runDetached(launchUpdate(config ? config->downloadUpdateUrl : QString()), QStringLiteral("Update download"));
}

// layout_ is set in the initializer list because the binding in the body calls rebuild, which adds
// the row to it.
DashboardNavigatorMenu::DashboardNavigatorMenu(QWidget* parent) : QWidget(parent), layout_(new QHBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    // The panels below are as high as the window minus 140; the menu takes what is left.
    setFixedHeight(90);
    palvo::bind(this, [this] { rebuild(); });
}

void DashboardNavigatorMenu::rebuild() {
    auto& controller = palvo::controllers().find<DashboardController>();
    const DashboardState& state = controller.state();
    const palvo::GymFullModel& gym = state.gym.value();
    // Reading the index here makes the binding depend on it, so a page change redraws the row with
    // the new highlight.
    const int pageIndex = state.pageIndex.value();
    const auto& texts = palvo::appLocalizations();

    // On the first run content_ is null and the delete does nothing. Later it removes the old row
    // with all its children and takes it out of the layout, so one row exists at a time.
    delete content_;
    content_ = new QWidget(this);
    auto* row = new QHBoxLayout(content_);
    row->setContentsMargins(22, 10, 22, 10);
    row->setSpacing(12);

    auto* gymBlock = new PresentationMenuWidget(
        {.title = gym.name.value_or(QString()),
         .subtitle = texts.pick(QStringLiteral("Administration"), QStringLiteral("Administrare")),
         .imagePath = gym.gymImagePath.value_or(QString()),
         .onTap =
             [] {
                 // Set before the push, so that route code running during pushNamed already sees
                 // the flag. Without a root navigator the press only sets it.
                 RouteFlags::redirectedOnce = true;
                 if (auto* navigator = palvo::Navigator::root()) navigator->pushNamed(QStringLiteral("/profile"));
             }},
        content_);
    gymBlock->setObjectName(QStringLiteral("gymBlock"));
    row->addWidget(gymBlock);

    auto* separator = new QFrame(content_);
    separator->setFrameShape(QFrame::VLine);
    separator->setStyleSheet(QStringLiteral("color: %1;").arg(palvo::colors::css(palvo::colors::hint)));
    row->addWidget(separator);

    // A missing invoice flag counts as false. Then the count is 3 and indexes 0 to 2 are drawn,
    // which leaves out Invoices at index 3.
    const int pageCount = gym.hasGenerateInvoice.value_or(false) ? 4 : 3;
    for (int index = 0; index < pageCount; ++index) {
        const PageButton& page = kPages[index];
        // The index is captured by value since the loop variable is gone by the time of a press.
        // With page index 1, Members is drawn at weight 700 and the others at 400.
        auto* button = new palvo::SimpleButtonWithIcon(
            {.onTap = [&controller, index] { palvo::runDetached(controller.changePageView(index), QStringLiteral("Dashboard page")); },
             .text = texts.pick(QString::fromUtf8(page.en), QString::fromUtf8(page.ro)),
             .svgAssetPath = QString::fromUtf8(page.icon),
             .fontWeight = index == pageIndex ? 700 : 400},
            content_);
        button->setObjectName(QStringLiteral("pageButton%1").arg(index));
        row->addWidget(button);
    }
    // The stretch takes the spare width, which keeps the page buttons to the left and moves the
    // update offer and the product block to the right edge.
    row->addStretch(1);

    if (controller.isWindowsUpdate()) {
        palvo::CustomButtonUTITT::Options update;
        update.onTap = [] { openUpdate(); };
        update.iconAssetPath = QStringLiteral("assets/general_icons/filters_icon.svg");
        update.title = texts.pick(QStringLiteral("New version available"), QStringLiteral("O nouă versiune este disponibilă"));
        update.subtitle = texts.pick(QStringLiteral("Download the new version"), QStringLiteral("Descărca noua versiune"));
        update.subtitleColor = kUpdateColor;
        update.borderColor = kUpdateColor;
        update.iconTint = kUpdateColor;
        // The bar is 90 high and the row has margins of 10 above and below, which leaves exactly
        // 70; a taller button would not fit.
        update.height = 70;
        update.width = 300;
        update.iconSize = 26;
        auto* button = new palvo::CustomButtonUTITT(update, content_);
        button->setObjectName(QStringLiteral("updateButton"));
        row->addWidget(button);
    }

    row->addWidget(new PresentationMenuWidget({.title = QStringLiteral("Palvo"),
                                               .subtitle = QStringLiteral("Manage your business"),
                                               .version = controller.appVersion(),
                                               .build = controller.buildNumber()},
                                              content_));
    layout_->addWidget(content_);
}
