// A bare Qt Widgets window of the console's size that ends after its first frame: the yardstick the
// start-up benchmark measures the console against.
#include <QApplication>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>

namespace {

class FirstFrame : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        if (!done_) QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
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
