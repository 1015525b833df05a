#pragma once

#include <QWidget>
#include <functional>
#include <optional>

// A picture with a title, a subtitle and, when both are given, "version (build)". With a tap action
// the whole block is tappable and lights up under the pointer.
class PresentationMenuWidget : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title;
        QString subtitle;
        std::optional<QString> imagePath = std::nullopt;
        std::optional<QString> version = std::nullopt;
        std::optional<QString> build = std::nullopt;
        std::function<void()> onTap = nullptr;
    };
    explicit PresentationMenuWidget(const Options& options, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> onTap_;
    bool hovered_ = false;
};
