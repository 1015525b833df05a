/*
 * Runs the image cache against a loopback HTTP server or a fake downloader and checks what it
 * keeps, refuses, evicts and fetches again. Each test sets up a Fixture with a temporary folder
 * and a clock that moves only on request, adjusts the settings, and only then makes the cache. A
 * request goes through get(), which blocks until the path of the stored file, or an empty string,
 * is known. The tests then compare that path, the files on disk and the server's hit counts.
 */
#include "app/components/image_network_palvo/palvo_image_cache_manager.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <QCoroTimer>

#include "platform/clock/clock.h"

#include "tests/support/test_support.h"

using namespace palvo;

namespace {

// A real encoded picture, since the cache turns down bodies that are not one. The buffer has to be
// open for writing before save() can use it.
QByteArray pngBytes() {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// A loopback HTTP server that answers GET /<path> from a table and counts requests per path.
class LoopbackServer {
public:
    LoopbackServer() {
        // Port 0 lets the system pick a free port, so parallel runs don't collide; url() reads the
        // chosen port back.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    // The second word of the request line is the path: "GET /a.png HTTP/1.1" gives
                    // "/a.png".
                    const QByteArray path = request.split(' ').value(1);
                    ++hits[path];
                    const auto found = bodies.constFind(path);
                    const QByteArray body = found == bodies.cend() ? QByteArray("missing") : *found;
                    const QByteArray status = found == bodies.cend() ? "404 Not Found" : "200 OK";
                    socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body);
                    // Closes only after the pending bytes are written, so the answer is not cut
                    // short. The disconnected signal then deletes the socket.
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    // Call it while the server is listening: after close() the port reads 0, so a test that goes
    // offline has to build its addresses beforehand.
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    void close() { server_.close(); }

    QHash<QByteArray, QByteArray> bodies;
    QHash<QByteArray, int> hits;

private:
    QTcpServer server_;
};

// The clock stands still unless a test moves it; downloads still run on the real event loop.
struct Fixture {
    // Removes the folder and the cached files when the fixture goes. The cache lives in a
    // subfolder, so other files a test puts in dir are not counted as pictures.
    QTemporaryDir dir;
    ImageCacheSettings settings;

    Fixture() {
        settings.folder = dir.filePath(QStringLiteral("palvoImageCache"));
        clock::setClock(std::make_shared<StillClock>());
    }
    ~Fixture() { clock::setClock(nullptr); }
    // Passes the settings as they stand at the call, so a test sets its limits before it makes the
    // cache.
    std::unique_ptr<PalvoImageCacheManager> make(ImageDownloader downloader = downloadImage) {
        return std::make_unique<PalvoImageCacheManager>(settings, downloader);
    }
    void advanceSecs(qint64 secs) { StillClock::at = StillClock::at.addSecs(secs); }

    struct StillClock : Clock {
        // Static, so time moved by one test is still moved in the next. Tests should therefore
        // advance it by an amount and not count on a fixed date.
        static inline QDateTime at = QDateTime::fromSecsSinceEpoch(1'700'000'000);
        QDateTime now() const override { return at; }
    };
};

QString get(PalvoImageCacheManager& cache, const QString& url) { return test::await(cache.getSingleFile(url)); }

}  // namespace

TEST(PalvoImageCacheManager, KeepsAPictureThirtyDaysUnderItsHashedNameAndSurvivesARestart) {
    LoopbackServer server;
    server.bodies["/a.png"] = pngBytes();
    Fixture f;
    auto cache = f.make();

    const QString url = server.url("/a.png");
    const QString path = get(*cache, url);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(path).fileName(), PalvoImageCacheManager::fileNameFor(url));
    EXPECT_EQ(QFileInfo(path).fileName().size(), 64);
    EXPECT_TRUE(QFile::exists(QDir(f.settings.folder).filePath("palvoImages.json")));

    // Offline, a copy younger than 30 days is still served, also by a new cache over the same folder.
    server.close();
    // 30 days are 2,592,000 seconds. This stops one second short, and the single second added
    // further down lands exactly on the limit, where the copy already counts as stale.
    f.advanceSecs(30LL * 24 * 3600 - 1);
    // The new cache is built before the assignment destroys the old one, so it has to find the
    // picture through what is already on disk.
    cache = f.make();
    EXPECT_EQ(get(*cache, url), path);
    EXPECT_EQ(server.hits["/a.png"], 1);

    // At 30 days the copy is stale: it is dropped and, the network being gone, nothing is shown.
    f.advanceSecs(1);
    EXPECT_TRUE(get(*cache, url).isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(cache->cachedCount(), 0);
}

TEST(PalvoImageCacheManager, FetchesAStaleCopyAgain) {
    LoopbackServer server;
    server.bodies["/a.png"] = pngBytes();
    Fixture f;
    auto cache = f.make();
    get(*cache, server.url("/a.png"));
    // Here the server is still up, so the stale copy is replaced by a second download instead of
    // giving an empty path.
    f.advanceSecs(31LL * 24 * 3600);
    EXPECT_FALSE(get(*cache, server.url("/a.png")).isEmpty());
    EXPECT_EQ(server.hits["/a.png"], 2);
}

TEST(PalvoImageCacheManager, EvictsTheOldestBeyondTheFileLimit) {
    LoopbackServer server;
    Fixture f;
    f.settings.maxFiles = 3;
    auto cache = f.make();
    QStringList paths;
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = "/" + QByteArray::number(i) + ".png";
        server.bodies[name] = pngBytes();
        paths << get(*cache, server.url(QString::fromLatin1(name)));
        // Gives each picture its own time. With the clock standing still all four would be equally
        // old, and which one is the oldest would be undefined.
        f.advanceSecs(60);
    }
    EXPECT_EQ(cache->cachedCount(), 3);
    // Four pictures against a limit of three: number 0 goes, numbers 1 to 3 stay.
    EXPECT_FALSE(QFile::exists(paths[0]));
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(QFile::exists(paths[i])) << i;
    EXPECT_EQ(QDir(f.settings.folder).entryList(QDir::Files).size(), 4);  // three pictures and the index
}

TEST(PalvoImageCacheManager, RefusesWhatIsNotAWebPicture) {
    LoopbackServer server;
    server.bodies["/text"] = "just text";
    // Begins with a whole PNG, so what sets it apart is its size: more than 4096 bytes against a
    // limit of 2048.
    server.bodies["/big.png"] = pngBytes() + QByteArray(4096, 'x');
    Fixture f;
    f.settings.maxImageBytes = 2048;
    auto cache = f.make();
    QFile local(f.dir.filePath("local.png"));
    local.open(QIODevice::WriteOnly);
    local.write(pngBytes());
    local.close();

    // In order: no address, two schemes other than http, an address without a host, a 404, a body
    // that is not a picture, and one that is too large.
    const QStringList refused{QString(), "file://" + local.fileName(), "ftp://127.0.0.1/a.png", "http:///a.png",
                              server.url("/missing.png"), server.url("/text"), server.url("/big.png")};
    for (const QString& url : refused) EXPECT_TRUE(get(*cache, url).isEmpty()) << url.toStdString();
    EXPECT_EQ(cache->cachedCount(), 0);
}

TEST(PalvoImageCacheManager, SharesOneDownloadPerAddressAndLimitsDownloadsAtOnce) {
    Fixture f;
    f.settings.maxConcurrentDownloads = 2;
    int active = 0, mostActive = 0;
    QHash<QString, int> calls;
    auto slowDownloader = [&](QUrl url, qint64) -> QCoro::Task<ImageDownload> {
        ++calls[url.toString()];
        // Counted before the wait and taken back after it, so active is the number of downloads
        // under way and mostActive keeps the peak.
        mostActive = std::max(mostActive, ++active);
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(20);
        // The pause keeps each download open for about 20 ms, long enough for the others to
        // overlap with it.
        co_await timer;
        --active;
        co_return ImageDownload{200, pngBytes()};
    };
    auto cache = f.make(slowDownloader);

    std::vector<QCoro::Task<QString>> tasks;
    // The six requests ask for 0, 1, 2, 0, 4 and 5: five addresses, with 0 asked for twice. All of
    // them are started before any is awaited, otherwise nothing would overlap.
    for (int i = 0; i < 6; ++i) tasks.push_back(cache->getSingleFile(QStringLiteral("https://pics.test/%1").arg(i % 3 == 0 ? 0 : i)));
    QStringList results;
    for (auto& task : tasks) results << test::await(std::move(task));

    EXPECT_EQ(calls.value("https://pics.test/0"), 1);
    // Requests 0 and 3 share an address, so both must get the path of the one download.
    EXPECT_EQ(results[0], results[3]);
    EXPECT_EQ(mostActive, 2);
    for (const QString& r : results) EXPECT_FALSE(r.isEmpty());
}
