/*
 * Relays TCP connections from a loopback port to a target port and shows the client's bytes to a
 * callback. One thread runs a poll loop that accepts, reads from either side and sends to the
 * other, so observe_ runs on that thread. peers_ holds each connection in both directions.
 */
#include "tests/platform/firestore/cloud/loopback_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace palvo::test {
namespace {

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(std::uint16_t(port));
    return address;
}

}  // namespace

LoopbackProxy::LoopbackProxy(int targetPort, std::function<void(int, std::string_view)> observe)
    : target_(targetPort), observe_(std::move(observe)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 16);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
}

LoopbackProxy::~LoopbackProxy() {
    // The thread must end before the sockets are closed, since run() uses them. As peers_ has both
    // ends as keys, each is closed once.
    stop_ = true;
    thread_.join();
    for (const auto& [fd, peer] : peers_) ::close(fd);
    ::close(listener_);
}

QString LoopbackProxy::host() const { return QString("127.0.0.1:%1").arg(port_); }

void LoopbackProxy::run() {
    while (!stop_) {
        std::vector<pollfd> polls{{listener_, POLLIN, 0}};
        // While hanging_ is set the sockets stay open but unread; new connections are still
        // accepted.
        if (!hanging_) {
            for (const auto& [fd, peer] : peers_) {
                if (!ended_.count(fd)) polls.push_back({fd, POLLIN, 0});
            }
        }
        // The 20 ms limit lets the loop notice stop_ and hanging_ when no traffic comes.
        if (::poll(polls.data(), polls.size(), 20) <= 0) continue;
        if (polls[0].revents & POLLIN) accept();
        for (std::size_t i = 1; i < polls.size(); ++i) {
            if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const int fd = polls[i].fd;
            char buffer[65536];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            const int peer = peers_[fd];
            if (n <= 0) {
                ::shutdown(peer, SHUT_WR);
                // The end of one direction is passed on while the other can still flow. Without
                // ended_, poll would report this socket ready on every pass.
                ended_.insert(fd);
                continue;
            }
            ::send(peer, buffer, std::size_t(n), MSG_NOSIGNAL);
            if (observe_ && clients_.count(fd)) observe_(fd, std::string_view(buffer, std::size_t(n)));
        }
    }
}

void LoopbackProxy::accept() {
    const int client = ::accept(listener_, nullptr, nullptr);
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(target_);
    ::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    peers_[client] = server;
    peers_[server] = client;
    clients_.insert(client);
}

}  // namespace palvo::test
