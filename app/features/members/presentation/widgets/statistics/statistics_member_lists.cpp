/*
 * Shows members as a scrolling list of cards and supplies four variants of it. The base class does
 * all the work: its binding calls the members function, clears the rows and adds one card per
 * member, asking the date function for the date to print. The variants add no behaviour; they only
 * choose which getter, date function and icon the base receives.
 */
#include "app/features/members/presentation/widgets/statistics/statistics_member_lists.h"

#include <QVBoxLayout>

#include "app/components/cards/simple_three_way_data_card.h"
#include "app/core/common_controllers/date_controller/transform_date_controller.h"
#include "app/features/members/data/datasource/members_local_datasource.h"
#include "app/features/members/presentation/widgets/statistics/members_statistics_source.h"
#include "platform/clock/clock.h"
#include "platform/reactive/binding.h"

using palvo::MemberModel;

namespace {

// The clock is read for each call, so the date is worked out relative to the moment the row is
// built.
QDateTime nextPayment(const MemberModel& member) { return MembersLocalDatasource::nextPayment(member, palvo::clock::now()); }

// A missing or invalid date of birth falls back to the current time, so the row shows today's
// date. A valid one becomes the start of that day, because the card needs a date with a time.
QDateTime birthDate(const MemberModel& member) {
    return member.date_of_birth && member.date_of_birth->isValid() ? member.date_of_birth->startOfDay() : palvo::clock::now();
}

const QString kShieldWarning = QStringLiteral("assets/members/shield_warning_icon_light.svg");

}  // namespace

StatisticsMemberList::StatisticsMemberList(Members members, DateOf dateOf, QString iconPath, QWidget* parent)
    : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The panel behind shows through.
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* content = new QWidget(this);
    rows_ = new QVBoxLayout(content);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(10);
    setWidget(content);
    // The functions are moved into the binding, which needs them for each rebuild after the
    // constructor's parameters are gone.
    palvo::bind(this, [this, content, members = std::move(members), dateOf = std::move(dateOf), iconPath] {
        // The trailing stretch is taken out as well; it has no widget, and deleting a null pointer
        // does nothing.
        while (QLayoutItem* item = rows_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // The local copy keeps the member references below valid for the whole loop.
        const std::vector<MemberModel> list = members();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const MemberModel& member = list[i];
            // The first and last flags come from the position: of three members, index 0 is first
            // and index 2 is last, while a single member is both.
            rows_->addWidget(new palvo::SimpleThreeWayDataCard(
                {.title = member.name.value_or(QString()),
                 .topRight = palvo::TransformDateController::shared().prettyDate(dateOf(member), true),
                 .bottomLeft = member.email.value_or(QString()),
                 .bottomRightIconPath = iconPath,
                 .isFirst = i == 0,
                 .isLast = i + 1 == list.size()},
                content));
        }
        // Takes up the spare height so that a short list stays at the top; rowCount relies on this
        // one extra item.
        rows_->addStretch(1);
    });
}

// Leaves out the trailing stretch: three members make four layout items, so the result is 3. The
// lower bound covers a layout with no items.
int StatisticsMemberList::rowCount() const { return std::max(0, rows_->count() - 1); }

UpcomingBirthdayListWidget::UpcomingBirthdayListWidget(const MembersStatisticsSource& source, QWidget* parent)
    : StatisticsMemberList(source.upcomingBirthdays, birthDate, QStringLiteral("assets/members/confetti_icon_light.svg"),
                           parent) {}

ExpiringSubscriptionCardsWidget::ExpiringSubscriptionCardsWidget(const MembersStatisticsSource& source, QWidget* parent)
    : StatisticsMemberList(source.expiringMembers, nextPayment, kShieldWarning, parent) {}

ActiveMembersListWidget::ActiveMembersListWidget(const MembersStatisticsSource& source, QWidget* parent)
    : StatisticsMemberList(source.activeMembers, nextPayment, QStringLiteral("assets/general_icons/verified_check.svg"),
                           parent) {}

InactiveMembersListWidget::InactiveMembersListWidget(const MembersStatisticsSource& source, QWidget* parent)
    : StatisticsMemberList(source.expiredMembers, nextPayment, kShieldWarning, parent) {}
