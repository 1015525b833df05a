/*
 * Draws the panel for checking a member in by hand, with a widget to adjust prepaid sessions where
 * the member has a session count and the administrator's rights allow it. The constructor has the
 * controller prepare its check-in state, then binds rebuild, which draws everything anew from that
 * state. Taps go back to the controller, whose changes to the state bring the next redraw.
 */
#include "app/features/members/presentation/pages/check_in_user_page.h"

#include "app/components/buttons/custom_button_utitt.h"
#include "app/core/common_controllers/admin_restriction_controller.h"
#include "app/features/members/presentation/controller/selected_member_controller.h"
#include "app/features/members/presentation/widgets/session_decrement_widget.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"
#include "platform/reactive/binding.h"

#include <QPointer>
#include <QVBoxLayout>

CheckInUserPage::CheckInUserPage(SelectedMemberController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    // Comes before the binding so that rebuild reads state already prepared for this panel.
    controller_.initStateCheckInPage();
    palvo::bind(this, [this] { rebuild(); });
}

void CheckInUserPage::rebuild() {
    const auto& t = palvo::appLocalizations();
    const SelectedMemberState& state = controller_.state();
    const bool checkedIn = state.isCheckedInToday.value();
    const bool hasSessions = state.sessions.value().has_value();
    // The tap handler holds this weak pointer, so a tap after the controller is gone does nothing.
    QPointer<SelectedMemberController> guard(&controller_);

    // Deleting the old content also deletes its button and session widget and takes it out of the
    // layout. On the first run the pointer is null and nothing happens.
    delete content_;
    content_ = new QWidget(this);
    layout_->addWidget(content_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(22, 0, 22, 22);
    palvo::CustomButtonUTITT::Options options;
    options.onTap = [guard] {
        if (guard) palvo::runDetached(guard->onCheckInMemberEvent(), QStringLiteral("Check in member"));
    };
    options.iconAssetPath = QStringLiteral("assets/members/electric_dark_mode.svg");
    options.title = checkedIn ? t.pick(QStringLiteral("User checked in"), QStringLiteral("Utilizatorul a efectuat check-in-ul"))
                              : t.pick(QStringLiteral("Check in user"), QStringLiteral("Check in manual"));
    options.height = 80;
    options.iconSize = 28;
    auto* button = new palvo::CustomButtonUTITT(options, content_);
    button->setObjectName(QStringLiteral("checkInUserButton"));
    column->addWidget(button);
    // A missing right does not hide the adjustment; only a set one does.
    const bool blocked = palvo::AdminRestrictionController::instance().getCurrentGymModel().blockSessionAdjustment.value_or(false);
    // A count of 0 still has a value and keeps the adjustment; only an unset count, as for a
    // member without prepaid sessions, leaves it out.
    if (hasSessions && !blocked) {
        auto* sessions = new SessionDecrementWidget(controller_, content_);
        sessions->setObjectName(QStringLiteral("sessionDecrementWidget"));
        column->addWidget(sessions);
    }
    column->addStretch(1);
}
