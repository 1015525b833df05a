#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>

namespace palvo::services {

// Places in line for sign-ins turned away while the password checks are full. A client that comes
// back when its ticket is due goes before those that did not wait: a flood that reconnects at once
// cannot keep a client that waits as asked from ever being checked. Tickets are signed, not stored,
// so that handing one to every refused request costs nothing; each is taken once.
class SignInTickets {
public:
    static constexpr int kDueAfterSeconds = 1;  // as the refusal's Retry-After says
    static constexpr int kValidSeconds = 30;    // after it is due: room for a slow client

    SignInTickets();
    QByteArray issue();
    // Whether the ticket is this server's, due and not yet taken.
    bool due(const QByteArray& ticket) const;
    // Takes the ticket when it is due; false when it is not (then nothing changes).
    bool take(const QByteArray& ticket);

private:
    QByteArray read(const QByteArray& ticket, qint64& expires) const;
    unsigned char key_[32];
    QElapsedTimer clock_;
    QHash<QByteArray, qint64> taken_;  // until they expire
    int takenSincePurge_ = 0;
};

}  // namespace palvo::services
