#include "app/features/members/presentation/widgets/members_widget_for_navigation_layer.h"

#include "app/components/common_custom_widgts/sub_feature_presentation_container.h"
#include "app/components/containers/window_size_watcher.h"
#include "app/features/members/presentation/controller/selected_member_controller.h"
#include "app/features/members/presentation/pages/member_page.h"
#include "app/features/members/presentation/widgets/list_of_members_widget.h"
#include "app/features/members/presentation/widgets/member_panel.h"
#include "platform/reactive/binding.h"

#include <QHBoxLayout>

namespace {
constexpr int kListWidth = 360;
constexpr int kMemberPageWidth = 340;
// The member's panel keeps room for its rows; in a narrow window the list and the member page give way
// below their widths instead.
constexpr int kMemberPanelMinWidth = 400;
// The member's panel, or its place, takes what the list and the member page leave, whatever it
// would like to have: the row is laid out alike with and without it.
void takesTheRestOfTheRow(QWidget* widget) {
    widget->setMinimumWidth(kMemberPanelMinWidth);
    widget->setSizePolicy(QSizePolicy::Ignored, widget->sizePolicy().verticalPolicy());
}

}  // namespace

MembersWidgetForNavigationLayer::MembersWidgetForNavigationLayer(AllMembersController& members,
                                                                 SelectedMemberController& selected, QWidget* parent)
    : QWidget(parent), selected_(selected), row_(new QHBoxLayout(this)) {
    row_->setContentsMargins(0, 0, 22, 0);
    row_->setSpacing(0);
    list_ = new ListOfMembersWidget(members, selected);
    listPanel_ = new palvo::SubFeaturePresentationContainer(
        {.right = 0, .top = 16, .bottom = 0, .page = list_, .width = kListWidth, .height = panelHeight()}, this);
    row_->addWidget(listPanel_, 0, Qt::AlignTop);
    // Holds the member's panel's place while no panel shows: the list and the member page keep their
    // widths and places when the panel opens or closes (after a payment, for one).
    panelPlace_ = new QWidget(this);
    panelPlace_->setObjectName(QStringLiteral("memberPanelPlace"));
    takesTheRestOfTheRow(panelPlace_);
    row_->addWidget(panelPlace_, 1);
    new palvo::WindowSizeWatcher(this, [this](QSize window) {
        windowHeight_ = window.height();
        for (auto* panel : {listPanel_, pagePanel_, detailPanel_})
            if (panel) panel->panel()->setFixedHeight(panelHeight());
    });
    palvo::bind(this, [this] { showPanels(); });
}

int MembersWidgetForNavigationLayer::panelHeight() const {
    const int window = windowHeight_ > 0 ? windowHeight_ : 900;
    return std::max(0, window - 220);
}

QWidget* MembersWidgetForNavigationLayer::memberPage() const { return pagePanel_ ? pagePanel_->page() : nullptr; }
QWidget* MembersWidgetForNavigationLayer::memberPanel() const { return detailPanel_ ? detailPanel_->page() : nullptr; }

void MembersWidgetForNavigationLayer::showPanels() {
    const SelectedMemberState& state = selected_.state();
    const QString id = state.selectedId.value();
    const bool hasMember = !id.isEmpty() && !state.isLoading.value() && !palvo::isRegularUserNullOrEmpty(state.user.value());
    const int index = hasMember ? state.memberPageIndex.value() : -1;
    const bool pageChanged = id.isEmpty() != shownId_.isEmpty();
    if (pageChanged) {
        delete pagePanel_;
        pagePanel_ = nullptr;
        if (!id.isEmpty()) {
            pagePanel_ = new palvo::SubFeaturePresentationContainer(
                {.right = 0, .top = 16, .bottom = 0, .page = new MemberPage(selected_), .width = kMemberPageWidth, .height = panelHeight()}, this);
            row_->insertWidget(1, pagePanel_, 0, Qt::AlignTop);
        }
    }
    // A new member, or another panel, gives a fresh panel: nothing of the previous one stays.
    if (pageChanged || id != shownId_ || hasMember != shownMember_ || index != shownIndex_) {
        delete detailPanel_;
        detailPanel_ = nullptr;
        if (QWidget* panel = hasMember ? buildMemberPanel(index, selected_) : nullptr) {
            detailPanel_ = new palvo::SubFeaturePresentationContainer({.top = 16, .bottom = 0, .page = panel, .height = panelHeight()}, this);
            takesTheRestOfTheRow(detailPanel_);
            row_->insertWidget(pagePanel_ ? 2 : 1, detailPanel_, 1, Qt::AlignTop);
        }
    }
    panelPlace_->setVisible(!detailPanel_);
    shownId_ = id;
    shownMember_ = hasMember;
    shownIndex_ = index;
}
