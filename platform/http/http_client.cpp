/*
 * Sends GET and POST requests and turns a finished reply into one HttpResponse. get() and post()
 * build the request with request(), hand it to the manager and await finish(), which waits, reads
 * the reply out and tells transport failures from plain HTTP statuses. timeout_ is read when a
 * request is made, so a later change leaves running requests alone.
 */
#include "platform/http/http_client.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

#include <QCoroNetworkReply>

namespace palvo {

namespace {
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};
}  // namespace

QByteArray HttpResponse::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

HttpClient::HttpClient(std::chrono::milliseconds timeout) : timeout_(timeout) {
    setTimeout(timeout);
}

void HttpClient::setTimeout(std::chrono::milliseconds timeout) {
    // Zero would mean "no timeout" to Qt: a timeout is always set.
    timeout_ = timeout.count() > 0 ? timeout : kDefaultTimeout;
}

QNetworkRequest HttpClient::request(const QUrl& url, const HttpHeaders& headers) const {
    QNetworkRequest request(url);
    request.setTransferTimeout(static_cast<int>(timeout_.count()));
    // A name listed twice keeps the last value, since setRawHeader replaces an earlier one.
    for (const auto& [name, value] : headers) request.setRawHeader(name.toUtf8(), value.toUtf8());
    return request;
}

QCoro::Task<HttpResponse> HttpClient::get(QUrl url, HttpHeaders headers) {
    co_return co_await finish(manager_.get(request(url, headers)), timeout_);
}

QCoro::Task<HttpResponse> HttpClient::post(QUrl url, HttpHeaders headers, QByteArray body) {
    co_return co_await finish(manager_.post(request(url, headers), body), timeout_);
}

QCoro::Task<HttpResponse> HttpClient::finish(QNetworkReply* rawReply, std::chrono::milliseconds timeout) {
    std::unique_ptr<QNetworkReply, DeleteLater> reply(rawReply);
    // Shared: the reply outlives this frame until its deferred deletion.
    const auto sent = std::make_shared<bool>(false);
    QObject::connect(reply.get(), &QNetworkReply::requestSent, reply.get(), [sent] { *sent = true; });
    if (!reply->isFinished()) co_await qCoro(reply.get()).waitForFinished();

    HttpResponse response;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    response.status = status.isValid() ? status.toInt() : 0;
    // A status proves that the request went out even if the signal was not seen.
    response.requestSent = *sent || response.status != 0;
    response.body = reply->readAll();
    response.headers = reply->rawHeaderPairs();
    const auto error = reply->error();
    // Qt reports an error for a 404 too, but its status is not 0 and its code lies above
    // ContentAccessDenied, so both branches are skipped and networkError stays false. A connection
    // that breaks after a 200 takes the second branch.
    if (error != QNetworkReply::NoError && response.status == 0) {
        response.networkError = true;
        // Qt cancels the reply when the transfer timeout expires, so a cancelled one is worded as
        // a timeout.
        response.error = error == QNetworkReply::OperationCanceledError
                             ? QStringLiteral("no reply within %1 ms").arg(timeout.count())
                             : reply->errorString();
    } else if (error != QNetworkReply::NoError && error >= QNetworkReply::ConnectionRefusedError &&
               error < QNetworkReply::ContentAccessDenied) {
        // a status arrived but the transfer broke off afterwards
        response.networkError = true;
        response.error = reply->errorString();
    }
    co_return response;
}

}  // namespace palvo
