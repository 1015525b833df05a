#pragma once

// Another client of the database beside the console: the official Node client (node_client.mjs) on
// an emulator, driven one command at a time. Where it is not installed (`scripts/setup`),
// unavailableReason() says so.

#include "tests/support/test_support.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QProcess>
#include <QString>

namespace palvo::test {

class NodeClient {
public:
    // `emulatorHost` is "127.0.0.1:PORT".
    NodeClient(const QString& emulatorHost, const QString& project);
    ~NodeClient();

    QString unavailableReason() const { return reason_; }
    // Sends one command (see node_client.mjs) and returns its answer; an error answer or no answer
    // within `timeoutMs` throws std::runtime_error.
    QJsonValue ask(const QJsonArray& command, int timeoutMs = kStuckAfterMs);
    // ask() in two halves, so the caller's event loop can run while the command is under way.
    void send(const QJsonArray& command);
    QJsonValue answer(int timeoutMs = kStuckAfterMs);

private:
    QProcess process_;
    QString reason_;
};

}  // namespace palvo::test
