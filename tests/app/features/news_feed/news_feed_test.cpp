// The news posts against the embedded store: each write and its document, the 10-post limit, the
// topic notification, and the feed's panel and editor driven like a user would.
#include "app/components/buttons/palvo_regular_button.h"
#include "app/components/linear_progress_indicator_custom/linear_progress_indicator_custom.h"
#include "app/components/text_fields/palvo_form.h"
#include "app/components/text_fields/regular_text_field.h"
#include "app/features/info_and_details_section/presentation/widgets/section_title_widget.h"
#include "app/features/news_feed/presentation/pages/news_page.h"
#include "app/features/news_feed/presentation/widgets/add_post_view.h"
#include "app/features/news_feed/presentation/widgets/news_feed_entry.h"
#include "app/components/dialogs/standard_dialog/palvo_dialog_handler.h"
#include "app/components/dialogs/modal_with_two_buttons/simple_alert_dialog_with_two_buttons.h"
#include "app/components/buttons/palvo_text_button.h"
#include "platform/async/async.h"
#include "platform/firestore/firestore_error.h"
#include "platform/storage/storage.h"
#include "platform/settings/deployment_settings.h"
#include "tests/app/features/news_feed/gym_panel_fixture.h"
#include "tests/services/services_fixture.h"
#include "tests/support/failing_commits.h"
#include "tests/support/store_faults.h"

#include <QCoroTimer>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace palvo;
using namespace palvo::test;

namespace {

// Counts seconds from a fixed base, with no nanoseconds, so dates compare exactly and a larger
// argument is a newer post: at(3) is 1710400003.
Value at(int second) { return Timestamp{1710400000 + second, 0}; }

// Has the same four keys as a post the app writes. Author and picture are fixed, so a test can
// tell whether a write touched more than the content.
ValueMap post(const QString& content, int second) {
    return ValueMap{{"content", content}, {"date", at(second)}, {"adminName", "Old"}, {"imageUrl", "http://img/old"}};
}

// Keeps the stored order, which the tests rely on to check positions. Each item must have a
// content, since the result of find is dereferenced unchecked.
QStringList contents(const ValueArray& news) {
    QStringList list;
    for (const Value& item : news) list << item.toMap().find("content")->toString();
    return list;
}

// The stand-in picture service: a fixed link, or none for a missing picture.
class FakePictureRepository : public NewsFeedRepositoryImpl {
public:
    using NewsFeedRepositoryImpl::NewsFeedRepositoryImpl;
    QCoro::Task<QString> getAdminImageUrl(QString imageSource) override {
        if (missing) throw StorageException("object-not-found", "no file at " + imageSource);
        if (slow) co_await QCoro::sleepFor(std::chrono::milliseconds(300));
        if (filesUnreachable) throw StorageException("network-request-failed", "Connection refused");
        co_return "http://files.test/" + imageSource;
    }
    // The fault is raised before the real write is called, so nothing is stored in that case;
    // otherwise the arguments pass on unchanged.
    QCoro::Task<void> createNewPostApi(QString adminName, QString content, QDateTime date, QString gymName,
                                       QString imageUrl) override {
        if (databaseUnreachable) throw FirestoreError(FirestoreError::Code::DeadlineExceeded, "no answer in time");
        co_await NewsFeedRepositoryImpl::createNewPostApi(adminName, content, date, gymName, imageUrl);
    }
    // The flags are static because the injector builds the repository and the tests never hold it.
    // They therefore outlive a test, and SetUp has to clear them.
    static void reset() { missing = slow = filesUnreachable = databaseUnreachable = false; }
    static inline bool missing = false, slow = false, filesUnreachable = false, databaseUnreachable = false;
};

// A services base address where nothing listens: the notification is lost, the post is not.
void notificationsTo(const QString& base) {
    // Replaces the whole settings object, not just this address: what the JSON does not name is no
    // longer taken from the earlier settings.
    DeploymentSettings::setInstance(DeploymentSettings::fromJson(QJsonObject{{"endpoints", QJsonObject{{"cloudFunctions", base}}}}));
}

}  // namespace

class NewsFeed : public GymPanelTest {
protected:
    void SetUp() override {
        GymPanelTest::SetUp();
        notificationsTo(QStringLiteral("http://127.0.0.1:9"));
        FakePictureRepository::reset();
        // The existing registration has to go first, so that looking up the interface yields the
        // fake. The factory is lazy and fetches the datasource when the repository is first asked
        // for.
        injector().unregister<NewsFeedRepository>();
        injector().registerLazySingleton<NewsFeedRepository>(
            [] { return std::make_shared<FakePictureRepository>(injector().get<NewsFeedDatasource>()); });
    }
    // Writing through the datasource skips the controller, so a failure reaches the test as an
    // exception rather than as false and a notice.
    NewsFeedDatasource& datasource() { return *injector().get<NewsFeedDatasource>(); }
    NewsFeedController& controller() { return controllers().find<NewsFeedController>(); }
    // Takes the post's date from the app's clock, so a test that fixes the clock also fixes the
    // stored date.
    void create(const QString& gym, const QString& content) {
        await(datasource().createNewPostApi("Ana Pop", content, clock::now(), gym, "http://img/ana"));
    }
};

TEST_F(NewsFeed, NewPostGoesFirstWithItsFourKeysAndTheClocksMoment) {
    // The 250 milliseconds are there to show how the moment is split into seconds and nanoseconds.
    clock::setFixed(QDateTime(kToday, QTime(9, 30, 15, 250)));
    storeArray("Alpha", "news", {post("older", 1)});
    create("Alpha", "Open on Sunday");

    const ValueArray news = stored("Alpha", "news");
    ASSERT_EQ(news.size(), 2u);
    const ValueMap& first = news[0].toMap();
    EXPECT_EQ(first.keys(), QStringList({"content", "date", "adminName", "imageUrl"}));
    EXPECT_EQ(first.find("content")->toString(), "Open on Sunday");
    const qint64 ms = QDateTime(kToday, QTime(9, 30, 15, 250)).toMSecsSinceEpoch();
    // The integer division drops the fraction, which must turn up in nanos instead: 250 ms are
    // 250,000,000 ns.
    EXPECT_EQ(first.find("date")->toTimestamp().seconds, ms / 1000);
    EXPECT_EQ(first.find("date")->toTimestamp().nanos, 250'000'000);
    EXPECT_EQ(first.find("adminName")->toString(), "Ana Pop");
    EXPECT_EQ(first.find("imageUrl")->toString(), "http://img/ana");
    EXPECT_EQ(contents(news), QStringList({"Open on Sunday", "older"}));
}

TEST_F(NewsFeed, NewPostDropsExactlyOneOldestPostBeyondTen) {
    // Pairs of posts stored before and after one create. Nine grow to ten, ten stay ten, and
    // twelve stay twelve: one post is dropped for the new one, and a longer list is not cut down
    // to ten.
    const std::vector<std::pair<int, std::size_t>> cases{{0, 1}, {9, 10}, {10, 10}, {12, 12}};
    for (const auto& [before, after] : cases) {
        ValueArray news;
        // Dates fall as the index rises, so the last post is the oldest both by date and by
        // position. With ten stored, p0 has second 100 and p9 has second 91.
        for (int i = 0; i < before; ++i) news.push_back(post(QString("p%1").arg(i), 100 - i));
        storeArray("Alpha", "news", news);
        create("Alpha", "new");
        const ValueArray now = stored("Alpha", "news");
        EXPECT_EQ(now.size(), after) << before << " stored";
        EXPECT_EQ(contents(now).first(), "new");
        // With ten stored, p9 must be gone and p8 still there, which shows that no second post was
        // dropped.
        if (before >= 10) {
            EXPECT_FALSE(contents(now).contains(QString("p%1").arg(before - 1))) << "the oldest goes";
            EXPECT_TRUE(contents(now).contains(QString("p%1").arg(before - 2)));
        }
    }
}

TEST_F(NewsFeed, PostsStartedTogetherAreAllKept) {
    // Each create reads the array in its own transaction: none overwrites another's post.
    std::vector<QCoro::Task<void>> creates;
    // The four tasks are created before any is awaited, so their transactions can overlap.
    for (int i = 0; i < 4; ++i)
        creates.push_back(datasource().createNewPostApi("Ana", QString("post %1").arg(i), clock::now(), "Alpha", "u"));
    await(whenAll(std::move(creates)));
    QStringList all = contents(stored("Alpha", "news"));
    // The order in which the transactions commit is not fixed, so the posts are compared as a
    // sorted list.
    all.sort();
    EXPECT_EQ(all, QStringList({"post 0", "post 1", "post 2", "post 3"}));
}

TEST_F(NewsFeed, EditChangesOnlyThePostOfThatDateAndContent) {
    // The first and last posts match in both date and content and both change. The second differs
    // in its date alone and the third in its content alone, so matching on one of the two would
    // alter too much.
    storeArray("Alpha", "news", {post("hours", 3), post("hours", 2), post("other", 3), post("hours", 3)});
    // The new text comes before the old one here, while removePostFromGym takes content, date and
    // then gym. The texts are both strings, so a swap would still compile.
    await(datasource().editPostFromGym("Alpha", "new hours", "hours", at(3)));
    const ValueArray news = stored("Alpha", "news");
    EXPECT_EQ(contents(news), QStringList({"new hours", "hours", "other", "new hours"}));
    EXPECT_EQ(news[0].toMap().find("adminName")->toString(), "Old") << "author and date stay";
    EXPECT_EQ(*news[0].toMap().find("date"), at(3));
}

TEST_F(NewsFeed, EditToEmptyTextIsStored) {
    storeArray("Alpha", "news", {post("hours", 3)});
    // An empty new text is a value like any other: the post stays in the array with empty content.
    await(datasource().editPostFromGym("Alpha", "", "hours", at(3)));
    EXPECT_EQ(contents(stored("Alpha", "news")), QStringList({""}));
}

TEST_F(NewsFeed, RemoveTakesEveryPostOfThatDateAndContentOnly) {
    storeArray("Alpha", "news", {post("a", 1), post("a", 1), post("a", 2), post("b", 1)});
    await(datasource().removePostFromGym("a", at(1), "Alpha"));
    const ValueArray news = stored("Alpha", "news");
    EXPECT_EQ(contents(news), QStringList({"a", "b"}));
    // Both posts "a" of second 1 are gone; the date shows that the one left is that of second 2.
    EXPECT_EQ(*news[0].toMap().find("date"), at(2));
}

TEST_F(NewsFeed, AnEditThatMatchesNoPostFailsAndWritesNothing) {
    // The post was edited or deleted from another console in the meantime.
    storeArray("Alpha", "news", {post("hours", 3), post("other", 2)});
    // Each half of the key exists, but in different posts: "hours" has second 3, and second 2
    // belongs to "other". No single post matches both, so the edit has to fail.
    EXPECT_THROW(await(datasource().editPostFromGym("Alpha", "new", "hours", at(2))), FirestoreError);
    // The controller turns the same kind of failure into false and a notice, so no exception
    // reaches its caller.
    EXPECT_FALSE(await(controller().editPostEvent("Alpha", "new", "gone", at(3))));
    EXPECT_EQ(noticeMessage(), "The post could not be edited. Please try again.");
    EXPECT_FALSE(controller().state().isSaving.value());
    EXPECT_EQ(contents(stored("Alpha", "news")), QStringList({"hours", "other"}));
}

TEST_F(NewsFeed, NoWriteCreatesAGymThatDoesNotExist) {
    // All three writes must fail on a missing gym; the check at the end makes sure that none of
    // them left a new document behind.
    EXPECT_THROW(create("Nowhere", "x"), FirestoreError);
    EXPECT_THROW(await(datasource().editPostFromGym("Nowhere", "y", "x", at(1))), FirestoreError);
    EXPECT_THROW(await(datasource().removePostFromGym("x", at(1), "Nowhere")), FirestoreError);
    EXPECT_FALSE(gymExists("Nowhere"));
}

TEST_F(NewsFeed, NewPostSendsOneTopicNotificationNamedAfterTheGym) {
    ServicesFixture services;
    // Points the notifications at the running services, in place of the dead address from SetUp.
    notificationsTo(services.base);
    // The quotes in the name and the line break in the content need escaping in JSON; both must
    // arrive unchanged.
    putGym("Gym \"Max\"");
    create("Gym \"Max\"", "Pool closed\ntoday");
    // The write does not wait for the notification to arrive, so the outbox is polled after create
    // has returned.
    ASSERT_TRUE(waitUntil([&] { return services.store->outbox().size() == 1; }));
    const services::OutboxEntry sent = services.store->outbox().first();
    EXPECT_EQ(sent.channel, "topic");
    EXPECT_EQ(sent.target, "Gym \"Max\"");
    EXPECT_EQ(sent.title.value_or(QString()), "Gym \"Max\"");
    EXPECT_EQ(sent.body, "Pool closed\ntoday");
}

TEST_F(NewsFeed, RestrictedAdministratorCanNeitherPostNorChange) {
    storeArray("Alpha", "news", {post("a", 1)});
    // Signing in again replaces the administrator. The post above was written straight to the
    // store, which the right does not affect.
    signInAs("Alpha", {.blockPostNews = true});
    EXPECT_FALSE(await(controller().addNewPostEvent("x", clock::now(), "Ana", "u", "Alpha")));
    EXPECT_FALSE(await(controller().editPostEvent("Alpha", "b", "a", at(1))));
    EXPECT_FALSE(await(controller().removePostEvent("a", at(1), "Alpha")));
    EXPECT_EQ(contents(stored("Alpha", "news")), QStringList({"a"}));
    EXPECT_FALSE(controller().state().isSaving.value());
    // Pins that some notice appears, not its wording.
    EXPECT_FALSE(noticeMessage().isEmpty());
}

TEST_F(NewsFeed, FailedWriteLowersTheSavingFlagAndTellsTheAdministrator) {
    EXPECT_FALSE(await(controller().addNewPostEvent("x", clock::now(), "Ana", "u", "Nowhere")));
    EXPECT_FALSE(controller().state().isSaving.value());
    EXPECT_EQ(noticeMessage(), "The post could not be published. Please try again.");
    // The same controller must be able to write again straight after a failure.
    EXPECT_TRUE(await(controller().addNewPostEvent("x", clock::now(), "Ana", "u", "Alpha")));
    EXPECT_EQ(contents(stored("Alpha", "news")), QStringList({"x"}));
}

// Each of the three writes on a store that fails it: one whose answer was lost may have been saved
// and says so, since posting again would show the post twice; one that never reached the store says
// that it cannot be reached; one that the store on this machine could not make says why in its words.
TEST_F(NewsFeed, AFailedWriteTellsWhetherItMayHaveBeenSaved) {
    const auto failing = std::make_shared<FailingCommits>(SqliteBackend::openInMemory());
    // This store starts out empty, so the gym has to be put into it again, and it must be the
    // default before that happens.
    Firestore::setDefault(failing);
    putGym("Alpha");
    // Title and message are joined by " / ", the form the toast is compared in below. A possible
    // save is titled as a warning, the other failures as errors.
    const QString maybeSaved =
        "Warning / The database did not confirm the change in time: it may have been saved. Check before making it again.";
    const QString unreachable = " The service cannot be reached. Check your connection and try again.";
    const auto failure = [](FirestoreError::Code code) { return FirestoreError(code, "the commit failed in the test"); };
    using Write = std::function<bool()>;
    const Write create = [&] { return await(controller().addNewPostEvent("new", clock::now(), "Ana", "u", "Alpha")); };
    // The old text and date match the post stored anew for each case, so edit and remove fail
    // because of the injected error and not for want of a match.
    const Write edit = [&] { return await(controller().editPostEvent("Alpha", "changed", "kept", at(1))); };
    const Write remove = [&] { return await(controller().removePostEvent("kept", at(1), "Alpha")); };
    const QString published = "Error / The post could not be published. ", edited = "Error / The post could not be edited. ",
                  deleted = "Error / The post could not be deleted. ";
    const struct {
        const char* name;
        // Refers to one of the three functions above, which have to outlive this table.
        const Write& write;
        FirestoreError error;
        // Whether the commit is saved although the caller is given the error, as when only the
        // answer is lost.
        bool landed;
        QString notice;
    } cases[] = {
        {"create, answer lost", create, failure(FirestoreError::Code::MaybeSaved), true, maybeSaved},
        {"edit, answer lost", edit, failure(FirestoreError::Code::MaybeSaved), true, maybeSaved},
        {"remove, answer lost", remove, failure(FirestoreError::Code::MaybeSaved), true, maybeSaved},
        {"create, store unreachable", create, failure(FirestoreError::Code::Unavailable), false,
         "Error / The post could not be published." + unreachable},
        {"edit, store unreachable", edit, failure(FirestoreError::Code::Unavailable), false,
         "Error / The post could not be edited." + unreachable},
        {"remove, store unreachable", remove, failure(FirestoreError::Code::Unavailable), false,
         "Error / The post could not be deleted." + unreachable},
        {"create, disk full", create, storeFaultError(StoreFault::diskFull), false,
         published + storeFaultWords(StoreFault::diskFull)},
        {"create, store read-only", create, storeFaultError(StoreFault::readOnly), false,
         published + storeFaultWords(StoreFault::readOnly)},
        {"create, store locked", create, storeFaultError(StoreFault::locked), false,
         published + storeFaultWords(StoreFault::locked)},
        {"edit, store locked", edit, storeFaultError(StoreFault::locked), false, edited + storeFaultWords(StoreFault::locked)},
        {"remove, disk full", remove, storeFaultError(StoreFault::diskFull), false,
         deleted + storeFaultWords(StoreFault::diskFull)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The post is stored through the same store, so a failure left from the last case would
        // hit this preparation too.
        failing->heal();
        storeArray("Alpha", "news", {post("kept", 1)});
        for (int i = 0; i < 20; ++i) {  // the last case's notice goes
            clock::advance(1000);
            settle();
        }
        failing->failWith(c.error, c.landed);
        EXPECT_FALSE(c.write());
        // Healed before anything is read back, so the checks below see the store as it is.
        failing->heal();
        EXPECT_FALSE(controller().state().isSaving.value());
        // Read from the toast itself, because noticeMessage leaves out the title that separates
        // the warning from the errors.
        auto* toast = qobject_cast<ToastWidget*>(CustomSnackBar::instance().toastService().current());
        ASSERT_NE(toast, nullptr);
        EXPECT_EQ(toast->title() + " / " + toast->message(), c.notice);
        // When the write did not land, the array must be exactly as it was prepared. In the
        // lost-answer cases the change may be there, so its content is not compared.
        if (!c.landed) {
            EXPECT_EQ(contents(stored("Alpha", "news")), QStringList({"kept"}));
        }
    }
}

// The panel as the dashboard shows it.
class NewsPanel : public NewsFeed {
protected:
    // The page shows the posts it is given, not those in the store, so a test that edits or
    // deletes has to store the same posts as well. The host owns the page, which is shown so that
    // it can take clicks.
    NewsPage* page(const QList<ValueMap>& news) {
        auto* p = new NewsPage({.news = news, .adminImageSource = "admins/admin-1/ana.png", .adminName = "Ana Pop", .gymName = "Alpha"},
                               host);
        p->resize(600, 700);
        p->show();
        return p;
    }
    // Gives null when no dialog is open or the topmost one is not the editor, so the tests also
    // use it to check that the same editor is still up.
    AddPostView* openEditor() {
        auto* frame = overlay->topModal() ? overlay->topModal()->findChild<AddPostView*>() : nullptr;
        return frame;
    }
    // Clears the old text first, then sends real key presses, so the form learns of the input as
    // it would from a user.
    void type(AddPostView* view, const QString& text) {
        auto* edit = view->findChild<QPlainTextEdit*>();
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // Returns while the write may still be running, so the tests wait for the editor to close or
    // for a notice.
    void press(AddPostView* view) { QTest::mouseClick(view->actionButton()->button(), Qt::LeftButton); }
};

TEST_F(NewsPanel, HeaderAndOptionsFollowTheNewsRight) {
    struct Case {
        std::optional<bool> blockPostNews;
        bool shown;
    };
    // An absent right counts as allowed: false and nullopt show the header and the options, and
    // only true hides them.
    for (const Case& c : {Case{false, true}, Case{std::nullopt, true}, Case{true, false}}) {
        signInAs("Alpha", {.blockPostNews = c.blockPostNews});
        NewsPage* p = page({post("a", 1), post("b", 2)});
        const auto entries = p->findChildren<NewsFeedEntry*>();
        ASSERT_EQ(entries.size(), 2);
        EXPECT_EQ(entries[0]->contentText(), "a");
        EXPECT_EQ(entries[0]->authorName(), "Old");
        EXPECT_EQ(p->findChild<SectionTitleWidget*>() != nullptr, c.shown);
        EXPECT_EQ(entries[0]->optionTitles(), c.shown ? QStringList({"Edit", "Delete"}) : QStringList());
        // Removed before the next round, so that one page at a time sits in the host.
        delete p;
    }
}

TEST_F(NewsPanel, EmptyFeedShowsHeaderAndTheEmptyText) {
    NewsPage* p = page({});
    EXPECT_NE(p->findChild<SectionTitleWidget*>(), nullptr);
    EXPECT_TRUE(p->findChildren<NewsFeedEntry*>().isEmpty());
    auto* empty = p->findChild<QLabel*>("newsEmpty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), "Currently you don't have news on your feed.\nPlease come back later.");
}

TEST_F(NewsPanel, CreatingPublishesWithThePictureLinkAndClosesTheEditor) {
    NewsPage* p = page({});
    QTest::mouseClick(p->findChild<SectionTitleWidget*>()->addButton(), Qt::LeftButton);
    AddPostView* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    press(editor);  // empty: refused by the required check
    settle();
    EXPECT_TRUE(stored("Alpha", "news").empty());
    // Becomes null when the editor is destroyed, which is how closing is detected; a plain pointer
    // would dangle.
    QPointer<AddPostView> alive(editor);
    type(editor, "Yoga at 7");
    press(editor);
    ASSERT_TRUE(closes(alive)) << "the editor closes once the post is written";
    const ValueArray news = stored("Alpha", "news");
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(news[0].toMap().find("content")->toString(), "Yoga at 7");
    // The stored link is the one the fake repository builds from the page's adminImageSource, not
    // the path itself.
    EXPECT_EQ(news[0].toMap().find("imageUrl")->toString(), "http://files.test/admins/admin-1/ana.png");
    EXPECT_EQ(news[0].toMap().find("adminName")->toString(), "Ana Pop");
}

TEST_F(NewsPanel, PostThatCannotBeWrittenKeepsTheEditorAndItsText) {
    NewsPage* p = page({});
    // No stored picture of the administrator.
    FakePictureRepository::missing = true;
    p->openNewPost();
    AddPostView* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    type(editor, "Yoga at 7");
    press(editor);
    ASSERT_TRUE(waitUntil([&] { return !noticeMessage().isEmpty(); }));
    EXPECT_EQ(noticeMessage(), "The post could not be published: your profile picture could not be found.");
    // The same object must still be on top: an editor closed and opened anew would have lost the
    // text.
    EXPECT_EQ(openEditor(), editor);
    EXPECT_EQ(editor->form()->value("post"), "Yoga at 7");
    EXPECT_TRUE(stored("Alpha", "news").empty());

    // A gym that is gone: the write fails, the text stays.
    FakePictureRepository::missing = false;
    signInAs("Nowhere");
    delete p;
    p = new NewsPage({.adminImageSource = "a.png", .adminName = "Ana", .gymName = "Nowhere"}, host);
    p->openNewPost();
    // The first editor was never closed, so this relies on the new one being the topmost dialog.
    editor = openEditor();
    type(editor, "Hello");
    press(editor);
    // The notice about the picture may still be on the screen, in which case the new one waits
    // behind it; either state shows that the failure was reported.
    ASSERT_TRUE(waitUntil([&] { return noticeMessage() == "The post could not be published. Please try again." ||
                                       CustomSnackBar::instance().toastService().waitingCount() > 0; }));
    settle();
    EXPECT_EQ(openEditor(), editor);
    EXPECT_EQ(editor->form()->value("post"), "Hello");
    EXPECT_FALSE(controller().state().isSaving.value());
    EXPECT_FALSE(gymExists("Nowhere"));
}

// The editor shows the indicator from the press on, and a failure for want of a connection says so.
TEST_F(NewsPanel, APendingPostShowsTheIndicatorAndAnUnreachableServiceIsNamed) {
    NewsPage* p = page({});
    const QString unreachable =
        "The post could not be published. The service cannot be reached. Check your connection and try again.";
    struct Case {
        const char* name;
        // A reference to the static flag itself, so that setting it in the loop switches on the
        // fault of that row. The reset at the start of each round clears the one before.
        bool& fault;
    } cases[] = {{"file storage", FakePictureRepository::filesUnreachable},
                 {"database", FakePictureRepository::databaseUnreachable}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePictureRepository::reset();
        // The delay keeps the post pending long enough for the flag and the indicator to be seen.
        // The file fault then strikes while the link is fetched, the database fault at the write
        // after it, and both must give the same notice.
        FakePictureRepository::slow = true;
        c.fault = true;
        p->openNewPost();
        AddPostView* editor = openEditor();
        ASSERT_NE(editor, nullptr);
        type(editor, "Yoga at 7");
        press(editor);
        auto* indicator = editor->findChild<LinearProgressIndicatorCustom*>();
        ASSERT_NE(indicator, nullptr);
        // No wait stands between the press and this check, so the flag has to be raised by then
        // and not when the write begins.
        EXPECT_TRUE(controller().state().isSaving.value()) << "pending while the picture's link is asked for";
        EXPECT_TRUE(waitUntil([&] { return indicator->isVisible(); })) << "the editor shows the indicator at once";
        ASSERT_TRUE(waitUntil([&] { return !noticeMessage().isEmpty(); }));
        EXPECT_EQ(noticeMessage(), unreachable);
        EXPECT_FALSE(controller().state().isSaving.value());
        EXPECT_EQ(openEditor(), editor);
        EXPECT_EQ(editor->form()->value("post"), "Yoga at 7");
        EXPECT_TRUE(stored("Alpha", "news").empty());
        // A failure leaves the editor open, so it is closed by hand before the next round opens
        // its own.
        overlay->closeContaining(editor);
        clock::advance(10000);  // the notice has gone
        // A notice still showing would satisfy the next round's wait before its own failure had
        // happened.
        waitUntil([&] { return noticeMessage().isEmpty(); });
    }
}

TEST_F(NewsPanel, EditFromTheCardChangesThatPostOnly) {
    // Both posts have the same text, so the date alone tells them apart; editing the wrong one
    // would show in the order of the contents.
    storeArray("Alpha", "news", {post("hours", 2), post("hours", 1)});
    NewsPage* p = page({post("hours", 2), post("hours", 1)});
    NewsFeedEntry* second = p->findChildren<NewsFeedEntry*>()[1];
    second->runOption("Edit");
    AddPostView* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->form()->value("post"), "hours");
    QPointer<AddPostView> alive(editor);
    // Typing nothing just clears the old text; the new text follows as key presses on the next
    // line.
    type(editor, "");
    QTest::keyClicks(editor->findChild<QPlainTextEdit*>(), "new hours");
    press(editor);
    ASSERT_TRUE(closes(alive));
    EXPECT_EQ(contents(stored("Alpha", "news")), QStringList({"hours", "new hours"}));
}

TEST_F(NewsPanel, DeleteAsksFirstAndRemovesOnContinue) {
    storeArray("Alpha", "news", {post("a", 2), post("b", 1)});
    NewsPage* p = page({post("a", 2), post("b", 1)});
    NewsFeedEntry* first = p->findChildren<NewsFeedEntry*>()[0];
    // Asking does not delete: the handle belongs to an open question, and the post goes only after
    // Continue. Cancel must close it and leave both posts stored.
    const OverlayHandle cancelled = first->confirmRemoval();
    ASSERT_TRUE(cancelled.isOpen());
    for (auto* b : cancelled.content()->findChildren<PalvoTextButton*>())
        if (b->button()->text() == "Cancel") QTest::mouseClick(b->button(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(cancelled.isOpen());
    EXPECT_EQ(stored("Alpha", "news").size(), 2u);

    // The cancelled question is closed, so a second one is opened for the same card.
    const OverlayHandle alert = first->confirmRemoval();
    for (auto* b : alert.content()->findChildren<PalvoTextButton*>())
        if (b->button()->text() == "Continue") QTest::mouseClick(b->button(), Qt::LeftButton);
    // The removal goes on after the click has returned, so the store is polled until one post is
    // left.
    ASSERT_TRUE(waitUntil([&] { return stored("Alpha", "news").size() == 1; }));
    EXPECT_FALSE(alert.isOpen());
    EXPECT_EQ(contents(stored("Alpha", "news")), QStringList({"b"}));
}
