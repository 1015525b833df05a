/*
 * Builds a throwaway home with its own XDG folders and starts scripts in it under a new session
 * bus, with the keyring set-up placed ahead of the caller's script in the same shell. A program
 * can also relaunch itself inside such a session through runProgramInside, which passes on its
 * arguments and returns the child's exit code. The home is a temporary folder owned by the session
 * object, so that object must outlive whatever it started.
 */
#include "tests/support/private_keyring_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace palvo::test {

namespace {

// The keyring daemon reads its unlock password from standard input; the script goes on once the
// daemon owns the Secret Service name, so D-Bus never activates a second, locked one.
const char kStartKeyring[] = R"sh(
echo palvo-keyring-password | gnome-keyring-daemon --daemonize --unlock --components=secrets >/dev/null || exit 90
i=0; until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets | grep -q true; do
  i=$((i+1)); [ $i -gt 100 ] && exit 91; sleep 0.1; done
)sh";

}  // namespace

PrivateKeyringSession::PrivateKeyringSession() : environment_(QProcessEnvironment::systemEnvironment()) {
    const QDir home(home_.path());
    for (const char* sub : {"data", "config", "cache", "runtime"}) home.mkdir(sub);
    // The XDG rules want the runtime folder open to its owner only.
    QFile::setPermissions(home.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment_.insert("HOME", home.path());
    environment_.insert("XDG_DATA_HOME", home.filePath("data"));
    environment_.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment_.insert("XDG_CACHE_HOME", home.filePath("cache"));
    environment_.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    // Without this, programs could still reach the user's own bus.
    environment_.remove("DBUS_SESSION_BUS_ADDRESS");
}

void PrivateKeyringSession::start(QProcess& process, const QString& script, const QStringList& args) {
    process.setProcessEnvironment(environment_);
    process.start("dbus-run-session", QStringList{"--", "sh", "-c", QString(kStartKeyring) + script} + args);
}

int PrivateKeyringSession::runProgramInside(const QString& flag, int argc, char** argv) {
    PrivateKeyringSession session;
    // Tells the relaunched program that it is already inside, so it does not launch itself again.
    session.environment().insert(flag, "1");
    // The path comes first to become the script's $0; the loop therefore skips argv[0].
    QStringList args{QCoreApplication::applicationFilePath()};
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // exec replaces the shell with the program, whose exit code thus becomes the child's.
    session.start(child, "exec \"$0\" \"$@\"\n", args);
    child.waitForFinished(-1);
    return child.exitCode();
}

}  // namespace palvo::test
