/*
 * Declares a card widget that takes its whole setup through one Options value and gives access to
 * its inner widgets, which belong to the Qt parent tree and must not be deleted by callers.
 */
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace palvo {

class DecoratedBox;

// A tappable card: the title and an icon, then "description value" (grey 100, then 900), 16.
class PalvoPresentationButton : public QWidget {
    Q_OBJECT
public:
    // Callers using designated initialisers must name the fields in this order, where top, right
    // and bottom come last, apart from left.
    struct Options {
        QString title = {};
        QString iconAssetPath = {};
        QString description = {};
        QString value = {};
        std::function<void()> onTap = nullptr;
        int left = 22;
        int iconSize = 30;
        std::optional<int> height = std::nullopt;
        std::optional<int> width = std::nullopt;
        bool titleOnly = false;
        std::optional<QColor> borderColor = std::nullopt;
        // Has an effect only when the description is shown.
        int gapBelowDescription = 0;
        int top = 16, right = 22, bottom = 0;
    };
    explicit PalvoPresentationButton(const Options& options, QWidget* parent = nullptr);

    QLabel* title() const { return title_; }
    QLabel* description() const { return description_; }  // null when title-only
    DecoratedBox* card() const { return card_; }

private:
    DecoratedBox* card_;
    QLabel* title_;
    // The null default matters: the constructor assigns it only when titleOnly is false.
    QLabel* description_ = nullptr;
};

}  // namespace palvo
