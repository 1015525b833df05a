#pragma once

// Forwards TCP connections on loopback to a port, for what a real connection does and a test must
// force: hang(true) stops all forwarding while the connections stay open, as a database process that
// hangs (pings go unanswered too); an observer sees what the clients send.

#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <string_view>
#include <thread>

namespace palvo::test {

class LoopbackProxy {
public:
    // `observe` runs on the proxy's thread with each piece a client sent, and the client's connection.
    explicit LoopbackProxy(int targetPort, std::function<void(int connection, std::string_view bytes)> observe = {});
    ~LoopbackProxy();
    LoopbackProxy(const LoopbackProxy&) = delete;
    LoopbackProxy& operator=(const LoopbackProxy&) = delete;

    QString host() const;  // "127.0.0.1:port"
    void hang(bool hanging) { hanging_ = hanging; }

private:
    void run();
    void accept();

    int target_;
    std::function<void(int, std::string_view)> observe_;
    int listener_ = -1;
    int port_ = 0;
    std::map<int, int> peers_;  // both ways
    std::set<int> clients_;
    std::set<int> ended_;       // read to its end: not polled any more
    std::atomic<bool> hanging_ = false;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

}  // namespace palvo::test
