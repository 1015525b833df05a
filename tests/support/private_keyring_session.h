#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

namespace palvo::test {

// Runs programs inside a D-Bus session of their own with an unlocked Secret Service keyring, in a
// temporary home, so credential tests never touch the user's keyring.
class PrivateKeyringSession {
public:
    PrivateKeyringSession();

    QString home() const { return home_.path(); }
    // HOME and the XDG folders point into the temporary home; no session bus is inherited.
    QProcessEnvironment& environment() { return environment_; }

    // Starts `sh -c <script>` under dbus-run-session once the keyring owns the Secret Service name;
    // `args` become the script's $0, $1, ... The script exits 90 when the keyring does not start and
    // 91 when it never answers.
    void start(QProcess& process, const QString& script, const QStringList& args = {});

    // Runs this program again, with its arguments, inside a private session whose environment has
    // `flag` set; returns its exit code. The program calls it when `flag` is not set.
    static int runProgramInside(const QString& flag, int argc, char** argv);

private:
    QTemporaryDir home_;
    QProcessEnvironment environment_;
};

}  // namespace palvo::test
