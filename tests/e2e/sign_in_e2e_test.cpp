// The real program, started the way a user starts it (offscreen), against the local deployment in a
// fresh data folder: first start → sign-in screen → demo login → dashboard; second start → straight to
// the dashboard; a wrong password stays on the sign-in screen. The refresh token lives in a real
// Secret Service, so every run happens inside one private D-Bus session with an unlocked keyring.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {

// Each run prints "=== <name> exit <code>" after the program's own output.
const char kScript[] = R"sh(
echo palvo-keyring-password | gnome-keyring-daemon --daemonize --unlock --components=secrets >/dev/null || exit 90
i=0; until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets | grep -q true; do
  i=$((i+1)); [ $i -gt 100 ] && exit 91; sleep 0.1; done
run() { name=$1; limit=$2; shift 2; echo "=== $name start"; env "$@" timeout "$limit" "$PROGRAM" 2>&1; echo "=== $name exit $?"; }
run fresh 40 PALVO_DATA_DIR="$DATA1" PALVO_EXIT_ON_ROUTE=/authentication
run login 40 PALVO_DATA_DIR="$DATA1" PALVO_EXIT_ON_ROUTE=/dashboard PALVO_TEST_SIGN_IN="$LOGIN"
run restart 40 PALVO_DATA_DIR="$DATA1" PALVO_EXIT_ON_ROUTE=/dashboard
run wrong 8 PALVO_DATA_DIR="$DATA2" PALVO_EXIT_ON_ROUTE=/dashboard PALVO_TEST_SIGN_IN="$WRONG"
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

    QTemporaryDir home;
    for (const char* sub : {"data", "config", "cache", "runtime", "d1", "d2"}) ASSERT_TRUE(QDir(home.path()).mkdir(sub));
    QFile::setPermissions(home.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PALVO_PRINT_ROUTES", "1");
    env.insert("PROGRAM", program);
    env.insert("DATA1", home.filePath("d1"));
    env.insert("DATA2", home.filePath("d2"));
    env.insert("LOGIN", email + "\t" + password);
    env.insert("WRONG", email + "\t" + password + "-wrong");

    QProcess session;
    session.setProcessEnvironment(env);
    session.setProcessChannelMode(QProcess::MergedChannels);
    session.start("dbus-run-session", {"--", "sh", "-c", kScript});
    ASSERT_TRUE(session.waitForFinished(180000)) << "the runs did not finish";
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

    // The wrong password is refused: the program stays on the sign-in screen until it is stopped (after 8 s).
    const int wrongStart = all.indexOf("=== wrong start");
    ASSERT_GE(wrongStart, 0) << all.toStdString();
    const QString wrong = section(all, "wrong");
    EXPECT_EQ(routes(wrong), QStringList({"/", "/authentication"})) << wrong.toStdString();
    EXPECT_TRUE(wrong.contains("Error while login")) << wrong.toStdString();
    EXPECT_FALSE(wrong.contains(password + "-wrong")) << "the password reached the output";
}

}  // namespace
