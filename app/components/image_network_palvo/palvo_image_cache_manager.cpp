/*
 * Turns a web address into the path of a picture file on disk, fetching it when no fresh copy is
 * held. A request first looks in the index, then joins a download already running for the same
 * address, and only then starts one, which waits for a slot when too many are active. The bytes
 * must prove to be a picture before they are written and indexed, and everyone waiting gets the
 * same path, or an empty one on failure. The index lives in memory, is read at construction and is
 * written back after changes. Nothing is locked, so calls belong on one event-loop thread.
 */
#include "app/components/image_network_palvo/palvo_image_cache_manager.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>
#include <algorithm>
#include <coroutine>
#include <deque>

#include <QCoroNetworkReply>

#include "platform/clock/clock.h"

namespace palvo {

// Coroutines parked until someone hands them a result; they resume from the event loop, never
// inside the call that wakes them, so a waker's state is settled before they run.
struct PalvoImageCacheManager::Waiters {
    struct Entry {
        std::coroutine_handle<> handle;
        // Points at a variable of the parked coroutine, which stays alive while suspended; null
        // when only the wake-up matters, as in the slot queue.
        QString* result;
    };
    std::deque<Entry> parked;

    auto wait(QString* result) {
        struct Awaiter {
            Waiters& self;
            QString* result;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> h) { self.parked.push_back({h, result}); }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this, result};
    }

    void wakeOne(const QString& value = {}) {
        if (parked.empty()) return;
        Entry e = parked.front();
        parked.pop_front();
        resumeLater(e, value);
    }

    // Terminates because woken coroutines run later and so cannot park again during this loop.
    void wakeAll(const QString& value) {
        while (!parked.empty()) wakeOne(value);
    }

    static void resumeLater(Entry e, const QString& value) {
        if (e.result) *e.result = value;
        // The value is stored at once and only the resume is deferred. The handle is captured by
        // value because the entry is gone by the time the timer fires.
        QTimer::singleShot(0, QCoreApplication::instance(), [h = e.handle] { h.resume(); });
    }
};

namespace {

bool isWebAddress(const QUrl& url) {
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

// An empty variable counts as unset, so the key then becomes a folder under the system's temporary
// path.
QString defaultFolder(const QString& key) {
    const QString fromEnv = qEnvironmentVariable("PALVO_DATA_DIR");
    return QDir(fromEnv.isEmpty() ? QDir::tempPath() : fromEnv).filePath(key);
}

}  // namespace

QCoro::Task<ImageDownload> downloadImage(QUrl url, qint64 maxBytes) {
    // One manager serves all downloads and belongs to the application object, which must therefore
    // exist before the first call.
    static QNetworkAccessManager* manager = new QNetworkAccessManager(QCoreApplication::instance());
    QNetworkRequest request(url);
    request.setTransferTimeout(30000);
    // Redirects are followed, except from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager->get(request);
    // A body over the cap is abandoned as soon as it shows, not after it has filled the memory.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64 total) {
        // An announced length over the cap ends the transfer early; `received` catches bodies
        // whose length is unknown (total is -1). Aborting sets an error on the reply, so the
        // caller sees status 0.
        if (received > maxBytes || total > maxBytes) reply->abort();
    });
    co_await reply;
    // Deletion waits for the event loop, and nothing below suspends, so the reply can still be
    // read here.
    reply->deleteLater();
    ImageDownload result;
    // Qt reports HTTP failures such as 404 as errors too, so they also leave here with status 0
    // and no body.
    if (reply->error() != QNetworkReply::NoError) co_return result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    co_return result;
}

PalvoImageCacheManager::PalvoImageCacheManager(ImageCacheSettings settings, ImageDownloader downloader)
    : settings_(std::move(settings)),
      downloader_(std::move(downloader)),
      slotQueue_(std::make_shared<Waiters>()) {
    // The folder has to exist before the index is read or any file is written.
    QDir().mkpath(settings_.folder);
    loadIndex();
    // Entries that went stale since the last run, or exceed a lowered file limit, are dropped
    // before the first request.
    evict();
}

PalvoImageCacheManager::~PalvoImageCacheManager() = default;

PalvoImageCacheManager& PalvoImageCacheManager::instance() {
    static PalvoImageCacheManager* _instance = [] {
        ImageCacheSettings settings;
        settings.folder = defaultFolder(settings.key);
        return new PalvoImageCacheManager(settings, downloadImage);
    }();
    return *_instance;
}

// Gives 64 lowercase hex digits, the shape loadIndex demands of a key; change both together.
QString PalvoImageCacheManager::fileNameFor(const QString& url) {
    return QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QCoro::Task<QString> PalvoImageCacheManager::getSingleFile(QString url) {
    if (!isWebAddress(QUrl(url))) co_return QString();
    if (QString path = freshPath(url); !path.isEmpty()) co_return path;
    // No suspension lies between this lookup and the insert in download, so two callers cannot
    // both start the same address. The local pointer keeps the waiters alive after download drops
    // them from the map.
    if (auto shared = inFlight_.value(url)) {
        QString path;
        co_await shared->wait(&path);
        co_return path;
    }
    co_return co_await download(url);
}

QCoro::Task<QString> PalvoImageCacheManager::download(QString url) {
    auto waiters = std::make_shared<Waiters>();
    // Registered before waiting for a slot, so callers that come while this download is still
    // queued join it too.
    inFlight_.insert(url, waiters);
    co_await acquireSlot();
    const ImageDownload reply = co_await downloader_(QUrl(url), settings_.maxImageBytes);
    // The slot is passed on before the picture is checked and written, so disk work does not hold
    // up the next download.
    releaseSlot();

    QString path;
    QBuffer probe;
    probe.setData(reply.body);
    // The size is checked again because the downloader is supplied from outside. The format is
    // detected from the bytes, so an HTML page sent with status 200 is refused.
    const bool ok = reply.status >= 200 && reply.status < 300 && reply.body.size() <= settings_.maxImageBytes &&
                    probe.open(QIODevice::ReadOnly) && !QImageReader::imageFormat(&probe).isEmpty();
    if (ok) {
        store(url, reply.body);
        // Asking the index again, rather than assuming success, gives an empty path when the write
        // failed.
        path = freshPath(url);
    }
    inFlight_.remove(url);
    waiters->wakeAll(path);
    co_return path;
}

QCoro::Task<void> PalvoImageCacheManager::acquireSlot() {
    if (activeDownloads_ < settings_.maxConcurrentDownloads) {
        ++activeDownloads_;
        co_return;
    }
    // The slot is handed over by releaseSlot, so the count stays as it is.
    co_await slotQueue_->wait(nullptr);
}

// With a limit of 10, an eleventh caller parks while the count is 10. Releasing wakes it and
// leaves the count at 10, so a newcomer arriving before it resumes cannot take the same slot.
void PalvoImageCacheManager::releaseSlot() {
    if (slotQueue_->parked.empty())
        --activeDownloads_;
    else
        slotQueue_->wakeOne();
}

// More than a lookup: an entry that is stale or whose file has vanished is removed and the index
// saved, so the caller can simply download again.
QString PalvoImageCacheManager::freshPath(const QString& url) {
    const QString name = fileNameFor(url);
    const QJsonObject entry = index_.value(name).toObject();
    if (entry.isEmpty()) return {};
    const qint64 stored = entry.value(QStringLiteral("stored")).toInteger();
    const QString path = QDir(settings_.folder).filePath(name);
    // An age equal to the limit is already stale, as in evict; the default is 2,592,000 seconds.
    if (clock::now().toSecsSinceEpoch() - stored >= settings_.staleAfterSeconds || !QFile::exists(path)) {
        forget(name);
        saveIndex();
        return {};
    }
    return path;
}

void PalvoImageCacheManager::store(const QString& url, const QByteArray& body) {
    const QString name = fileNameFor(url);
    QSaveFile file(QDir(settings_.folder).filePath(name));
    // QSaveFile puts the file in place only on commit, so a failed write leaves no partial
    // picture, and the index gains an entry only once the file exists.
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size() || !file.commit()) return;
    index_.insert(name, QJsonObject{{QStringLiteral("url"), url},
                                    {QStringLiteral("stored"), clock::now().toSecsSinceEpoch()}});
    // This also saves the index, so the new entry reaches the disk here.
    evict();
}

void PalvoImageCacheManager::forget(const QString& name) {
    QFile::remove(QDir(settings_.folder).filePath(name));
    index_.remove(name);
}

// Stale entries go first; beyond the file limit the oldest stored ones follow.
void PalvoImageCacheManager::evict() {
    const qint64 now = clock::now().toSecsSinceEpoch();
    // Names are copied out first because forget changes the index while the loop below runs.
    std::vector<std::pair<qint64, QString>> byAge;
    for (auto it = index_.begin(); it != index_.end(); ++it)
        byAge.emplace_back(it.value().toObject().value(QStringLiteral("stored")).toInteger(), it.key());
    std::sort(byAge.begin(), byAge.end());
    qsizetype keep = static_cast<qsizetype>(byAge.size());
    for (const auto& [stored, name] : byAge) {
        // `keep` counts the entries still left. With 502 fresh entries and a limit of 500, the two
        // oldest go at 502 and 501, and the loop removes nothing more at 500.
        if (now - stored >= settings_.staleAfterSeconds || keep > settings_.maxFiles) {
            forget(name);
            --keep;
        }
    }
    saveIndex();
}

QString PalvoImageCacheManager::indexPath() const {
    return QDir(settings_.folder).filePath(settings_.indexName + QStringLiteral(".json"));
}

// A missing or unparsable file simply leaves the index empty.
void PalvoImageCacheManager::loadIndex() {
    QFile file(indexPath());
    if (!file.open(QIODevice::ReadOnly)) return;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    // Only names of our own making are trusted, so a damaged index cannot point outside the folder.
    const QJsonObject stored = doc.object();
    static const QRegularExpression hashName(QStringLiteral("^[0-9a-f]{64}$"));
    for (auto it = stored.begin(); it != stored.end(); ++it)
        if (hashName.match(it.key()).hasMatch() && it.value().isObject()) index_.insert(it.key(), it.value());
}

// If writing fails, the previous index file stays as it was.
void PalvoImageCacheManager::saveIndex() const {
    QSaveFile file(indexPath());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(index_).toJson(QJsonDocument::Compact));
        file.commit();
    }
}

}  // namespace palvo
