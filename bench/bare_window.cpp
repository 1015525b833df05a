// A bare Qt Widgets window of the console's size that ends after its first frame: the yardstick the
// start-up benchmark measures the console against. Like the console, it prints when that frame was drawn
// on the monotonic clock all processes share.
#include <QApplication>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace {

class FirstFrame : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        if (!done_)
            QTimer::singleShot(0, qApp, [] {
                std::printf("first frame at %lld ns\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                              std::chrono::steady_clock::now().time_since_epoch()).count()));
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        done_ = true;
    }

private:
    bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FirstFrame window;
    window.setWindowTitle(QStringLiteral("Palvo Admin"));
    window.setGeometry(10, 10, 1280, 720);
    window.show();
    return app.exec();
}
