#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>

#include <QCoroTask>

namespace palvo {

class LinearProgressIndicatorCustom;

// Loads the picture at an address; a null image when it cannot be loaded.
using PhotoLoader = std::function<QCoro::Task<QImage>(QString url)>;

// Straight from the network, kept nowhere.
QCoro::Task<QImage> loadPlainNetworkImage(QString url);
// Through the process-wide image cache on disk.
QCoro::Task<QImage> loadCachedNetworkImage(QString url);

// A photo clipped round, covering its square: the loading indicator (scale 0.2) while it loads,
// the error icon when it cannot be loaded. It loads again only when its address changes.
class RoundNetworkPhoto : public QWidget {
    Q_OBJECT
public:
    enum class Status { Loading, Shown, Failed };

    RoundNetworkPhoto(int side, PhotoLoader loader, QWidget* parent = nullptr);

    void setAddress(const QString& url);
    QString address() const { return url_; }
    Status status() const { return status_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<void> load(QString url, quint64 generation);
    void setStatus(Status status);

    PhotoLoader loader_;
    QString url_;
    bool loadedOnce_ = false;
    quint64 generation_ = 0;
    QImage image_;
    Status status_ = Status::Loading;
    LinearProgressIndicatorCustom* indicator_;
};

}  // namespace palvo
