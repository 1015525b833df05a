#include "host/engine_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <future>

namespace palvo::host {

namespace {

// Runs `work` once, when the window's first frame is drawn.
class FirstFrameWatcher : public QObject {
public:
    FirstFrameWatcher(QWidget* window, std::function<void()> work) : QObject(window), work_(std::move(work)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The window draws itself and its children in answer to an update request (opaque children
        // may keep it from getting a paint event of its own).
        if (event->type() == QEvent::UpdateRequest) {
            watched->removeEventFilter(this);
            // Queued: the frame this request draws is finished first.
            QTimer::singleShot(0, this, [this] {
                work_();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> work_;
};

}  // namespace

EngineWindow::EngineWindow(EngineProject project, PluginRegistration registerPlugins, Work afterFirstFrame)
    : project_(std::move(project)),
      registerPlugins_(std::move(registerPlugins)),
      afterFirstFrame_(std::move(afterFirstFrame)) {}

bool EngineWindow::fail(const QString& reason) {
    error_ = reason;
    window_.reset();
    content_ = nullptr;
    return false;
}

QString EngineWindow::applicationFile() const {
    const auto path = ResolveAgainst(QCoreApplication::applicationDirPath().toStdString(), project_.applicationLibrary);
    return QString::fromStdString(path.string());
}

AppEntry EngineWindow::entryOf(const QString& file, bool loaded) {
    if (!loaded) {
        fail(QStringLiteral("the application library %1 cannot be loaded: %2").arg(file, library_.errorString()));
        return nullptr;
    }
    const char* name = project_.entryPoint.empty() ? "palvo_app_main" : project_.entryPoint.c_str();
    auto entry = reinterpret_cast<AppEntry>(library_.resolve(name));
    if (!entry)
        fail(QStringLiteral("the application library %1 has no entry point %2").arg(file, QString::fromUtf8(name)));
    return entry;
}

bool EngineWindow::CreateTopLevelWindow(const QString& title, int x, int y, int width, int height) {
    window_ = std::make_unique<QWidget>();
    window_->setWindowTitle(title);
    window_->move(x, y);
    window_->resize(width, height);
    window_->setAttribute(Qt::WA_QuitOnClose, false);

    const QString file = applicationFile();
    if (!QFileInfo::exists(file)) return fail(QStringLiteral("the application library %1 is missing").arg(file));
    library_.setFileName(file);
    // Binding the library to Qt and the platform libraries takes the dynamic linker several
    // milliseconds; the plugins open the store and start the local services meanwhile.
    auto loading = std::async(std::launch::async, [this] { return library_.load(); });
    QString pluginFailure;
    try {
        registerPlugins_();
    } catch (const std::exception& e) {
        pluginFailure = QString::fromUtf8(e.what());
    }
    const AppEntry entry = entryOf(file, loading.get());
    if (!entry) return false;
    if (!pluginFailure.isEmpty())
        return fail(QStringLiteral("the native plugins cannot be registered: %1").arg(pluginFailure));

    content_ = new QWidget(window_.get());
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // The user sizes the window; what a page would like never holds it larger.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(content_);
    content_->setFocus();
    if (afterFirstFrame_) new FirstFrameWatcher(window_.get(), afterFirstFrame_);
    // Shown now rather than when the application has drawn, so a slow start never hides the window.
    window_->showNormal();

    arguments_ = project_.entryPointArguments;
    argv_.clear();
    for (auto& argument : arguments_) argv_.push_back(argument.data());
    argv_.push_back(nullptr);
    entry(content_, static_cast<int>(arguments_.size()), argv_.data());
    window_->update();
    return true;
}

void EngineWindow::SetQuitWhenClosed(bool quitWhenClosed) {
    if (window_) window_->setAttribute(Qt::WA_QuitOnClose, quitWhenClosed);
}

std::vector<std::string> GetCommandLineArgs(int argc, char** argv) {
    if (argc <= 1) return {};
    return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace palvo::host
