#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

namespace palvo {

// The 0xFF3B3B41 panel (radius 10) that frames a section's page; as high as the window minus 140
// unless a height is given. A given width is the width it asks for and its widest: in a row too
// narrow for it, it gives way as far as its page allows. While loading it shows only the loading
// indicator.
class SubFeaturePresentationContainer : public QWidget {
    Q_OBJECT
public:
    struct Options {
        int left = 22, right = 22;
        int top = 25, bottom = 25;
        QWidget* page = nullptr;  // taken over
        bool loading = false;
        std::optional<int> width = std::nullopt;
        std::optional<int> height = std::nullopt;
    };
    explicit SubFeaturePresentationContainer(const Options& options, QWidget* parent = nullptr);
    QWidget* panel() const { return panel_; }
    QWidget* page() const { return page_; }  // null while loading
    QSize sizeHint() const override;

private:
    std::optional<int> width_;
    QWidget* panel_;
    QPointer<QWidget> page_;
};

}  // namespace palvo
