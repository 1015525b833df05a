#pragma once

#include "services/local/cloud_functions.h"
#include "services/local/http_exchange.h"
#include "services/local/http_server.h"
#include "services/local/service_config.h"
#include "services/local/service_store.h"
#include "services/local/sign_in_tickets.h"

#include <QThreadPool>
#include <deque>
#include <functional>
#include <optional>

namespace palvo::services {

// The stand-ins for the outside HTTPS services, on 127.0.0.1 only: cloud functions, the configuration
// file, the identity service and file hosting. Every request gets a JSON answer; nothing a client sends
// can stop the server. Password checks run on a small pool of their own, so that a flood of sign-ins
// does not hold the other endpoints, with a bound on the checks waiting for it. Lives on one thread:
// the one that creates it, which must run an event loop; the store it is given must belong to that
// thread.
class LocalServices : public HttpServer {
public:
    LocalServices(ServiceConfig config, ServiceStore& store, QObject* parent = nullptr);
    ~LocalServices() override;

    // Listens on the port, or on a free one when it is 0 or taken; returns the port. Throws when no
    // port can be had.
    quint16 start(quint16 port = 0);
    // Listens on exactly this port, as the addresses in a cloud deployment's settings name it; throws
    // when it is taken.
    quint16 startExactly(quint16 port);
    QString baseUrl() const;  // "http://127.0.0.1:PORT"

    // One request, answered without the network and at once (a sign-in checks its password on the
    // calling thread); the server's own path goes through here too, except for sign-ins.
    HttpReply handle(const HttpRequest& request);

    // Password checks waiting or running at most, and how many there are. A sign-in beyond is refused
    // from its head with 503, Retry-After and a ticket (the cookie below); when it comes back with the
    // ticket as asked, it takes the place of the latest sign-in that came without one and is checked
    // before all of those.
    int passwordCheckLimit() const;
    int pendingPasswordChecks() const { return running_ + int(byTicket_.size() + byArrival_.size()); }
    static constexpr char kTicketCookie[] = "sign-in-ticket";

    // Extra routes (such as the member list and payment update, which need the document store).
    using Handler = std::function<HttpReply(const HttpRequest&)>;
    void addRoute(const QByteArray& method, const QString& path, Handler handler);

protected:
    void dispatch(const HttpRequest& request, Respond respond) override;
    std::optional<HttpReply> screen(const HttpRequest& head) override;
    // Runs on a thread of the check pool.
    virtual bool checkPassword(const SignInAttempt& attempt) const { return passwordMatches(attempt); }

private:
    struct PendingCheck {
        HttpRequest request;
        SignInAttempt attempt;
        Respond respond;
    };
    HttpReply route(const HttpRequest& request);
    void signIn(const HttpRequest& request, Respond respond);
    bool hasRoomFor(const QByteArray& ticket);
    HttpReply tooManySignIns();
    void startChecks();
    void finishCheck(const PendingCheck& check, bool matches);
    ServiceConfig config_;
    ServiceStore& store_;
    struct Route {
        QByteArray method;
        QString path;
        Handler handler;
    };
    QList<Route> routes_;
    QThreadPool passwordChecks_;
    // Sign-ins waiting for a thread: those that came back with a due ticket go first.
    std::deque<PendingCheck> byTicket_, byArrival_;
    int running_ = 0;
    SignInTickets tickets_;
};

}  // namespace palvo::services
