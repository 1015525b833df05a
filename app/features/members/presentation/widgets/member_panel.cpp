/*
 * Turns a panel index into the widget shown beside the member page. Panels 1 to 3 are pages that
 * take the controller itself, while the details page takes plain values and is therefore wrapped
 * in a host that builds it anew when those values change. The scroll position is carried from the
 * old details page to the new one.
 */
#include "app/features/members/presentation/widgets/member_panel.h"

#include "app/components/containers/scroll_offsets.h"
#include "app/features/members/presentation/controller/selected_member_controller.h"
#include "app/features/members/presentation/pages/check_in_user_page.h"
#include "app/features/members/presentation/pages/payment_manage_page_view.h"
#include "app/features/members/presentation/pages/payment_view.h"
#include "app/features/members/presentation/pages/user_details_page.h"
#include "app/localization/app_localizations.h"
#include "platform/reactive/binding.h"

#include <QVBoxLayout>

namespace {

// Redraws the details whenever the member or the member's gym entry changes (a field edited).
QWidget* detailsPanel(SelectedMemberController& controller) {
    // Created without a parent, so whoever receives the panel has to place it in a widget tree or
    // delete it.
    auto* host = new QWidget();
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    palvo::bind(host, [host, layout, &controller] {
        const SelectedMemberState& state = controller.state();
        auto* page = new UserDetailsPage(state.user.value(), state.gymEntry.value(), host);
        page->setObjectName(QStringLiteral("userDetailsPage"));
        // Stays at its default on the first run, when the layout holds no earlier page.
        palvo::ScrollOffsets offsets;
        while (QLayoutItem* item = layout->takeAt(0)) {
            // The offsets must be read before the old page is deleted on the next line.
            offsets = palvo::ScrollOffsets::of(item->widget());
            delete item->widget();
            delete item;
        }
        layout->addWidget(page);
        // Restored once the new page is in the layout, so an edited field does not throw the
        // reader back to the top.
        offsets.restore(page);
    });
    return host;
}

}  // namespace

// The caller must handle null: the navigation widget passes -1 while it has no loaded member,
// which ends in the default case.
QWidget* buildMemberPanel(int index, SelectedMemberController& controller) {
    QWidget* panel = nullptr;
    switch (index) {
        case 0: panel = detailsPanel(controller); break;
        case 1: panel = new PaymentView(controller); break;
        case 2: panel = new PaymentManagePageView(controller); break;
        case 3: panel = new CheckInUserPage(controller); break;
        default: return nullptr;
    }
    panel->setObjectName(QStringLiteral("memberPanel%1").arg(index));
    return panel;
}
