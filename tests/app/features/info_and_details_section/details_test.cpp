// The gym's information entries against the embedded store: each write and its document, the
// mends (one write per edit, the panel's list kept on failure, rights checked when acting), and
// the panel, kind chooser and entry pages driven like a user would.
#include "app/components/buttons/data_button_with_column/display_detail_button.h"
#include "app/components/buttons/palvo_regular_button.h"
#include "app/components/buttons/palvo_text_button.h"
#include "app/components/text_fields/palvo_form.h"
#include "app/components/text_fields/regular_phone_number_text_field.h"
#include "app/components/text_fields/regular_text_field.h"
#include "app/features/info_and_details_section/presentation/pages/info_entry_pages.h"
#include "app/features/info_and_details_section/presentation/pages/information_and_details_page.h"
#include "app/features/info_and_details_section/presentation/pages/new_details_page_view.h"
#include "app/features/info_and_details_section/presentation/widgets/info_type_box_widget.h"
#include "app/features/info_and_details_section/presentation/widgets/section_title_widget.h"
#include "tests/app/features/news_feed/gym_panel_fixture.h"
#include "tests/support/failing_commits.h"
#include "tests/support/store_faults.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace palvo;
using namespace palvo::test;

namespace {

// Takes the kind first, while infoEntry wants the content first. Both are strings, so the compiler
// would not notice a swap.
ValueMap entry(const QString& type, const QString& content, const QString& title = {}) {
    return DetailsDatasource::infoEntry(content, type, title);
}

// Gives the texts in the order findChildren meets the buttons, so comparing the whole list checks
// both which options a warning offers and their order.
QStringList buttonTexts(QWidget* alert) {
    QStringList texts;
    for (auto* b : alert->findChildren<PalvoTextButton*>()) texts << b->button()->text();
    return texts;
}

// Clicks each text button whose label is exactly `text`. When none matches, nothing happens and
// nothing is reported, so a wrong label shows up only in the expectations that follow.
void pressText(QWidget* alert, const QString& text) {
    for (auto* b : alert->findChildren<PalvoTextButton*>())
        if (b->button()->text() == text) QTest::mouseClick(b->button(), Qt::LeftButton);
}

}  // namespace

class Details : public GymPanelTest {
protected:
    void SetUp() override {
        GymPanelTest::SetUp();
        // The tests that do not call useGym themselves count on these two entries: a third entry
        // gets index 2, an email is already stored, and no location is.
        useGym({entry("email", "front@alpha.test"), entry("text", "Open 24/7", "Hours")});
    }
    // Stores the entries and makes them the dashboard's gym model, as its listener would.
    void useGym(const QList<ValueMap>& details, std::optional<double> latitude = 46.7712, std::optional<double> longitude = 23.6236) {
        // Both places are needed: the stored array is what the writes change and storedEntries()
        // reads, while the gym model feeds the panel and the location text. The default
        // coordinates are the ones the location page shows as "46.7712, 23.6236".
        storeArray("Alpha", "details", ValueArray(details.begin(), details.end()));
        GymFullModel gym;
        gym.name = QStringLiteral("Alpha");
        gym.details = details;
        gym.latitude = latitude;
        gym.longitude = longitude;
        // Set last, so whatever reacts to the new model already finds the same entries in the
        // store.
        state().gym.set(gym);
    }
    DetailsController& controller() { return controllers().find<DetailsController>(); }
    // Returns a copy, so a list taken before a write can be compared with the one shown after it.
    std::vector<ValueMap> shown() { return controller().state().entries.value(); }
    // Reads the store directly and not through the controller. Comparing it with shown() therefore
    // tells whether the panel's list and the saved array still agree.
    std::vector<ValueMap> storedEntries() {
        std::vector<ValueMap> list;
        for (const Value& v : stored("Alpha", "details")) list.push_back(v.toMap());
        return list;
    }
    // The host widget owns the panel, so a test needs no delete unless it wants the panel gone
    // earlier.
    InformationAndDetailsPage* panel() {
        auto* p = new InformationAndDetailsPage(host);
        p->resize(600, 700);
        p->show();
        return p;
    }
    // Looks only inside the topmost modal. The result is null when no modal is open or when the
    // top one holds no such widget, so a dialog has to be looked up before another one opens above
    // it.
    template <class W>
    W* topDialogWidget() {
        OverlayEntry* top = overlay->topModal();
        return top ? top->findChild<W*>() : nullptr;
    }
};

TEST_F(Details, StoreAppendsTheEntryWithItsThreeKeys) {
    EXPECT_TRUE(await(controller().storeNewInfoInGym("https://instagram.com/alpha", "instagram", "")));
    const std::vector<ValueMap> now = storedEntries();
    // Stops the test here if nothing was added, since now[2] below would read past the end.
    ASSERT_EQ(now.size(), 3u);
    // The order of the keys is checked too: a map sorted by name would give content, infoType,
    // title.
    EXPECT_EQ(now[2].keys(), QStringList({"title", "content", "infoType"}));
    EXPECT_EQ(now[2], entry("instagram", "https://instagram.com/alpha"));
    EXPECT_EQ(shown(), now);
}

TEST_F(Details, AnEqualEntryIsStoredOnceAndShownOnce) {
    // Content, kind and title all match the second entry from SetUp. The call still reports
    // success, because the entry is in the store as asked, but both lists keep their two entries.
    EXPECT_TRUE(await(controller().storeNewInfoInGym("Open 24/7", "text", "Hours")));
    EXPECT_EQ(storedEntries().size(), 2u);
    EXPECT_EQ(shown().size(), 2u);
}

TEST_F(Details, RemoveDeletesEveryEqualEntryAndToleratesAMissingOne) {
    // The twin entries are put into the array directly, since storing an equal entry through the
    // controller would leave only one.
    useGym({entry("text", "x", "T"), entry("email", "a@b.test"), entry("text", "x", "T")});
    await(controller().removeInfoFromGym("x", "text", "T"));
    EXPECT_EQ(storedEntries(), std::vector<ValueMap>({entry("email", "a@b.test")}));
    EXPECT_EQ(shown(), storedEntries());
    // Removing an entry that is not there must leave the others as they are.
    await(controller().removeInfoFromGym("gone", "text", "T"));
    EXPECT_EQ(storedEntries(), std::vector<ValueMap>({entry("email", "a@b.test")}));
}

TEST_F(Details, EditReplacesTheEntryInOneWrite) {
    // The arguments are the kind, the old content and title, then the new content and title. The
    // old values pick the entry to replace. The email was first and its replacement comes last, so
    // an edit moves the entry to the end of the array.
    EXPECT_TRUE(await(controller().editInfoInGym("email", "front@alpha.test", "", "desk@alpha.test", "")));
    EXPECT_EQ(storedEntries(), std::vector<ValueMap>({entry("text", "Open 24/7", "Hours"), entry("email", "desk@alpha.test")}));
    EXPECT_EQ(shown(), storedEntries());
}

TEST_F(Details, FailedWritesLoseNothingAndKeepThePanelsList) {
    const std::vector<ValueMap> before = shown();
    // No document exists for this gym, so both writes below have nothing to change and must fail.
    signInAs("Nowhere");
    EXPECT_FALSE(await(controller().editInfoInGym("email", "front@alpha.test", "", "desk@alpha.test", "")));
    // Read before the second write, which fails as well and could put up a notice of its own.
    EXPECT_EQ(noticeMessage(), "The gym information could not be saved. Please try again.");
    EXPECT_FALSE(await(controller().storeNewInfoInGym("x", "text", "T")));
    EXPECT_EQ(shown(), before) << "a failed write never empties the panel";
    // A write to a missing gym must not create its document as a side effect.
    EXPECT_FALSE(gymExists("Nowhere"));
}

// A write whose answer was lost may have been saved, and the notice says so instead of asking to
// try again; one that never reached the store says that it cannot be reached; one that the store on
// this machine could not make says why in the store's words.
TEST_F(Details, AFailedWriteTellsWhetherItMayHaveBeenSaved) {
    const auto failing = std::make_shared<FailingCommits>(SqliteBackend::openInMemory());
    Firestore::setDefault(failing);
    // The backend set above is a new in-memory store without the gym that SetUp saved, so the gym
    // has to be put there again.
    putGym("Alpha");
    const QString notSaved = "The gym information could not be saved. ";
    // Each case holds a name, the error to report, whether the write lands in the store all the
    // same, and the notice expected. Only the first one lands, and its notice leaves out the
    // "could not be saved" opening that the other four share.
    const FailedCommit cases[] = {
        {"answer lost", FirestoreError(FirestoreError::Code::MaybeSaved, "no answer"), true,
         "The database did not confirm the change in time: it may have been saved. Check before making it again."},
        {"store unreachable", FirestoreError(FirestoreError::Code::Unavailable, "no answer"), false,
         notSaved + "The service cannot be reached. Check your connection and try again."},
        {"disk full", storeFaultError(StoreFault::diskFull), false, notSaved + storeFaultWords(StoreFault::diskFull)},
        {"store read-only", storeFaultError(StoreFault::readOnly), false, notSaved + storeFaultWords(StoreFault::readOnly)},
        {"store locked", storeFaultError(StoreFault::locked), false, notSaved + storeFaultWords(StoreFault::locked)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Moves the test clock on by twenty steps of 1000 and settles after each. A notice still
        // standing from the case before could otherwise be the one read below.
        for (int i = 0; i < 20; ++i) {  // the last case's notice goes
            clock::advance(1000);
            settle();
        }
        failing->failWith(c.error, c.landed);
        EXPECT_FALSE(await(controller().storeNewInfoInGym("x", "text", "T")));
        // Ends the failure set for this case before the next round starts.
        failing->heal();
        EXPECT_EQ(noticeMessage(), c.notice);
    }
}

TEST_F(Details, AChangeMadeElsewhereIsKeptByTheNextWrite) {
    (void)controller();  // the panel's list is taken now
    // Changes the store alone, so the controller still holds the email and the "Hours" text while
    // the store now has the email and a phone number. The next write has to build on the stored
    // array: the phone number stays, the "Hours" text does not come back, and the Facebook entry
    // is added at the end. Writing the controller's own list would undo the other change.
    storeArray("Alpha", "details", {Value(entry("email", "front@alpha.test")), Value(entry("phone", "+40721234567"))});
    EXPECT_TRUE(await(controller().storeNewInfoInGym("https://facebook.com/alpha", "facebook", "")));
    EXPECT_EQ(storedEntries(), std::vector<ValueMap>({entry("email", "front@alpha.test"), entry("phone", "+40721234567"),
                                                      entry("facebook", "https://facebook.com/alpha")}));
}

TEST_F(Details, GymLocationInItsShortestForm) {
    struct Case {
        std::optional<double> latitude, longitude;
        QString text;
    };
    // A whole number keeps one decimal, so 46.0 gives "46.0" and not "46", and a missing
    // coordinate is written as "null".
    for (const Case& c : {Case{46.7712, 23.6236, "46.7712, 23.6236"}, Case{46.0, -23.5, "46.0, -23.5"},
                          Case{std::nullopt, std::nullopt, "null, null"}}) {
        useGym({}, c.latitude, c.longitude);
        EXPECT_EQ(controller().getGymLocation(), c.text);
    }
}

TEST_F(Details, AddingFollowsTheRightWhileRowsKeepTheirOptions) {
    struct Case {
        std::optional<bool> block;
        bool mayAdd;
    };
    // An unset right counts as blocked: only an explicit false lets the user add.
    for (const Case& c : {Case{false, true}, Case{true, false}, Case{std::nullopt, false}}) {
        signInAs("Alpha", {.blockPostDetailsAndSubscriptions = c.block});
        // A new panel is built after each sign-in, so it is drawn under the right of this round.
        InformationAndDetailsPage* p = panel();
        settle();
        EXPECT_EQ(p->findChild<SectionTitleWidget*>()->addButton() != nullptr, c.mayAdd);
        const auto rows = p->findChildren<DisplayDetailButton*>();
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0]->card()->optionTitles(), QStringList({"Edit", "Delete"}));
        // The controller is called directly to show that it checks the right itself and does not
        // rely on the button being hidden.
        EXPECT_EQ(await(controller().storeNewInfoInGym("y", "text", "Z")), c.mayAdd);
        delete p;
        settle();
    }
}

TEST_F(Details, PanelShowsTheEmptyTextAndRedrawsAfterADelete) {
    useGym({entry("location", "46.7712, 23.6236")});
    InformationAndDetailsPage* p = panel();
    settle();
    auto rows = p->findChildren<DisplayDetailButton*>();
    ASSERT_EQ(rows.size(), 1);
    // A location entry has no "Edit" option, unlike the email and text rows of the test before.
    EXPECT_EQ(rows[0]->card()->optionTitles(), QStringList({"Delete"}));
    rows[0]->card()->runOption("Delete");
    // The delete finishes later, so the test polls for the label. It searches the panel anew each
    // time, because the redraw replaces the rows and `rows` may then point at deleted widgets.
    ASSERT_TRUE(waitUntil([&] { return p->findChild<QLabel*>("detailsEmpty") != nullptr; }));
    EXPECT_EQ(p->findChild<QLabel*>("detailsEmpty")->text(), "Gym information are not available currently.\nPlease come back later\n");
    EXPECT_TRUE(storedEntries().empty());
}

TEST_F(Details, ChooserWarnsAboutAStoredEmailAndEditsIt) {
    InformationAndDetailsPage* p = panel();
    p->openKindChooser();
    auto* chooser = topDialogWidget<NewDetailsPageView>();
    ASSERT_NE(chooser, nullptr);
    QStringList titles;
    for (auto* card : chooser->cards()) titles << card->title();
    EXPECT_EQ(titles, QStringList({"Add email", "Add Instagram", "Add phone number", "Add Facebook", "Add location",
                                   "Add text info"}));

    // This is the "Add email" card. SetUp stored an email, so the tap brings up a warning with
    // options instead of an empty page.
    chooser->cards()[0]->tap();
    QWidget* warning = overlay->topModal();
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(buttonTexts(warning), QStringList({"Edit information", "Delete"}));
    pressText(warning, "Edit information");
    // The page opens above the warning, so from here on it is the top modal and the warning lies
    // beneath it.
    auto* page = topDialogWidget<EmailInfoPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->form()->value("email"), "front@alpha.test");
    auto* edit = page->findChild<QLineEdit*>();
    edit->clear();
    QTest::keyClicks(edit, "desk@alpha.test");
    // Saving closes these widgets. A QPointer turns null when its widget is deleted, whereas the
    // plain pointers would be left dangling and could not be tested.
    QPointer<QWidget> pagePtr(page), warningPtr(warning);
    QPointer<NewDetailsPageView> chooserPtr(chooser);
    page->save();
    ASSERT_TRUE(closes(pagePtr));
    EXPECT_TRUE(closes(warningPtr)) << "the warning closes with the page";
    EXPECT_FALSE(chooserPtr.isNull()) << "the kind chooser stays";
    // The edited entry is looked for at the end, since an edit puts the replacement last.
    EXPECT_EQ(storedEntries().back(), entry("email", "desk@alpha.test"));
}

TEST_F(Details, LocationWarningOffersDeleteOnlyAndStaysOpen) {
    useGym({entry("location", "46.7712, 23.6236")});
    InformationAndDetailsPage* p = panel();
    p->openKindChooser();
    auto* chooser = topDialogWidget<NewDetailsPageView>();
    // Opens the warning without a tap on the card and keeps its handle, which can still tell at
    // the end whether the warning is open.
    const OverlayHandle warning = chooser->openDetailBottomDialog(DetailInformationTypeBox::location);
    EXPECT_EQ(buttonTexts(warning.content()), QStringList({"Delete"}));
    pressText(warning.content(), "Delete");
    ASSERT_TRUE(waitUntil([&] { return storedEntries().empty(); }));
    // Gives a late close the time to happen, so that the check below does not pass merely because
    // it came too early.
    settle();
    EXPECT_TRUE(warning.isOpen());
}

TEST_F(Details, TextCardAlwaysOpensAnEmptyPageAndLocationIsPrefilled) {
    InformationAndDetailsPage* p = panel();
    p->openKindChooser();
    auto* chooser = topDialogWidget<NewDetailsPageView>();
    // SetUp stored a text entry, yet no warning appears: a gym may have several texts, so this
    // card goes straight to a blank page for adding.
    chooser->openDetailBottomDialog(DetailInformationTypeBox::text);
    auto* text = topDialogWidget<TextInfoPage>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->form()->value("title"), "");
    EXPECT_FALSE(text->isEdit());
    // Closes the text page first, so that the lookup below finds the location page on top.
    overlay->topModal()->close();
    settle();
    chooser->openDetailBottomDialog(DetailInformationTypeBox::location);
    auto* location = topDialogWidget<LocationInfoPage>();
    ASSERT_NE(location, nullptr);
    // No location entry is stored. The text comes from the gym's own coordinates, and the button
    // therefore still says "Add information".
    EXPECT_EQ(location->form()->value("location"), "46.7712, 23.6236");
    EXPECT_EQ(location->actionButton()->button()->text(), "Add information");
}

TEST_F(Details, AddedEntryClosesItsPageAndTheChooser) {
    InformationAndDetailsPage* p = panel();
    p->openKindChooser();
    QPointer<NewDetailsPageView> chooser = topDialogWidget<NewDetailsPageView>();
    chooser->openDetailBottomDialog(DetailInformationTypeBox::instagram);
    QPointer<InstagramInfoPage> page = topDialogWidget<InstagramInfoPage>();
    QTest::keyClicks(page->findChild<QLineEdit*>(), "instagram.com/alpha");
    page->save();
    settle();
    EXPECT_TRUE(storedEntries().size() == 2u) << "a text that is no link is refused";
    // setText replaces the refused text, while typing with keyClicks would add to it.
    page->findChild<QLineEdit*>()->setText("https://instagram.com/alpha");
    page->save();
    ASSERT_TRUE(closes(page));
    // After adding, the chooser closes along with the page. After an edit begun from a warning it
    // stays open, as the email and Facebook tests show.
    EXPECT_TRUE(closes(chooser));
    settle();
    EXPECT_EQ(storedEntries().size(), 3u);
    EXPECT_EQ(p->findChildren<DisplayDetailButton*>().size(), 3);
}

TEST_F(Details, FacebookEditOpensABottomSheetThatClosesWithTheWarning) {
    useGym({entry("facebook", "https://facebook.com/alpha")});
    InformationAndDetailsPage* p = panel();
    p->openKindChooser();
    QPointer<NewDetailsPageView> chooser = topDialogWidget<NewDetailsPageView>();
    const OverlayHandle warning = chooser->openDetailBottomDialog(DetailInformationTypeBox::facebook);
    pressText(warning.content(), "Edit information");
    // The sheet is the top modal now, above the warning it was opened from.
    QPointer<FacebookInfoPage> sheet = overlay->topModal()->findChild<FacebookInfoPage*>();
    ASSERT_FALSE(sheet.isNull());
    EXPECT_TRUE(sheet->isEdit());
    sheet->findChild<QLineEdit*>()->setText("https://facebook.com/alpha.gym");
    sheet->save();
    ASSERT_TRUE(closes(sheet));
    QPointer<QWidget> warningPtr(warning.content());
    EXPECT_TRUE(closes(warningPtr));
    EXPECT_FALSE(chooser.isNull());
    EXPECT_EQ(storedEntries(), std::vector<ValueMap>({entry("facebook", "https://facebook.com/alpha.gym")}));
}

TEST_F(Details, FailedSaveKeepsThePageAndWhatWasTyped) {
    InformationAndDetailsPage* p = panel();
    p->openKindChooser();
    topDialogWidget<NewDetailsPageView>()->openDetailBottomDialog(DetailInformationTypeBox::text);
    QPointer<TextInfoPage> page = topDialogWidget<TextInfoPage>();
    // The switch to a gym without a document comes after the page has opened, so it is the save
    // that fails and not the way to it.
    signInAs("Nowhere");
    // The first field is the title, and the second is the one the form calls "post".
    page->findChildren<RegularTextField*>()[0]->setValue("Parking");
    page->findChildren<RegularTextField*>()[1]->setValue("Behind the gym");
    page->save();
    // A failed save closes nothing, so the notice is the sign that the attempt is over. Checking
    // the page earlier would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return !noticeMessage().isEmpty(); }));
    settle();
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page->form()->value("post"), "Behind the gym");
    EXPECT_EQ(p->findChildren<DisplayDetailButton*>().size(), 2);
}

TEST_F(Details, PagesCheckWhatIsTyped) {
    // A link needs its scheme, and other schemes than https are accepted. A space inside is
    // refused, and so is a line break at the end, which a pattern ending in "$" can let through.
    EXPECT_TRUE(isLinkFormat("https://instagram.com/alpha"));
    EXPECT_TRUE(isLinkFormat("ftp://files.alpha.test/a"));
    EXPECT_FALSE(isLinkFormat("instagram.com/alpha"));
    EXPECT_FALSE(isLinkFormat("https://instagram.com/al pha"));
    EXPECT_FALSE(isLinkFormat("https://instagram.com/alpha\n"));

    // The pages are built without a dialog or a panel, since checking a form needs neither.
    PhoneInfoPage phone({}, false);
    EXPECT_FALSE(phone.form()->validate()) << "\"+40\" alone is no number";
    EmailInfoPage email({}, false);
    EXPECT_FALSE(email.form()->validate());
    EXPECT_EQ(email.form()->field("email")->errorText(), "This field requires a valid email address.");
    // The title is filled in, so the refusal can only come from the empty content.
    TextInfoPage text("T", "", false);
    EXPECT_FALSE(text.form()->validate());
    EXPECT_EQ(text.form()->field("post")->errorText(), "This field cannot be empty.");
}
