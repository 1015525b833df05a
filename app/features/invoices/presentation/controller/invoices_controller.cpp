/*
 * Drives the Invoices page: picks the month to open, loads its invoices, narrows them to a day,
 * keeps the selection and starts downloads. Opening runs in a fixed order, months, then invoices,
 * then day labels, since each step reads what the one before wrote to the shared state. The month
 * list and the displayed list hold copies of the same entries, so a change of the selected flags
 * is written to both. Coroutines that touch members after an await first check a QPointer, as the
 * page and its controller may be gone by then.
 */
#include "app/features/invoices/presentation/controller/invoices_controller.h"

#include "app/components/snack_bar/custom_snack_bar.h"
#include "app/core/common_controllers/user_controller.h"
#include "app/core/extensions/month_key.h"
#include "app/features/dashboard/presentation/controller/dashboard_controller.h"
#include "app/features/invoices/domain/invoices_repository.h"
#include "app/localization/app_localizations.h"
#include "platform/clock/clock.h"
#include "platform/registry/controller_registry.h"

#include <QPointer>
#include <algorithm>
#include <set>

using palvo::InvoiceModel;

namespace {

// An invoice without a date counts as today's. dayLabel falls back to the same clock, and the two
// must agree, or such an invoice would match no label of the day list.
QDate dayOf(const InvoiceModel& invoice) { return invoice.date ? invoice.date->date() : palvo::clock::now().date(); }

// The month to open: the newest month with invoices that is not after `current`; when every month
// lies after it, the newest there is (a search backwards would never end).
QString monthToOpen(const QStringList& newestFirst, const QString& current) {
    const auto now = palvo::splitMonthKey(current);
    if (newestFirst.contains(current)) return current;
    for (const QString& id : newestFirst) {
        const auto month = palvo::splitMonthKey(id);
        // The second part of a key outranks the first, so the pairs are turned round: parts (12,
        // 2023) against (2, 2024) compare as {2023, 12} <= {2024, 2}, which holds although 12 is
        // greater than 2.
        if (month && now && std::pair{month->second, month->first} <= std::pair{now->second, now->first}) return id;
    }
    // Also reached when the keys cannot be split. first() needs a list with at least one month,
    // which the caller checks.
    return newestFirst.first();
}

// Showing the message is best effort: a standard exception from the texts or the snack bar ends
// here and does not reach the download coroutine.
void reportFailedDownload(int failures) {
    try {
        const palvo::AppLocalizations& t = palvo::appLocalizations();
        palvo::CustomSnackBar::instance().generateCustomSnackBar(
            t.error_text(),
            failures == 1 ? t.pick(QStringLiteral("The invoice could not be downloaded."), QStringLiteral("Factura nu a putut fi descărcată."))
                          : t.pick(QStringLiteral("%1 invoices could not be downloaded."), QStringLiteral("%1 facturi nu au putut fi descărcate."))
                                .arg(failures),
            palvo::SnackbarType::error);
    } catch (const std::exception&) {
    }
}

}  // namespace

// The two looked-up controllers are kept as references, so they must outlive this one.
InvoicesController::InvoicesController(std::shared_ptr<InvoicesState> state, std::shared_ptr<InvoicesRepository> repository)
    : state_(std::move(state)),
      repository_(std::move(repository)),
      user_(palvo::controllers().find<UserController>()),
      dashboard_(palvo::controllers().find<DashboardController>()) {}

// Without a current gym the id is empty, and the reads then find nothing.
QString InvoicesController::gymId() const { return user_.admin.value().current_gym.value_or(QString()); }

QString InvoicesController::series() const { return dashboard_.state().gym.value().invoicesSeries.value_or(QString()); }

// Selections are found again by comparing all three fields, so every place that builds one goes
// through here; missing fields become empty strings.
InvoiceSelection InvoicesController::selectionOf(const InvoiceModel& invoice, const QString& monthId) {
    return {invoice.documentUrl.value_or(QString()), invoice.clientName.value_or(QString()), monthId};
}

QString InvoicesController::dayLabel(const InvoiceModel& invoice) const {
    return dates_.prettyDate(invoice.date ? invoice.date->toQDateTime() : palvo::clock::now(), true);
}

// isLoading stays true until the months, the list and the day labels are in place, so the page is
// not built from half-filled state. With no months there is no list to read.
QCoro::Task<void> InvoicesController::adminInvoicesInitState() {
    QPointer<InvoicesController> self(this);
    state_->isLoading.set(true);
    state_->isSelecting.set(false);
    state_->selectedInvoices.clear();
    co_await selectMonthWithInvoicesAndSort();
    if (!self) co_return;
    if (!state_->monthsWithInvoices.value().isEmpty()) {
        co_await populateMonthInvoiceList();
        if (!self) co_return;
        updateListOfDaysByMonth();
    }
    state_->isDayFilterOn.set(false);
    state_->isLoading.set(false);
}

QCoro::Task<void> InvoicesController::selectMonthWithInvoicesAndSort() {
    QPointer<InvoicesController> self(this);
    QStringList months = co_await repository_->getMonthsWithInvoices(gymId());
    if (!self) co_return;
    // monthToOpen takes the first month that fits, so the order must be settled before it runs.
    palvo::sortMonthKeysNewestFirst(months);
    const QString current = palvo::TransformDateController::monthKey(palvo::clock::now().date());
    // With no months the current one is still set, so the key is never left empty. The list is
    // moved away only on the next line, after its last use here.
    state_->monthKey.set(months.isEmpty() ? current : monthToOpen(months, current));
    state_->monthsWithInvoices.set(std::move(months));
}

QCoro::Task<void> InvoicesController::populateMonthInvoiceList() {
    QPointer<InvoicesController> self(this);
    // If month A is chosen and then B, A's read holds 1 and B's holds 2; when A's answer comes
    // late, 1 no longer equals 2 and its entries are dropped.
    const quint64 generation = ++generation_;
    // Copied before the await, as monthKey can change during the read while the entries belong to
    // the month asked for.
    const QString month = state_->monthKey.value();
    std::vector<InvoiceEntry> entries = co_await repository_->fetchInvoicesByMonth(gymId(), month);
    // Another month chosen meanwhile: its own read fills the list.
    if (!self || generation != generation_) co_return;
    // An invoice still in the selection (chosen before a month change and back) shows as selected.
    const auto& selected = state_->selectedInvoices.value();
    for (InvoiceEntry& entry : entries)
        entry.selected = std::find(selected.begin(), selected.end(), selectionOf(entry.invoice, month)) != selected.end();
    // A fresh read shows the whole month: the month list takes a copy and the displayed list the
    // entries themselves.
    state_->monthInvoices.assign(entries);
    state_->displayedInvoices.assign(std::move(entries));
}

void InvoicesController::updateListOfDaysByMonth() {
    // The set sorts the days and drops repeats: invoices of the 9th, 3rd and 9th give two labels,
    // the 3rd first, and that one becomes the selected day.
    std::set<QDate> days;
    for (const InvoiceEntry& entry : state_->monthInvoices.value()) days.insert(dayOf(entry.invoice));
    QStringList labels;
    for (const QDate& day : days) labels.append(dates_.prettyDate(day.startOfDay(), true));
    state_->selectedDay.set(labels.isEmpty() ? QString() : labels.first());
    state_->dayLabels.set(std::move(labels));
}

QCoro::Task<void> InvoicesController::onTapDropdownSelectedMonth(QString monthId) {
    QPointer<InvoicesController> self(this);
    state_->monthKey.set(monthId);
    state_->isDayFilterOn.set(false);
    co_await populateMonthInvoiceList();
    // When another month was chosen during the read, monthInvoices does not belong to this call,
    // and the later call makes the labels.
    if (!self || state_->monthKey.value() != monthId) co_return;
    updateListOfDaysByMonth();
}

// Ticking sets the flag alone, as onTapDropdownSelectedDay does the narrowing; unticking brings
// the whole month back.
void InvoicesController::onCheckBoxTap(bool ticked) {
    state_->isDayFilterOn.set(ticked);
    if (!ticked) state_->displayedInvoices.assign(state_->monthInvoices.value());
}

void InvoicesController::onTapDropdownSelectedDay(const QString& label) {
    state_->selectedDay.set(label);
    std::vector<InvoiceEntry> day;
    // Filters the month list and not the displayed one, so going from one day straight to another
    // works.
    for (const InvoiceEntry& entry : state_->monthInvoices.value())
        if (dayLabel(entry.invoice) == label) day.push_back(entry);
    state_->displayedInvoices.assign(std::move(day));
}

// The index counts within the displayed list, which may be a single day, so it cannot be used on
// the month list.
void InvoicesController::onTapInvoiceSelect(int index) {
    const auto& displayed = state_->displayedInvoices.value();
    if (index < 0 || std::size_t(index) >= displayed.size()) return;
    // A copy, since the updates below change the list it comes from, and the month list is
    // searched for the entry as it was before its flag turned.
    const InvoiceEntry tapped = displayed[std::size_t(index)];
    const InvoiceSelection selection = selectionOf(tapped.invoice, state_->monthKey.value());
    if (tapped.selected) {
        state_->selectedInvoices.update([&](std::vector<InvoiceSelection>& list) {
            const auto found = std::find(list.begin(), list.end(), selection);
            if (found != list.end()) list.erase(found);
        });
    } else {
        state_->selectedInvoices.append(selection);
    }
    // The month list and the day view share one flag per invoice.
    state_->displayedInvoices.update([&](std::vector<InvoiceEntry>& list) { list[std::size_t(index)].selected = !tapped.selected; });
    state_->monthInvoices.update([&](std::vector<InvoiceEntry>& list) {
        const auto found = std::find(list.begin(), list.end(), tapped);
        if (found != list.end()) found->selected = !tapped.selected;
    });
}

// Toggles the selecting mode, so the same call both enters and leaves it; clear also drops the
// selection and the flags in both lists.
void InvoicesController::onCancelSelection(bool clear, bool isCalledOnConfirmAction) {
    state_->isSelecting.set(!state_->isSelecting.value());
    if (clear) {
        auto unselect = [](std::vector<InvoiceEntry>& list) {
            for (InvoiceEntry& entry : list) entry.selected = false;
        };
        state_->monthInvoices.update(unselect);
        state_->displayedInvoices.update(unselect);
        state_->selectedInvoices.clear();
    }
    if (isCalledOnConfirmAction) openDialog_.close();
}

QCoro::Task<void> InvoicesController::onDownloadPDF(int index) {
    const auto& displayed = state_->displayedInvoices.value();
    if (index < 0 || std::size_t(index) >= displayed.size()) co_return;
    // Copied because the displayed list can be replaced while the download runs.
    const InvoiceModel invoice = displayed[std::size_t(index)].invoice;
    const QString name = invoiceFileName(series(), state_->monthKey.value(), invoice.clientName.value_or(QString()));
    const DownloadReport report = co_await repository_->downloadPdfDesktop(name, invoice.documentUrl.value_or(QString()));
    // A cancelled folder choice reports no failed addresses and so shows no message. No member is
    // used after the await, so no guard is needed.
    if (report.failed()) reportFailedDownload(int(report.failedUrls.size()));
}

QCoro::Task<void> InvoicesController::onTapDownloadMultiple() {
    QPointer<InvoicesController> self(this);
    state_->isDownloading.set(true);
    const DownloadReport report =
        co_await repository_->downloadMultiplePdfsDesktop(state_->monthKey.value(), series(), state_->selectedInvoices.value());
    if (!self) co_return;
    state_->isDownloading.set(false);
    if (!report.failed()) {
        onCancelSelection(true);
        co_return;
    }
    // What was saved leaves the selection; what failed stays selected, so it can be tried again.
    const QSet<QString> failed(report.failedUrls.cbegin(), report.failedUrls.cend());
    // Failures are known by document address alone: with A, B and C selected and B reported, A and
    // C leave and B stays.
    state_->selectedInvoices.removeWhere([&](const InvoiceSelection& s) { return !failed.contains(s.documentUrl); });
    const auto& left = state_->selectedInvoices.value();
    // Works the flags out again from what is left, using the month shown now, which may have
    // changed during the download. Selections of other months stay in the list without a flag on
    // display.
    auto keepFlags = [&](std::vector<InvoiceEntry>& list) {
        for (InvoiceEntry& entry : list)
            entry.selected = std::find(left.begin(), left.end(), selectionOf(entry.invoice, state_->monthKey.value())) != left.end();
    };
    state_->monthInvoices.update(keepFlags);
    state_->displayedInvoices.update(keepFlags);
    reportFailedDownload(int(report.failedUrls.size()));
}
