// Stands in for data/app.so in the program's tests: reports what the program handed it, then closes
// the window as a user would.
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <stdexcept>

extern "C" Q_DECL_EXPORT int palvo_app_main(QWidget* contentArea, int argc, char** argv) {
    QWidget* window = contentArea->window();
    std::printf("title=%s\n", qPrintable(window->windowTitle()));
    std::printf("origin=%d,%d\n", window->frameGeometry().x(), window->frameGeometry().y());
    std::printf("size=%dx%d\n", window->width(), window->height());
    std::printf("visible=%d\n", window->isVisible() ? 1 : 0);
    std::printf("argc=%d\n", argc);
    for (int i = 0; i < argc; ++i) std::printf("arg=%s\n", argv[i]);
    std::fflush(stdout);
    // Asked to, an event handler fails before the window closes: the program must live through it.
    if (argc > 0 && std::strcmp(argv[argc - 1], "--throw-in-event") == 0)
        QTimer::singleShot(0, window, [] { throw std::runtime_error("a handler failed"); });
    QTimer::singleShot(0, window, [window] {
        std::printf("content=%dx%d\n", window->findChild<QWidget*>()->width(), window->findChild<QWidget*>()->height());
        std::fflush(stdout);
        window->close();
    });
    return 0;
}

// Leaves the window as it is, for tests of the window itself.
extern "C" Q_DECL_EXPORT int palvo_app_main_idle(QWidget*, int, char**) { return 0; }
