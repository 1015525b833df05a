/*
 * Shared helpers for request handlers: they turn values into JSON replies, check untrusted input
 * and compare secrets. Input that does not fit is thrown as HttpError carrying the caller's own
 * error body, so a handler can use the returned values without checking again.
 */
#include "services/local/http_exchange.h"

#include "platform/value/json_codec.h"

#include <sodium.h>

namespace palvo::services {

// The base class is built first, so the text for what() is taken before the body is moved away.
HttpError::HttpError(int status, Value body)
    : std::runtime_error(toDebugString(body).toStdString()), status_(status), body_(std::move(body)) {}

HttpReply jsonReply(const Value& body, int status) {
    return HttpReply{status, "application/json", toJson(body)};
}

bool nestingWithin(const QByteArray& json, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            // Skips the escaped character, so the quote in \" does not end the string and brackets
            // after it are not counted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With maxDepth 2, "[[1]]" passes and "[[[" fails at its third bracket.
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

ValueMap jsonObjectBody(const HttpRequest& request, const Value& onError) {
    // The parser and the values it builds grow with the nesting; refuse deep input before parsing.
    if (!nestingWithin(request.body, kMaxJsonNesting)) throw HttpError(400, onError);
    try {
        Value value = fromJson(request.body);
        // Valid JSON of another kind, such as [1], falls through to the same 400 as a parse
        // failure.
        if (value.isMap()) return value.toMap();
    } catch (const std::exception&) {
    }
    throw HttpError(400, onError);
}

std::optional<QString> optionalText(const ValueMap& map, const QString& key, const Value& onError) {
    const Value* value = map.find(key);
    if (!value || value->isNull()) return std::nullopt;
    if (!value->isString()) throw HttpError(400, onError);
    return value->toString();
}

bool secretMatches(const QByteArray& presented, const QByteArray& expected) {
    // Without this, an empty presented value would match a secret that was not set.
    if (expected.isEmpty()) return false;
    // Hashing first gives equal lengths, so the comparison time does not depend on the secret.
    unsigned char a[crypto_generichash_BYTES], b[crypto_generichash_BYTES];
    crypto_generichash(a, sizeof a, reinterpret_cast<const unsigned char*>(presented.constData()),
                       presented.size(), nullptr, 0);
    crypto_generichash(b, sizeof b, reinterpret_cast<const unsigned char*>(expected.constData()),
                       expected.size(), nullptr, 0);
    return sodium_memcmp(a, b, sizeof a) == 0;
}

}  // namespace palvo::services
