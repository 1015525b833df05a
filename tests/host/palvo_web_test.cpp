// The program palvo_web itself, run as a process from a folder of its own whose data/app.so the test
// chooses: a stand-in application that reports what it was given, or a missing or broken library.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "host/engine_project.h"
#include "host/engine_window.h"
#include "tests/support/test_support.h"

namespace {

using palvo::test::buildDir;

struct Outcome {
    // Stays -1 when the program crashed, which no expected exit code matches.
    int exitCode = -1;
    QString out;
    QString err;
};

// Gives each test a temporary folder holding a copy of the program and an empty data folder. A
// test puts a library in place with installApplication, or leaves it out, and then calls run,
// which can be repeated on the same folder; what one run stored is still there for the next.
class PalvoWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(QFile::copy(buildDir() + "/palvo_web", program()));
        ASSERT_TRUE(QDir(folder_.path()).mkpath("data"));
    }

    QString program() const { return folder_.filePath("palvo_web"); }
    QString application() const { return folder_.filePath("data/app.so"); }

    // QFile::copy does not overwrite, so a test that installs a second library must remove the
    // first. The assertion leaves only this helper: the calling test is marked as failed but goes
    // on.
    void installApplication(const QString& library) const { ASSERT_TRUE(QFile::copy(library, application())); }

    // Starts the copied program and blocks until it ends, for at most 60 seconds, then collects
    // its exit code and both output streams. Without a second argument it uses the deployment
    // settings of the build folder.
    Outcome run(const QStringList& arguments, const QString& deployment = buildDir() + "/data/deployment.json") const {
        QProcess process;
        auto environment = QProcessEnvironment::systemEnvironment();
        // The copied program finds the platform libraries of the build folder.
        environment.insert("LD_LIBRARY_PATH", buildDir());
        environment.insert("PALVO_DEPLOYMENT", deployment);
        // Keeps the store inside the test's folder, where a test can look for it and where it goes
        // away with the folder.
        environment.insert("PALVO_DATA_DIR", folder_.filePath("store"));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", folder_.path());  // keeps Qt's warning of its absence off stderr
        process.setProcessEnvironment(environment);
        process.start(program(), arguments);
        // This is EXPECT rather than ASSERT because a fatal assertion needs a function that
        // returns void. It also fails when the program could not be started.
        EXPECT_TRUE(process.waitForFinished(60000)) << "palvo_web did not end";
        // exitCode() means nothing after a crash, so it is read only for a normal exit.
        return Outcome{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                   QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

    QTemporaryDir folder_;
};

TEST_F(PalvoWebTest, OpensTheWindowAndHandsTheArgumentsToTheApplicationAsGiven) {
    installApplication(buildDir() + "/tests/fixtures/palvo_fake_app.so");
    // Qt's own options among them: they belong to the application too.
    const Outcome result = run({"--first", "two words \xC8\x99", "-style", "fusion", ""});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Skipping empty parts drops the piece after the last newline. The empty argument is not lost
    // by this, because its line still reads "arg=".
    const QStringList lines = result.out.split('\n', Qt::SkipEmptyParts);
    const QStringList expected = {
        "title=Palvo Admin",
        "origin=10,10",
        "size=1280x720",
        "visible=1",  // shown before the application has drawn anything
        "argc=5",
        "arg=--first",
        "arg=two words \xC8\x99",
        "arg=-style",
        "arg=fusion",
        "arg=",
        "content=1280x720",  // the content area fills the window
    };
    EXPECT_EQ(lines, expected) << result.out.toStdString();
}

TEST_F(PalvoWebTest, AnExceptionFromAnEventHandlerIsReportedAndTheProgramGoesOn) {
    installApplication(buildDir() + "/tests/fixtures/palvo_fake_app.so");
    const Outcome result = run({"--throw-in-event"});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("a handler failed")) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains("content=1280x720")) << "the window's next event still ran";
}

TEST_F(PalvoWebTest, EndsWithCode1AndSaysWhyWhenTheApplicationLibraryIsMissingOrBroken) {
    struct Case {
        const char* name;
        QByteArray garbage;   // written as data/app.so; empty: none written
        QString library;      // copied as data/app.so instead, when set
        QString message;
    };
    const Case cases[] = {
        {"missing", {}, {}, "is missing"},
        {"not a library", "not a shared object\n", {}, "cannot be loaded"},
        {"a library without the entry point", {}, buildDir() + "/libpalvo_clock.so", "has no entry point palvo_app_main"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left behind. Without it the copy in the third case would
        // fail, since the second has already written a file of that name.
        QFile::remove(application());
        if (!c.garbage.isEmpty()) {
            QFile file(application());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The file object goes out of scope with this block, which flushes and closes it
            // before the program starts.
            file.write(c.garbage);
        }
        if (!c.library.isEmpty()) installApplication(c.library);

        const Outcome result = run({});
        EXPECT_EQ(result.exitCode, 1);
        // The message must open the error output and name the full path, so a warning printed
        // ahead of it fails the test as well.
        EXPECT_TRUE(result.err.startsWith("palvo_web: the application library " + application() + " " + c.message))
            << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty());
    }
}

TEST_F(PalvoWebTest, EndsWithCode1WhenTheDeploymentCannotBeServed) {
    installApplication(buildDir() + "/tests/fixtures/palvo_fake_app.so");
    const QString settings = folder_.filePath("cloud.json");
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A cloud deployment with no endpoints is refused while the plugins are registered, although a
    // working application library is installed.
    file.write(R"({"deployment": "cloud", "parameters": {}, "endpoints": {}})");
    file.close();

    const Outcome result = run({}, settings);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.startsWith("palvo_web: the native plugins cannot be registered: ")) << result.err.toStdString();
    EXPECT_TRUE(result.out.isEmpty()) << "the application never started";
}

// The same program runs either deployment: the settings file named at start chooses, with no rebuild.
TEST_F(PalvoWebTest, TheSettingsFileChoosesTheDeploymentAtRunTime) {
    installApplication(buildDir() + "/tests/fixtures/palvo_fake_app.so");
    const QString store = folder_.filePath("store");

    Outcome result = run({});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(store + "/firestore.sqlite")) << "the local deployment opened its store";
    // The store has to go before the second run; otherwise the final check would find the folder
    // left by the first.
    ASSERT_TRUE(QDir(store).removeRecursively());

    const QString settings = folder_.filePath("cloud.json");
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Unlike the refused settings in the test above, these name a database endpoint, and that is
    // enough for the program to start and end normally.
    file.write(R"({"deployment": "cloud", "endpoints": {"database": "127.0.0.1:9"}})");
    file.close();
    result = run({}, settings);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(store)) << "a cloud deployment keeps no local store";
}

TEST(EngineProjectTest, PointsIntoTheDataFolderAndResolvesAgainstTheProgramsFolder) {
    const auto project = palvo::host::MakeEngineProject("data", {"a", "b"});
    EXPECT_EQ(project.applicationLibrary, std::filesystem::path("data/app.so"));
    EXPECT_EQ(project.icuDataFile, std::filesystem::path("data/icudtl.dat"));
    // MakeEngineProject leaves the entry point empty; it fills in only the paths and the
    // arguments.
    EXPECT_EQ(project.entryPoint, "");
    EXPECT_EQ(project.entryPointArguments, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(palvo::host::ResolveAgainst("/opt/palvo", project.applicationLibrary),
              std::filesystem::path("/opt/palvo/data/app.so"));
    // An absolute path is kept as it is; only a relative one is joined to the program's folder.
    EXPECT_EQ(palvo::host::ResolveAgainst("/opt/palvo", "/srv/app.so"), std::filesystem::path("/srv/app.so"));
}

}  // namespace
