#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>
#include <QUrl>
#include <chrono>

#include <QCoroTask>

namespace palvo {

using HttpHeaders = QList<QPair<QString, QString>>;

// A reply as it came: any HTTP status is a reply, not an error. A transport failure (no connection,
// refused, timed out, TLS) sets networkError and error, with status 0 unless a status arrived.
// requestSent tells the failures apart for a write: one after the request went out leaves the
// server's outcome unknown, one before it means that nothing reached the server.
struct HttpResponse {
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;  // as they came
    QString error;
    bool networkError = false;
    bool requestSent = false;

    bool isSuccess() const { return !networkError && status >= 200 && status < 300; }
    QString text() const { return QString::fromUtf8(body); }
    // The first header of that name, whatever its case; empty when there is none.
    QByteArray header(const QByteArray& name) const;
};

// GET and POST over QNetworkAccessManager, on the UI thread. Every request has a transfer timeout
// (20 s unless set otherwise). The tasks never throw for HTTP or transport failures.
// The client must outlive its requests (keep it as a long-lived service).
class HttpClient {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{20'000};

    explicit HttpClient(std::chrono::milliseconds timeout = kDefaultTimeout);

    QCoro::Task<HttpResponse> get(QUrl url, HttpHeaders headers = {});
    QCoro::Task<HttpResponse> post(QUrl url, HttpHeaders headers, QByteArray body);

    void setTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds timeout() const { return timeout_; }

private:
    QNetworkRequest request(const QUrl& url, const HttpHeaders& headers) const;
    static QCoro::Task<HttpResponse> finish(QNetworkReply* reply, std::chrono::milliseconds timeout);

    QNetworkAccessManager manager_;
    std::chrono::milliseconds timeout_;
};

}  // namespace palvo
