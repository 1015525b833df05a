// The real program, started the way a user starts it (offscreen), against the local deployment in a
// fresh data folder: first start → sign-in screen → demo login → dashboard; second start → straight to
// the dashboard; a wrong password stays on the sign-in screen. The refresh token lives in a real
// Secret Service, so every run happens inside one private D-Bus session with an unlocked keyring; the
// last run signs in with that keyring locked, its unlock prompt dismissed (no display to show it on).

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include "tests/support/private_keyring_session.h"
#include "tests/support/test_support.h"

namespace {

// Each run prints "=== <name> exit <code>" after the program's own output. A run ends when the program
// reaches its route (PALVO_EXIT_ON_ROUTE) or, for `until`, when it has printed the text given; the limit
// only ends a program that is stuck: a start, the demo's seeding and a password check take seconds on a
// loaded machine.
const char kScript[] = R"sh(
limit=180
run() { name=$1; shift; echo "=== $name start"; env "$@" timeout "$limit" "$PROGRAM" 2>&1; echo "=== $name exit $?"; }
until_said() {
  name=$1 text=$2; shift 2; out=$(mktemp)
  echo "=== $name start"
  env "$@" timeout "$limit" "$PROGRAM" >"$out" 2>&1 &
  pid=$!
  while kill -0 "$pid" 2>/dev/null && ! grep -q "$text" "$out"; do sleep 0.2; done
  kill "$pid" 2>/dev/null; wait "$pid"; code=$?
  cat "$out"; rm -f "$out"
  echo "=== $name exit $code"
}
run fresh PALVO_DATA_DIR="$DATA1" PALVO_EXIT_ON_ROUTE=/authentication
run login PALVO_DATA_DIR="$DATA1" PALVO_EXIT_ON_ROUTE=/dashboard PALVO_TEST_SIGN_IN="$LOGIN"
run restart PALVO_DATA_DIR="$DATA1" PALVO_EXIT_ON_ROUTE=/dashboard
until_said wrong "Error while login" PALVO_DATA_DIR="$DATA2" PALVO_EXIT_ON_ROUTE=/dashboard PALVO_TEST_SIGN_IN="$WRONG"
dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
  org.freedesktop.Secret.Service.Lock array:objpath:/org/freedesktop/secrets/collection/login >/dev/null
run locked PALVO_DATA_DIR="$DATA3" PALVO_EXIT_ON_ROUTE=/dashboard PALVO_TEST_SIGN_IN="$LOGIN"
exit 0
)sh";

// The output of one run, between its markers.
QString section(const QString& all, const QString& name) {
    const int start = all.indexOf("=== " + name + " start");
    const int end = all.indexOf("=== " + name + " exit", start);
    return start < 0 || end < 0 ? QString() : all.mid(start, end - start);
}
QStringList routes(const QString& run) {
    QStringList out;
    for (const QString& line : run.split('\n'))
        if (line.startsWith("route: ")) out << line.mid(7).trimmed();
    return out;
}

TEST(SignInEndToEnd, FreshStartSignInThenSilentSignInAndAWrongPassword) {
    const QString program = QDir(palvo::test::buildDir()).filePath("palvo_web");
    ASSERT_TRUE(QFile::exists(program)) << "build palvo_web first";
    QFile settingsFile(QDir(palvo::test::buildDir()).filePath("data/deployment.json"));
    ASSERT_TRUE(settingsFile.open(QIODevice::ReadOnly));
    const QJsonObject demo = QJsonDocument::fromJson(settingsFile.readAll()).object().value("demo").toObject();
    const QString email = demo.value("adminEmail").toString(), password = demo.value("adminPassword").toString();
    ASSERT_FALSE(email.isEmpty());

    palvo::test::PrivateKeyringSession keyring;
    const QDir home(keyring.home());
    for (const char* sub : {"d1", "d2", "d3"}) ASSERT_TRUE(home.mkdir(sub));
    QProcessEnvironment& env = keyring.environment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PALVO_PRINT_ROUTES", "1");
    env.insert("PROGRAM", program);
    env.insert("DATA1", home.filePath("d1"));
    env.insert("DATA2", home.filePath("d2"));
    env.insert("DATA3", home.filePath("d3"));
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("LOGIN", email + "\t" + password);
    env.insert("WRONG", email + "\t" + password + "-wrong");

    QProcess session;
    session.setProcessChannelMode(QProcess::MergedChannels);
    keyring.start(session, kScript);
    // The runs' own limits bound it: a run that is stuck ends after its limit.
    ASSERT_TRUE(session.waitForFinished(-1)) << "the runs did not finish";
    const QString all = QString::fromUtf8(session.readAll());
    ASSERT_EQ(session.exitCode(), 0) << all.toStdString();

    const QString fresh = section(all, "fresh");
    EXPECT_EQ(routes(fresh), QStringList({"/", "/authentication"})) << fresh.toStdString();
    EXPECT_TRUE(all.contains("=== fresh exit 0"));

    const QString login = section(all, "login");
    EXPECT_EQ(routes(login), QStringList({"/", "/authentication", "/dashboard"})) << login.toStdString();
    EXPECT_TRUE(all.contains("=== login exit 0"));

    const QString restart = section(all, "restart");
    EXPECT_EQ(routes(restart), QStringList({"/", "/dashboard"})) << restart.toStdString();
    EXPECT_TRUE(all.contains("=== restart exit 0"));

    // Each run that ended by itself closed cleanly: nothing the program made (the local services'
    // sockets and timers among them) is torn down after the application object.
    for (const char* run : {"fresh", "login", "restart"}) {
        const QString output = section(all, run);
        for (const char* warning : {"Timers cannot be stopped", "killTimer", "QSocketNotifier", "QCoreApplication"})
            EXPECT_FALSE(output.contains(warning)) << run << ": " << output.toStdString();
    }

    // The wrong password is refused: the program stays on the sign-in screen, and is stopped once it has
    // said so.
    const int wrongStart = all.indexOf("=== wrong start");
    ASSERT_GE(wrongStart, 0) << all.toStdString();
    const QString wrong = section(all, "wrong");
    EXPECT_EQ(routes(wrong), QStringList({"/", "/authentication"})) << wrong.toStdString();
    EXPECT_TRUE(wrong.contains("Error while login")) << wrong.toStdString();
    EXPECT_FALSE(wrong.contains(password + "-wrong")) << "the password reached the output";

    // A locked keyring keeps nothing, and the sign-in holds for this run all the same.
    const QString locked = section(all, "locked");
    EXPECT_EQ(routes(locked), QStringList({"/", "/authentication", "/dashboard"})) << locked.toStdString();
    EXPECT_TRUE(locked.contains("The sign-in cannot be remembered: the desktop's keyring is locked"))
        << locked.toStdString();
    EXPECT_TRUE(all.contains("=== locked exit 0"));
}

}  // namespace
