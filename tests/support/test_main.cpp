#include <QApplication>
#include <gtest/gtest.h>

// Every test program gets an application object, so widgets, timers and the event loop work
// exactly as in the console (offscreen, see CTest's environment).
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
