#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

#include <QCoroTask>

namespace palvo {

// What a download gave: the HTTP status (0 when no reply came) and the body.
struct ImageDownload {
    int status = 0;
    QByteArray body;
};

// Downloads one address with a cap on the body's size; a body over the cap gives status 0.
using ImageDownloader = std::function<QCoro::Task<ImageDownload>(QUrl url, qint64 maxBytes)>;

// The downloader over the network that the process-wide cache uses.
QCoro::Task<ImageDownload> downloadImage(QUrl url, qint64 maxBytes);

struct ImageCacheSettings {
    QString folder;                       // created with its parents when missing
    QString key = QStringLiteral("palvoImageCache");
    QString indexName = QStringLiteral("palvoImages");
    qint64 staleAfterSeconds = 30LL * 24 * 60 * 60;
    int maxFiles = 500;
    int maxConcurrentDownloads = 10;
    qint64 maxImageBytes = 10LL * 1024 * 1024;
};

// The disk cache behind the network images: one download per address at a time, at most a few
// downloads at once, files named by the SHA-256 of their address so an address never becomes a path.
class PalvoImageCacheManager : public QObject {
    Q_OBJECT
public:
    // Ages are read from the console's clock.
    PalvoImageCacheManager(ImageCacheSettings settings, ImageDownloader downloader);
    ~PalvoImageCacheManager() override;

    // The process-wide cache in the temporary folder (PALVO_DATA_DIR when set), created at first use.
    static PalvoImageCacheManager& instance();

    // The path of a fresh cached copy of the picture at `url`, downloading it when missing or stale;
    // empty when the address is not http(s), cannot be fetched, is too large or is not a picture.
    QCoro::Task<QString> getSingleFile(QString url);

    // Entries and files kept right now (for checks and the benchmark).
    int cachedCount() const { return static_cast<int>(index_.size()); }
    const ImageCacheSettings& settings() const { return settings_; }

    static QString fileNameFor(const QString& url);

private:
    struct Waiters;
    QCoro::Task<QString> download(QString url);
    QCoro::Task<void> acquireSlot();
    void releaseSlot();
    QString freshPath(const QString& url);
    void store(const QString& url, const QByteArray& body);
    void forget(const QString& name);
    void evict();
    void loadIndex();
    void saveIndex() const;
    QString indexPath() const;

    ImageCacheSettings settings_;
    ImageDownloader downloader_;
    QJsonObject index_;  // file name -> {url, stored (seconds since the epoch)}
    QHash<QString, std::shared_ptr<Waiters>> inFlight_;  // address -> callers waiting for its download
    int activeDownloads_ = 0;
    std::shared_ptr<Waiters> slotQueue_;
};

}  // namespace palvo
