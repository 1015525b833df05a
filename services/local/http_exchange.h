#pragma once

#include "platform/value/value.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrlQuery>
#include <stdexcept>

namespace palvo::services {

// One request as the handlers see it: header names are lower case, the path stays percent-encoded.
struct HttpRequest {
    QByteArray method;
    QString path;
    QUrlQuery query;
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
};

struct HttpReply {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;  // beyond those the server writes itself
};

// Raised by a handler for input it refuses; the server turns it into a JSON reply with the status.
// The body is the reply's JSON, so that each service keeps the error shape its clients read.
class HttpError : public std::runtime_error {
public:
    HttpError(int status, Value body);
    int status() const { return status_; }
    const Value& body() const { return body_; }

private:
    int status_;
    Value body_;
};

HttpReply jsonReply(const Value& body, int status = 200);

// Deepest nesting of arrays and objects a request body may have.
inline constexpr int kMaxJsonNesting = 400;
// True when no array or object in the JSON text lies deeper than maxDepth (a scan, no parsing).
bool nestingWithin(const QByteArray& json, int maxDepth);

// The body as a JSON object; anything else, or one nested deeper than kMaxJsonNesting, is refused
// with `onError` (400).
ValueMap jsonObjectBody(const HttpRequest& request, const Value& onError);

// Optional text member: absent or null give an empty optional; another kind is refused with `onError`.
std::optional<QString> optionalText(const ValueMap& map, const QString& key, const Value& onError);

// Compares a presented secret with the expected one in constant time; an empty expected secret
// matches nothing.
bool secretMatches(const QByteArray& presented, const QByteArray& expected);

}  // namespace palvo::services
