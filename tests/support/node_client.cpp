/*
 * Talks to a Node child process over its standard streams: one compact JSON array per line goes
 * in, one JSON line comes back. The constructor sets up the environment, starts the child and
 * opens the project, or leaves a reason that makes every later send throw. Answers carry no id and
 * pair with commands by order alone, so each send needs its own answer call.
 */
#include "tests/support/node_client.h"

#include "tests/support/test_support.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace palvo::test {

NodeClient::NodeClient(const QString& emulatorHost, const QString& project) {
    const QString source = sourceDir();
    const QString modules = source + "/.tools/firestore-client";
    if (!QDir(modules + "/node_modules/@google-cloud/firestore").exists()) {
        reason_ = "the official Node client is not installed in " + modules + ": run scripts/setup";
        return;
    }
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("FIRESTORE_EMULATOR_HOST", emulatorHost);
    env.insert("PALVO_NODE_CLIENT_DIR", modules);
    // An emulator needs no credentials: no looking for a cloud machine's metadata server.
    env.insert("METADATA_SERVER_DETECTION", "none");
    process_.setProcessEnvironment(env);
    // Only standard error is passed through to the test's own; standard output stays readable here
    // for the answers.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start("node", {source + "/tests/support/node_client.mjs"});
    if (!process_.waitForStarted()) {
        reason_ = "node does not start: " + process_.errorString();
        return;
    }
    // Waits for the answer too, so an error from opening the project throws out of the
    // constructor.
    ask({"open", project});
}

NodeClient::~NodeClient() {
    // Also true when the client is not installed or node never started.
    if (process_.state() == QProcess::NotRunning) return;
    process_.write("[\"quit\"]\n");
    if (!process_.waitForFinished(5000)) process_.kill();
}

QJsonValue NodeClient::ask(const QJsonArray& command, int timeoutMs) {
    send(command);
    return answer(timeoutMs);
}

void NodeClient::send(const QJsonArray& command) {
    if (!reason_.isEmpty()) throw std::runtime_error(reason_.toStdString());
    process_.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + "\n");
    // Pushes the buffered command out now, as no event loop need be running.
    process_.waitForBytesWritten();
}

QJsonValue NodeClient::answer(int timeoutMs) {
    // The timeout applies to each wait for more output, not to the whole answer.
    while (!process_.canReadLine())
        if (!process_.waitForReadyRead(timeoutMs)) throw std::runtime_error("the Node client did not answer in time");
    // Wrapped, as a top-level scalar is no JSON document for Qt.
    const QJsonValue answer = QJsonDocument::fromJson("[" + process_.readLine() + "]").array().at(0);
    if (answer.isObject() && answer.toObject().contains("error"))
        throw std::runtime_error("the Node client: " + answer.toObject().value("error").toString().toStdString());
    return answer;
}

}  // namespace palvo::test
