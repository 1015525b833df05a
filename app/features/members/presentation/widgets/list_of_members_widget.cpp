/*
 * Shows the members as a searchable list and opens the one that is clicked. The rows pass from
 * `model_` through the search filter `proxy_` to the view, which shares a stack with a "Cannot
 * find members" label. Typing sets the filter and informs the members controller; a new
 * `allMembers` list clears the search and refills the model. After either, showListOrEmptyText
 * chooses between the view and the label.
 */
#include "app/features/members/presentation/widgets/list_of_members_widget.h"

#include "app/components/svg/svg_picture.h"
#include "app/components/text_fields/palvo_form.h"
#include "app/components/text_fields/regular_text_field.h"
#include "app/core/theme/app_font_styles.h"
#include "app/core/theme/palvo_colors.h"
#include "app/features/members/presentation/controller/all_members_controller.h"
#include "app/features/members/presentation/controller/selected_member_controller.h"
#include "app/features/members/presentation/widgets/member_row_delegate.h"
#include "app/features/members/presentation/widgets/members_list_model.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"

#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

ListOfMembersWidget::ListOfMembersWidget(AllMembersController& members, SelectedMemberController& selected,
                                         QWidget* parent)
    : QWidget(parent),
      members_(members),
      selected_(selected),
      model_(new MembersListModel(this)),
      proxy_(new MembersSearchProxy(this)) {
    const auto& t = palvo::appLocalizations();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 0);
    column->setSpacing(16);

    auto* form = new palvo::PalvoForm(this);
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    palvo::RegularTextField::Options options;
    options.name = QStringLiteral("search");
    options.label = t.pick(QStringLiteral("Search"), QStringLiteral("Căutare"));
    options.hint = t.pick(QStringLiteral("Name"), QStringLiteral("Nume"));
    options.suffix = new palvo::SvgPicture(QStringLiteral("assets/general_icons/search.svg"), {24, 24}, palvo::colors::text);
    // The proxy gets the text before the rows are counted, or the label would follow the previous
    // search. The stack, view and label used by showListOrEmptyText are created further down, so
    // the field must not report a change before they exist.
    options.onChanged = [this](const QString& text) {
        proxy_->setSearchText(text);
        members_.searchMemberEvent(text);
        showListOrEmptyText();
    };
    search_ = new palvo::RegularTextField(options, form);
    formLayout->addWidget(search_);
    column->addWidget(form);

    proxy_->setSourceModel(model_);
    stack_ = new QStackedWidget(this);
    view_ = new QListView(stack_);
    view_->setObjectName(QStringLiteral("membersList"));
    view_->setModel(proxy_);
    view_->setItemDelegate(new MemberRowDelegate(view_));
    // The view takes one row's height for all of them and need not measure each, which keeps long
    // lists quick. It holds as long as the delegate gives rows of equal height.
    view_->setUniformItemSizes(true);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A click opens the member instead of marking the row; `clicked` is emitted without a
    // selection too.
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(view_, &QListView::clicked, this, [this](const QModelIndex& index) { openRow(index.row()); });
    empty_ = new QLabel(t.pick(QStringLiteral("Cannot find members"), QStringLiteral("Nu pot găsi membri")), stack_);
    empty_->setObjectName(QStringLiteral("noMembersText"));
    empty_->setAlignment(Qt::AlignCenter);
    palvo::applyTextStyle(empty_, palvo::AppFontStyles::instance().createStyle(500, 18));
    stack_->addWidget(view_);
    stack_->addWidget(empty_);
    column->addWidget(stack_, 1);

    // The list is replaced (fetch, removal, payment) only through allMembers; that drops the search.
    model_->setMembers(members_.state().allMembers.value());
    showListOrEmptyText();
    // Clears the filter directly as well as the field, so it is gone whether or not setValue
    // reports a change. If "ana" was typed when a payment replaces the list, the whole new list
    // appears.
    listChanged_ = members_.state().allMembers.subscribe([this](const QList<palvo::MemberModel>& all) {
        search_->setValue(QString());
        proxy_->setSearchText(QString());
        model_->setMembers(all);
        showListOrEmptyText();
    });
}

void ListOfMembersWidget::showListOrEmptyText() {
    // Rows alone are not enough: the first one must carry a member id too, or the label is shown.
    // With no rows the second test is skipped.
    const bool hasRows = proxy_->rowCount() > 0 && proxy_->index(0, 0).data(MembersListModel::IdRole).isValid();
    // The cast gives both branches the type QWidget*; QListView* and QLabel* do not convert to
    // each other.
    stack_->setCurrentWidget(hasRows ? static_cast<QWidget*>(view_) : empty_);
}

// `row` counts the filtered rows, so the id has to be read through the proxy. If the search leaves
// just the fifth member, that is row 0 here but row 4 in `model_`, and asking the model would open
// someone else.
void ListOfMembersWidget::openRow(int row) {
    const QString id = proxy_->index(row, 0).data(MembersListModel::IdRole).toString();
    palvo::runDetached(selected_.onSetSelectedIdEvent(id), QStringLiteral("Open member"));
}
