// Browsing and downloading invoices against the embedded store and the local file hosting.
#include "services/local/file_hosting.h"
#include "tests/app/features/dashboard/dashboard_fixture.h"
#include "tests/services/services_fixture.h"

#include "app/features/invoices/presentation/widgets/select_cancel_button.h"
#include "platform/async/async.h"
#include "platform/navigation/overlay.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <qcorotimer.h>

namespace palvo::test {
namespace {

// Stands in for the folder dialog and answers at once, so that a download can run without a user.
class FakeFolderPicker : public FolderPicker {
public:
    std::optional<QString> pickFolder() override {
        ++asked;
        return folder;
    }
    // No value means that the user cancelled the dialog.
    std::optional<QString> folder;
    int asked = 0;
};

// Forwards to the data source and holds back the months named in `slow`.
class SlowInvoices : public InvoicesRepositoryImpl {
public:
    using InvoicesRepositoryImpl::InvoicesRepositoryImpl;
    // The ids are taken by value because the coroutine may be suspended for 150 ms, by which time
    // a caller's strings could be gone. A month not in `slow` goes straight to the real read.
    QCoro::Task<std::vector<InvoiceEntry>> fetchInvoicesByMonth(QString gymId, QString monthId) override {
        if (slow.contains(monthId)) co_await QCoro::sleepFor(std::chrono::milliseconds(150));
        co_return co_await InvoicesRepositoryImpl::fetchInvoicesByMonth(gymId, monthId);
    }
    // Empty at first, so nothing is delayed until a test names a month.
    QStringList slow;
};

class InvoicesTest : public DashboardTest {
protected:
    void SetUp() override {
        DashboardTest::SetUp();
        services = std::make_unique<ServicesFixture>();
        picker->folder = downloads.path();
        // The registered picker is taken out first, so that downloads ask the fake one and land in
        // this test's own folder.
        injector().unregister<FolderPicker>();
        injector().registerSingleton<FolderPicker>(picker);
        signIn("Alpha");
        GymFullModel gym;
        gym.name = QStringLiteral("Alpha");
        // The series opens the name of each file the controller saves, as in "FCT 3_2024-C1.pdf".
        gym.invoicesSeries = QStringLiteral("FCT");
        dashboard().state().gym.set(gym);
    }
    // A hosted PDF and the address it is served at.
    QString host(const QString& name, const QByteArray& bytes) {
        const auto file = services->store->putFile(name, bytes, "application/pdf");
        return services::downloadUrl(services->base + "/storage", "demo-bucket", file);
    }
    // Writes the month's own document before the invoice below it. In Firestore a subcollection
    // can exist under a document that does not, and a listing would then miss that month. The
    // address and the date are plain values, so a test can also pass a null date.
    void invoice(const QString& month, const QString& id, const QString& client, const Value& url, const Value& date) {
        await(Firestore::instance().doc("gyms/Alpha/invoices/" + month).set(WriteData{{"monthKey", month}}));
        await(Firestore::instance()
                  .doc("gyms/Alpha/invoices/" + month + "/invoices/" + id)
                  .set(ValueMap{{"clientName", client}, {"documentUrl", url}, {"invoiceId", id}, {"price", "100 RON"},
                                {"subscriptionTypeName", "Monthly"}, {"date", date}}));
    }
    // The year is fixed at 2024 and the time is local, so the dates fit month keys such as
    // "3_2024".
    static Value at(int month, int day, int hour = 10) {
        return DateTime::fromQDateTime(QDateTime(QDate(2024, month, day), QTime(hour, 0))).toTimestamp();
    }
    // Sorted by name, so the lists expected in the tests do not depend on the order in which files
    // were saved.
    QStringList files() const { return QDir(downloads.path()).entryList(QDir::Files, QDir::Name); }
    // A file that cannot be opened reads as empty, so a missing one fails any comparison with real
    // content.
    QByteArray read(const QString& name) const {
        QFile file(QDir(downloads.path()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    InvoicesController& invoices() { return controllers().find<InvoicesController>(); }
    // Puts the slow repository in place of the registered one and returns it, so that the test can
    // name the slow months later.
    std::shared_ptr<SlowInvoices> slowRepository() {
        auto repository = std::make_shared<SlowInvoices>(injector().get<InvoicesDatasource>());
        injector().unregister<InvoicesRepository>();
        injector().registerSingleton<InvoicesRepository>(repository);
        return repository;
    }
    InvoicesState& s() { return invoices().state(); }
    // The controller's taps take a position in the list on display, which changes with the month
    // and the day filter. The position is therefore looked up again for each tap; -1 means that
    // the invoice is not on display.
    int indexOf(const QString& invoiceId) {
        const auto& list = s().displayedInvoices.value();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].invoice.invoiceId == invoiceId) return int(i);
        return -1;
    }

    std::unique_ptr<ServicesFixture> services;
    // GoogleTest builds a new fixture for each test, so each one starts with an empty folder, and
    // QTemporaryDir removes it at the end.
    QTemporaryDir downloads;
    std::shared_ptr<FakeFolderPicker> picker = std::make_shared<FakeFolderPicker>();
};

// The month ids in the order they are stored, the month that should open, and the ids as the month
// list should show them, newest first.
struct OpenCase {
    QStringList ids;
    QString opened;
    QStringList sorted;
};

class InvoicesOpenOn : public InvoicesTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(InvoicesOpenOn, TheNewestMonthNotAfterTheCurrentOne) {
    clock::setFixed(QDateTime(QDate(2025, 2, 10), QTime(9, 0)));
    // The invoices all carry 1 January 2024, whatever month they are filed under, so the month
    // that opens can only follow from the ids.
    for (const QString& id : GetParam().ids) invoice(id, "i-" + id, "C", "http://127.0.0.1:9/x.pdf", at(1, 1));
    await(invoices().adminInvoicesInitState());
    EXPECT_EQ(s().monthKey.value(), GetParam().opened);
    EXPECT_EQ(s().monthsWithInvoices.value(), GetParam().sorted);
    EXPECT_FALSE(s().isLoading.value());
}

// The clock stands in February 2025. In the first case January 2025 is the newest month already
// reached, and the ids must be compared by year and then month, since as text "1_2025" sorts
// before "11_2024". In the third case 3_2025 heads the list but lies ahead, so 2_2025 opens.
INSTANTIATE_TEST_SUITE_P(Months, InvoicesOpenOn,
                         ::testing::Values(OpenCase{{"1_2025", "11_2024", "12_2024"}, "1_2025", {"1_2025", "12_2024", "11_2024"}},
                                           OpenCase{{"10_2024", "12_2024"}, "12_2024", {"12_2024", "10_2024"}},
                                           OpenCase{{"2_2025", "3_2025"}, "2_2025", {"3_2025", "2_2025"}},
                                           // Only later months: the search ends on the newest.
                                           OpenCase{{"5_2025", "4_2025"}, "5_2025", {"5_2025", "4_2025"}}));

TEST_F(InvoicesTest, AMonthListsNewestFirstWithItsDaysAndADayFilter) {
    invoice("3_2024", "a", "C1", "u", at(3, 5, 10));
    invoice("3_2024", "b", "C2", "u", at(3, 5, 18));
    invoice("3_2024", "c", "C3", "u", at(3, 2));
    invoice("3_2024", "d", "C4", "u", Value());
    await(invoices().adminInvoicesInitState());
    ASSERT_EQ(s().monthInvoices.size(), 4u);
    EXPECT_EQ(s().monthInvoices.at(0).invoice.invoiceId, "b");
    EXPECT_EQ(s().monthInvoices.at(1).invoice.invoiceId, "a");
    EXPECT_EQ(s().monthInvoices.at(2).invoice.invoiceId, "c");
    EXPECT_EQ(s().monthInvoices.at(3).invoice.invoiceId, "d");  // no date: last, and counts as today
    // The days run from oldest to newest: 2 March, 5 March, then today for the invoice without a
    // date. Four invoices give three labels because two share 5 March.
    const QStringList labels = s().dayLabels.value();
    ASSERT_EQ(labels.size(), 3);
    EXPECT_EQ(s().selectedDay.value(), labels[0]);
    // Ticking the box alone hides nothing, although a day is already selected. The list narrows
    // only once a day is chosen.
    invoices().onCheckBoxTap(true);
    EXPECT_EQ(s().displayedInvoices.size(), 4u);
    // 5 March, which has invoices a and b.
    invoices().onTapDropdownSelectedDay(labels[1]);
    ASSERT_EQ(s().displayedInvoices.size(), 2u);
    invoices().onTapDropdownSelectedDay(labels[2]);
    ASSERT_EQ(s().displayedInvoices.size(), 1u);
    EXPECT_EQ(s().displayedInvoices.at(0).invoice.invoiceId, "d");
    // Unticking the box brings the whole month back.
    invoices().onCheckBoxTap(false);
    EXPECT_EQ(s().displayedInvoices.size(), 4u);
}

TEST_F(InvoicesTest, ASingleDownloadIsNamedAfterSeriesMonthAndClient) {
    const QString url = host("inv/a.pdf", "%PDF-a");
    invoice("3_2024", "a", "C1", url, at(3, 5));
    invoice("3_2024", "b", "Ana/Pop: \"SRL\"", url, at(3, 4));
    invoice("3_2024", "c", "Report.PDF", url, at(3, 3));
    await(invoices().adminInvoicesInitState());
    for (const QString id : {"a", "b", "c"}) await(invoices().onDownloadPDF(indexOf(id)));
    // The slash, the colon and both quotes each become an underscore, while spaces stay. A client
    // name that already ends in ".PDF" gets no second extension.
    EXPECT_EQ(files(), (QStringList{"FCT 3_2024-Ana_Pop_ _SRL_.pdf", "FCT 3_2024-C1.pdf", "FCT 3_2024-Report.PDF"}));
    EXPECT_EQ(read("FCT 3_2024-C1.pdf"), "%PDF-a");
}

TEST_F(InvoicesTest, FailedDownloadsWriteNothing) {
    // A well-formed address on the running server, but no such file was ever put there.
    const QString missing = services->base + "/storage/v0/b/demo-bucket/o/none.pdf?alt=media&token=x";
    const QString local = QDir(downloads.path()).filePath("secret.txt");
    QFile secret(local);
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("secret");
    secret.close();
    InvoicesDatasource datasource(picker);
    // The local address names a file that exists and can be read, so its failure comes from the
    // kind of address and not from a missing file. The last two are a text that is no address and
    // an empty one.
    for (const QString& url : {missing, QUrl::fromLocalFile(local).toString(), QString("not a url"), QString()}) {
        const DownloadReport report = await(datasource.downloadPdfDesktop("FCT 3_2024-X", url));
        EXPECT_TRUE(report.failed()) << url.toStdString();
        EXPECT_TRUE(report.savedFiles.isEmpty());
    }
    // The file the test wrote itself is the only one left in the folder, so no failed download
    // left a partial file behind.
    EXPECT_EQ(files(), QStringList{"secret.txt"});
    picker->folder.reset();
    const DownloadReport cancelled = await(datasource.downloadPdfDesktop("FCT 3_2024-X", missing));
    // Cancelling is told apart from failing: no folder was chosen, so there is no error to report.
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_FALSE(cancelled.failed());
}

TEST_F(InvoicesTest, TwoInvoicesOfOneDownloadNeverShareAFile) {
    // Same series, month and client, so both invoices would get the same file name.
    invoice("3_2024", "a", "C1", host("inv/a.pdf", "first"), at(3, 5));
    invoice("3_2024", "b", "C1", host("inv/b.pdf", "second"), at(3, 4));
    await(invoices().adminInvoicesInitState());
    // Despite its name, this call starts a selection when none is under way.
    invoices().onCancelSelection(false);  // Select
    invoices().onTapInvoiceSelect(indexOf("a"));
    invoices().onTapInvoiceSelect(indexOf("b"));
    EXPECT_EQ(s().selectedInvoices.size(), 2u);
    await(invoices().onTapDownloadMultiple());
    // The numbered name comes first because a space sorts before a dot.
    EXPECT_EQ(files(), (QStringList{"FCT 3_2024-C1 (2).pdf", "FCT 3_2024-C1.pdf"}));
    EXPECT_EQ(read("FCT 3_2024-C1.pdf"), "first");
    EXPECT_EQ(read("FCT 3_2024-C1 (2).pdf"), "second");
    EXPECT_FALSE(s().isSelecting.value());
    EXPECT_TRUE(s().selectedInvoices.empty());
    // The mark is cleared on the month's list too, not just in the selection; otherwise the row
    // would still look selected.
    EXPECT_FALSE(s().monthInvoices.at(0).selected);

    // The same invoice again replaces its own file.
    invoices().onCancelSelection(false);
    invoices().onTapInvoiceSelect(indexOf("a"));
    await(invoices().onTapDownloadMultiple());
    // Invoice a is written to its first file again. If each existing name were avoided, a third
    // file would appear here.
    EXPECT_EQ(files().size(), 2);
}

TEST_F(InvoicesTest, ASelectionAcrossMonthsKeepsEachInvoicesOwnMonth) {
    invoice("3_2024", "a", "C1", host("inv/a.pdf", "a"), at(3, 5));
    invoice("2_2024", "b", "C2", host("inv/b.pdf", "b"), at(2, 5));
    await(invoices().adminInvoicesInitState());
    invoices().onCancelSelection(false);
    invoices().onTapInvoiceSelect(indexOf("a"));
    await(invoices().onTapDropdownSelectedMonth("2_2024"));
    EXPECT_TRUE(s().isSelecting.value());
    EXPECT_EQ(s().selectedInvoices.size(), 1u);
    invoices().onTapInvoiceSelect(indexOf("b"));
    // Back on March, the invoice still selected shows so (a second tap would select it twice).
    await(invoices().onTapDropdownSelectedMonth("3_2024"));
    EXPECT_TRUE(s().displayedInvoices.at(0).selected);
    // The download starts with February open, so invoice a gets "3_2024" in its name only if the
    // selection remembers the month it came from.
    await(invoices().onTapDropdownSelectedMonth("2_2024"));
    await(invoices().onTapDownloadMultiple());
    EXPECT_EQ(files(), (QStringList{"FCT 2_2024-C2.pdf", "FCT 3_2024-C1.pdf"}));
}

TEST_F(InvoicesTest, CancellingThePickerEndsTheSelectionWithoutAFile) {
    invoice("3_2024", "a", "C1", host("inv/a.pdf", "a"), at(3, 5));
    await(invoices().adminInvoicesInitState());
    invoices().onCancelSelection(false);
    invoices().onTapInvoiceSelect(0);
    // From here on the picker answers as if the user had closed the dialog.
    picker->folder.reset();
    await(invoices().onTapDownloadMultiple());
    EXPECT_TRUE(files().isEmpty());
    // A cancelled download ends the selection, unlike one in which an invoice fails.
    EXPECT_FALSE(s().isSelecting.value());
    EXPECT_TRUE(s().selectedInvoices.empty());
    EXPECT_FALSE(s().isDownloading.value());
}

TEST_F(InvoicesTest, AFailedInvoiceStaysSelectedForAnotherTry) {
    invoice("3_2024", "a", "C1", host("inv/a.pdf", "a"), at(3, 5));
    // The address points at a file that was never hosted, so this download fails while the other
    // succeeds.
    invoice("3_2024", "b", "C2", services->base + "/storage/v0/b/demo-bucket/o/gone.pdf?alt=media&token=x", at(3, 4));
    await(invoices().adminInvoicesInitState());
    invoices().onCancelSelection(false);
    invoices().onTapInvoiceSelect(indexOf("a"));
    invoices().onTapInvoiceSelect(indexOf("b"));
    await(invoices().onTapDownloadMultiple());
    EXPECT_EQ(files(), QStringList{"FCT 3_2024-C1.pdf"});
    EXPECT_TRUE(s().isSelecting.value());
    // The saved invoice leaves the selection and the failed one stays, so another try does not
    // download the first again.
    ASSERT_EQ(s().selectedInvoices.size(), 1u);
    EXPECT_EQ(s().selectedInvoices.at(0).clientName, "C2");
    EXPECT_FALSE(s().displayedInvoices.at(std::size_t(indexOf("a"))).selected);
    EXPECT_TRUE(s().displayedInvoices.at(std::size_t(indexOf("b"))).selected);
}

TEST_F(InvoicesTest, SelectingTogglesOneFlagSharedByTheMonthAndTheDayView) {
    invoice("3_2024", "a", "C1", "u1", at(3, 5));
    invoice("3_2024", "b", "C2", "u2", at(3, 4));
    await(invoices().adminInvoicesInitState());
    invoices().onCheckBoxTap(true);
    invoices().onTapDropdownSelectedDay(s().dayLabels.value().last());  // 5 March: invoice a
    invoices().onTapInvoiceSelect(0);
    // The tap was made in the day view, yet the month's list must show it as well, since that list
    // is what comes back when the filter is turned off.
    EXPECT_TRUE(s().monthInvoices.at(0).selected);
    invoices().onCheckBoxTap(false);
    EXPECT_TRUE(s().displayedInvoices.at(0).selected);
    // Invoice a is the newest, so it is at position 0 in the whole month just as it was in the day
    // view, and this second tap takes it out again.
    invoices().onTapInvoiceSelect(0);
    EXPECT_TRUE(s().selectedInvoices.empty());
    EXPECT_FALSE(s().monthInvoices.at(0).selected);
}

TEST_F(InvoicesTest, AMonthReadOvertakenByAnotherMonthIsDropped) {
    // Installed before the test first asks for the controller, and with no slow month yet, so the
    // opening load is not held back.
    auto repository = slowRepository();
    invoice("3_2024", "a", "C1", "u", at(3, 5));
    invoice("2_2024", "b", "C2", "u", at(2, 5));
    await(invoices().adminInvoicesInitState());
    repository->slow = {"2_2024"};
    // Starts the February read without waiting for it. It is still held back when March is asked
    // for and answered.
    runDetached(invoices().onTapDropdownSelectedMonth("2_2024"));
    await(invoices().onTapDropdownSelectedMonth("3_2024"));
    // 250 ms is longer than the 150 ms delay, so the February answer has arrived by now. Without
    // this wait the checks would pass before it had a chance to replace March.
    QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(250)));
    EXPECT_EQ(s().monthKey.value(), "3_2024");
    ASSERT_EQ(s().monthInvoices.size(), 1u);
    EXPECT_EQ(s().monthInvoices.at(0).invoice.invoiceId, "a");
}

TEST_F(InvoicesTest, WithoutACurrentGymNothingIsRead) {
    invoice("3_2024", "a", "C1", "u", at(3, 5));
    // An empty gym id means that no gym is current, even though one with an invoice is stored.
    signIn(QString());
    await(invoices().adminInvoicesInitState());
    EXPECT_TRUE(s().monthsWithInvoices.value().isEmpty());
    InvoicesDatasource datasource(picker);
    // The data source is asked directly as well: it has to return nothing for an empty gym id on
    // its own, without the controller in front of it.
    EXPECT_TRUE(await(datasource.fetchInvoicesByMonth(QString(), "3_2024")).empty());
}

TEST_F(InvoicesTest, CancellingASelectionAsksFirstAndConfirmClearsIt) {
    invoice("3_2024", "a", "C1", "u1", at(3, 5));
    await(invoices().adminInvoicesInitState());
    QWidget host;
    host.resize(1000, 700);
    auto* overlay = new Overlay(&host);
    auto* button = new SelectCancelButton(invoices(), &host);
    host.show();
    // Lets pending redraws finish and then finds the push button anew, as its look may change
    // between Select and Cancel. A failed ASSERT leaves only this lambda, not the whole test.
    auto press = [&] {
        QCoreApplication::processEvents();
        auto* pushButton = button->findChild<QPushButton*>();
        ASSERT_NE(pushButton, nullptr);
        QTest::mouseClick(pushButton, Qt::LeftButton);
    };
    press();  // Select
    EXPECT_TRUE(s().isSelecting.value());
    press();  // Cancel with nothing selected: no question
    EXPECT_FALSE(s().isSelecting.value());
    press();
    invoices().onTapInvoiceSelect(0);
    press();  // Cancel with a selection: the question
    // The question alone changes nothing: the selection lasts until it is confirmed.
    EXPECT_TRUE(s().isSelecting.value());
    EXPECT_EQ(overlay->openCount(), 1);
    QPushButton* confirm = nullptr;
    // The question lies in the overlay and not inside the button, so the whole window is searched,
    // and hidden buttons are passed over.
    for (QPushButton* b : host.findChildren<QPushButton*>())
        if (b->text() == "Confirm" && b->isVisible()) confirm = b;
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(s().isSelecting.value());
    EXPECT_TRUE(s().selectedInvoices.empty());
    // The selection is cleared at once, but the dialog may take a little longer to go, so its
    // closing is waited for.
    EXPECT_TRUE(waitUntil([&] { return overlay->openCount() == 0; }));
}

}  // namespace
}  // namespace palvo::test
