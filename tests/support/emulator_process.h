#pragma once

// An emulator that a test program runs beside itself: started in a session and process group of its
// own (the launchers run Java or Node as their children, and all of them stop together), ready once
// its port answers, stopped by the group's id. One that ends before it answers is given up at once,
// with the line of its own last words that names the error when its output goes to a file.

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <memory>

namespace palvo::test {

// A port on 127.0.0.1 that nothing listens on now, and that no other test program of this machine is
// given while this one runs.
quint16 freeLoopbackPort();
// One HTTP/1.1 request on 127.0.0.1 (a body is sent as JSON); the status line's code, 0 when unanswered.
int loopbackHttpStatus(quint16 port, const QByteArray& method, const QByteArray& path, int timeoutMs,
                       const QByteArray& jsonBody = {});

// The last lines of a log file: launchers and emulators say why they give up there.
QString tailOf(const QString& logFile);

class EmulatorProcess {
public:
    ~EmulatorProcess() { stop(); }

    // Starts `process` (program, arguments and output already set) and waits until GET / on `port`
    // answers 200. Returns why it is not running in one line, empty when it is; `name` goes into that
    // text, and so does the line of `logFile` (where the process writes its output) that names the
    // error when the process ends first.
    QString start(std::unique_ptr<QProcess> process, quint16 port, int answerWithinMs, const QString& name,
                  const QString& logFile = {});
    // The end of `logFile` when the process ended before it answered: the whole trace, for a failure.
    QString lastWords() const { return words_; }
    // Whether the process still runs (not stopped, and not ended by itself since it answered).
    bool alive();
    void stop();
    bool running() const { return pid_ > 0; }
    // Sends `signal` to the emulator and its children (SIGSTOP freezes it, SIGCONT wakes it).
    void signal(int signal);

private:
    std::unique_ptr<QProcess> process_;
    qint64 pid_ = 0;
    QString words_;
};

}  // namespace palvo::test
