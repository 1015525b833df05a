/*
 * Loads one month of a gym's payments and derives from it what the sales pages show: card and cash
 * lists, totals, pies and day labels, all written to the shared state. A load stores the
 * statistics first, then the lists and pies are built, and only then is a sub-page opened, since
 * each step reads what the one before it stored. Day filters work on those stored lists without
 * another read. Because loads suspend, a generation counter marks outdated ones and a guarded
 * pointer tells whether the controller still exists.
 */
#include "app/features/sales/presentation/controller/sales_controller.h"

#include "app/core/common_algorithms/color_randomize.h"
#include "app/core/common_controllers/admin_restriction_controller.h"
#include "app/features/dashboard/presentation/controller/dashboard_controller.h"
#include "app/features/sales/data/datasource/sold_subscriptions_datasource.h"
#include "app/features/sales/domain/local_day_cache.h"
#include "app/features/sales/domain/stored_payments_repository.h"
#include "platform/clock/clock.h"
#include "platform/registry/controller_registry.h"

#include <QHash>
#include <QPointer>
#include <algorithm>

using palvo::PieChartStatisticsModel;
using palvo::SubscriptionPaymentEntryModel;

namespace {

// Compared exactly with a payment's transactionType; a payment of another kind enters neither list
// and so is missing from the statistics too.
const QString kCard = QStringLiteral("Card");
const QString kCash = QStringLiteral("Cash");

// Labels of many payments repeat few days; each day is found and formatted once.
class DayLabels {
public:
    // Keeps a reference to the controller, so an instance must not outlive it; the helpers below
    // make one per call.
    explicit DayLabels(const SalesController& controller) : controller_(controller) {}
    QString of(const SubscriptionPaymentEntryModel& payment) {
        // Without a date there is no day to look up, so the label is made afresh and not cached.
        if (!payment.dateOfPayment) return controller_.dayLabel(payment);
        const QDate day = days_.dayOf(*payment.dateOfPayment);
        auto found = cache_.constFind(day);
        // The first payment met on a local day provides the label for the others of that day.
        if (found == cache_.cend()) found = cache_.insert(day, controller_.dayLabel(payment));
        return *found;
    }

private:
    const SalesController& controller_;
    LocalDayCache days_;
    QHash<QDate, QString> cache_;
};

QStringList distinctLabels(const SalesController& controller, const SalesPayments& list) {
    DayLabels labels(controller);
    QStringList distinct;
    QSet<QString> seen;
    for (const SubscriptionPaymentEntryModel& payment : list) {
        QString label = labels.of(payment);
        if (!seen.contains(label)) {
            // The set takes its copy before the label is moved into the list, as the move may
            // leave it empty.
            seen.insert(label);
            distinct.append(std::move(label));
        }
    }
    return distinct;
}

// Matches by label text, not by date, because the label is what the day picker hands back. A label
// that no payment produces gives an empty list.
SalesPayments paymentsOfDay(const SalesController& controller, const SalesPayments& list, const QString& label) {
    DayLabels labels(controller);
    SalesPayments day;
    for (const SubscriptionPaymentEntryModel& payment : list)
        if (labels.of(payment) == label) day.push_back(payment);
    return day;
}

}  // namespace

SalesController::SalesController(std::shared_ptr<SalesState> state, std::shared_ptr<StoredPaymentsRepository> repository)
    : state_(std::move(state)),
      repository_(std::move(repository)),
      dashboard_(palvo::controllers().find<DashboardController>()) {}

void SalesController::onInit() {
    // Month, year and key come from one reading of the clock, so they agree even around midnight.
    const QDate today = palvo::clock::now().date();
    state_->month.set(today.month());
    state_->year.set(today.year());
    state_->monthKey.set(palvo::TransformDateController::monthKey(today));
}

// The gym's name field serves as the id for the repository. When it is absent the id is empty, for
// which the stored data source reads nothing.
QString SalesController::gymId() const { return dashboard_.state().gym.value().name.value_or(QString()); }

QCoro::Task<void> SalesController::onInitSalesEvent() {
    // Becomes null when the controller is destroyed, which can happen during any wait, so it is
    // tested after each one before a member is touched.
    QPointer<SalesController> self(this);
    const QString gym = gymId();
    // Raising the counter makes loads started earlier outdated; they compare their own number with
    // it when they resume.
    const quint64 generation = ++generation_;
    state_->isLoading.set(true);
    // Has to come before the test below, which reads the flag set here. A blocked administrator
    // causes no reads.
    setIsSalesEnabledForThisAdminEvent();
    if (!state_->isSalesBlocked.value()) {
        QStringList months = co_await repository_->getMonthNames(gym);
        if (!self) co_return;
        if (generation == generation_) state_->monthNames.set(std::move(months));
        co_await getPaymentsByMonth(gym);
        if (!self) co_return;
        if (generation == generation_) {
            constructPieChartDataEvent();
            showFirstSubPage();
        }
    }
    state_->isLoading.set(false);
}

void SalesController::setIsSalesEnabledForThisAdminEvent() {
    // A gym without the setting counts as not blocked.
    state_->isSalesBlocked.set(palvo::AdminRestrictionController::instance().getCurrentGymModel().blockSales.value_or(false));
}

// Returns true only when the month's statistics were stored. On false the state was left alone,
// and a caller should not derive anything from this load.
QCoro::Task<bool> SalesController::loadMonth(QString gym, QString key, quint64 generation) {
    QPointer<SalesController> self(this);
    palvo::SubscriptionPaymentStatisticsModel statistics = co_await repository_->getSubscriptionStatistics(gym, key);
    // The pointer is tested first because generation_ is a member of the controller. If a second
    // month is picked while the first is loading, the counter goes from 5 to 6 and the late answer
    // for 5 is dropped here.
    if (!self || generation != generation_) co_return false;
    state_->statistics.set(std::move(statistics));
    co_return true;
}

// Loads the current month and, if it has no payments, the month before it. Month, year and key in
// the state follow that step, so the page names the month it shows.
QCoro::Task<void> SalesController::getPaymentsByMonth(QString gym) {
    QPointer<SalesController> self(this);
    const quint64 generation = generation_;
    const bool loaded = co_await loadMonth(gym, state_->monthKey.value(), generation);
    if (!self || !loaded) co_return;
    if (!state_->statistics.value().payments.value_or(QList<SubscriptionPaymentEntryModel>()).isEmpty()) co_return;
    // One step back only: a new month often has no sales yet, an older gap is shown as it is.
    if (state_->month.value() == 1) {
        state_->month.set(12);
        state_->year.set(state_->year.value() - 1);
    } else {
        state_->month.set(state_->month.value() - 1);
    }
    // The key is month, underscore, year without padding: stepping back from 1_2025 gives 12_2024.
    state_->monthKey.set(QString::number(state_->month.value()) + u'_' + QString::number(state_->year.value()));
    // The outcome can be ignored because onInitSalesEvent checks the pointer and the generation
    // itself before building on it.
    co_await loadMonth(gym, state_->monthKey.value(), generation);
}

// Rebuilds both pies and both lists from the same statistics so that they agree. Must run after a
// load and before a sub-page is opened, because the sub-pages read these values.
void SalesController::constructPieChartDataEvent() {
    const QList<SubscriptionPaymentEntryModel> stored =
        state_->statistics.value().payments.value_or(QList<SubscriptionPaymentEntryModel>());
    const SalesPayments payments(stored.cbegin(), stored.cend());
    const SoldSubscriptionsDatasource& sold = SoldSubscriptionsDatasource::instance();
    state_->cardPie.assign(sold.calculatePaymentsBySubscriptionTypeForPieChart(payments, kCard));
    state_->cashPie.assign(sold.calculatePaymentsBySubscriptionTypeForPieChart(payments, kCash));
    state_->cardSales.set(sold.calculatePaymentsByTransactionType(payments, kCard));
    state_->cashSales.set(sold.calculatePaymentsByTransactionType(payments, kCash));
}

// Opens the card page, or the cash page when there are no card payments; a month without either
// also opens on cash.
void SalesController::showFirstSubPage() { onSwitchSubFeaturePageEvent(state_->cardPie.empty() ? 1 : 0); }

QCoro::Task<void> SalesController::onChangeMonthEvent(QString key) {
    QPointer<SalesController> self(this);
    const quint64 generation = ++generation_;
    // Set before the wait, so the chosen month shows at once while its payments are still loading.
    state_->monthKey.set(key);
    state_->monthSelectorController.collapse();
    const bool loaded = co_await loadMonth(gymId(), key, generation);
    if (!self || !loaded) co_return;
    constructPieChartDataEvent();
    // The new month may have one pie only: its page, and its dot, are the first.
    state_->piePageIndex.set(0);
    state_->piePageController.jumpToPage(0);
    showFirstSubPage();
}

QCoro::Task<void> SalesController::switchPieChartPageViewEvent(int index) {
    // Set before the animation, so the index changes at once and not after the 300 milliseconds.
    state_->piePageIndex.set(index);
    co_await state_->piePageController.animateToPage(index, std::chrono::milliseconds(300), QEasingCurve::InOutQuad);
}

// Index 0 is card, 1 is cash and 2 is the statistics page; another value is stored but fills
// nothing. Each of the three starts with the day filter off.
void SalesController::onSwitchSubFeaturePageEvent(int index) {
    state_->subPageIndex.set(index);
    if (index == 0) updateSalesPage(state_->cardSales.value().payments);
    else if (index == 1) updateSalesPage(state_->cashSales.value().payments);
    else if (index == 2) updateStatisticsPage();
}

void SalesController::updateSalesPage(const SalesPayments& list) {
    state_->isDayFilterOn.set(false);
    state_->displayedPayments.assign(list);
    constructDaysInMonth(list);
}

void SalesController::updateStatisticsPage() {
    state_->isDayFilterOn.set(false);
    // Comes first because the size of allSales is the total for the percentages below, and the day
    // labels at the end are taken from it as well.
    populateAllSalesList();
    state_->statisticsPie.assign(constructPieChartForStatistics(int(state_->allSales.size())));
    state_->displayedStatisticsPie.assign(state_->statisticsPie.value());
    constructDaysInMonthAllSales();
}

// Joins the card and cash lists and orders them by time. The sort is stable, so payments of the
// same instant keep card before cash.
void SalesController::populateAllSalesList() {
    SalesPayments all = state_->cardSales.value().payments;
    const SalesPayments& cash = state_->cashSales.value().payments;
    all.insert(all.end(), cash.begin(), cash.end());
    std::stable_sort(all.begin(), all.end(), [](const SubscriptionPaymentEntryModel& a, const SubscriptionPaymentEntryModel& b) {
        // Undated payments go last. Two of them compare as equal, which the sort needs for a
        // consistent order.
        if (!a.dateOfPayment || !b.dateOfPayment) return a.dateOfPayment.has_value() && !b.dateOfPayment.has_value();
        return a.dateOfPayment->microsecondsSinceEpoch() < b.dateOfPayment->microsecondsSinceEpoch();
    });
    state_->allSales.assign(std::move(all));
}

QString SalesController::dayLabel(const SubscriptionPaymentEntryModel& payment) const {
    // An undated payment is labelled with the current time, so it appears under today.
    const QDateTime date = payment.dateOfPayment ? payment.dateOfPayment->toQDateTime() : palvo::clock::now();
    return dates_.prettyDate(date, true);
}

void SalesController::constructDaysInMonth(const SalesPayments& list) {
    QStringList labels = distinctLabels(*this, list);
    // The first label is read before the list is moved into the state. Labels keep the order of
    // the payments, so this is the day of the first one; an empty list selects an empty label.
    state_->selectedDay.set(labels.isEmpty() ? QString() : labels.first());
    state_->dayLabels.set(std::move(labels));
}

void SalesController::constructDaysInMonthAllSales() { constructDaysInMonth(state_->allSales.value()); }

void SalesController::onUpdateDropDownCheckBox(bool ticked) {
    state_->isDayFilterOn.set(ticked);
    // Ticking alone changes no list; the payments are narrowed when a day is picked. Unticking
    // goes back to the first day and the full list of the open page.
    if (ticked) return;
    const QStringList& labels = state_->dayLabels.value();
    state_->selectedDay.set(labels.isEmpty() ? QString() : labels.first());
    state_->displayedPayments.assign(state_->subPageIndex.value() == 1 ? state_->cashSales.value().payments
                                                                         : state_->cardSales.value().payments);
}

void SalesController::onUpdateDropDownEvent(const QString& label) {
    state_->selectedDay.set(label);
    // Filters the full list of the open page, not the displayed one, so picking a second day does
    // not search within the first.
    const SalesPayments& list =
        state_->subPageIndex.value() == 1 ? state_->cashSales.value().payments : state_->cardSales.value().payments;
    state_->displayedPayments.assign(paymentsOfDay(*this, list, label));
}

void SalesController::onUpdateCheckBoxSalesStatistics(bool ticked) {
    state_->isDayFilterOn.set(ticked);
    if (ticked) return;
    const QStringList& labels = state_->dayLabels.value();
    state_->selectedDay.set(labels.isEmpty() ? QString() : labels.first());
    // Puts back the pie kept by updateStatisticsPage instead of building a new one, so its random
    // colours stay the same.
    state_->displayedStatisticsPie.assign(state_->statisticsPie.value());
}

// Narrows the statistics page to one day, always starting from allSales, so days can be picked one
// after another.
void SalesController::onTapDateInDropdown(const QString& label) {
    state_->selectedDay.set(label);
    SalesPayments day = paymentsOfDay(*this, state_->allSales.value(), label);
    const auto slices = SoldSubscriptionsDatasource::instance().calculatePaymentsBySubscriptionTypeForPieChart(day);
    // The day's size is the total here and must be read before the list is moved into the state
    // below.
    state_->displayedStatisticsPie.assign(constructPieChartForStatistics(int(day.size()), slices, false));
    state_->displayedPayments.assign(std::move(day));
}

// Merges slices by title and turns counts into percentages of total, which has to be the number of
// payments behind the slices. With Gold 3 by card and 1 by cash, Silver 1 by cash and a total of
// 5, the pie is Gold 80 and Silver 20.
std::vector<PieChartStatisticsModel> SalesController::constructPieChartForStatistics(
    int total, const std::vector<SalesPieSlice>& dateSelectedPieChartStatistics, bool isInit) const {
    std::vector<std::pair<QString, std::int64_t>> counts;
    // Holds positions rather than pointers, because counts may move its elements as it grows.
    QHash<QString, std::size_t> indexOf;
    auto add = [&](const SalesPieSlice& slice) {
        auto found = indexOf.constFind(slice.subscriptionName);
        if (found == indexOf.cend()) {
            indexOf.insert(slice.subscriptionName, counts.size());
            counts.emplace_back(slice.subscriptionName, slice.appearances);
        } else {
            counts[*found].second += slice.appearances;
        }
    };
    // The month's pie joins the card and cash slices already in the state; a day's pie uses the
    // slices passed in.
    if (isInit) {
        for (const SalesPieSlice& slice : state_->cardPie.value()) add(slice);
        for (const SalesPieSlice& slice : state_->cashPie.value()) add(slice);
    } else {
        for (const SalesPieSlice& slice : dateSelectedPieChartStatistics) add(slice);
    }
    std::vector<PieChartStatisticsModel> pie;
    pie.reserve(counts.size());
    // With no payments total is 0, but there are then no counts either, so the division is not
    // reached. The colours are drawn anew here; those of the incoming slices are not used.
    for (const auto& [title, count] : counts)
        pie.push_back({title, count, double(count) / total * 100, palvo::ColorRandomize::instance().randomColorHex()});
    // Largest share first; equal shares keep the order in which their titles first appeared.
    std::stable_sort(pie.begin(), pie.end(),
                     [](const PieChartStatisticsModel& a, const PieChartStatisticsModel& b) { return a.percentage > b.percentage; });
    return pie;
}
