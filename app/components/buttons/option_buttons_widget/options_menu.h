#pragma once

#include <QColor>
#include <QList>
#include <QWidget>
#include <functional>

#include "app/components/buttons/option_buttons_widget/options_menu_items.h"

class QScrollArea;

namespace palvo {

// The floating panel of an options menu: the entries in order, 38 high each, at most 430 high
// (it scrolls beyond that), as wide as its widest entry.
class OptionsMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEntryHeight = 38;
    static constexpr int kMaxHeight = 430;

    OptionsMenu(QList<MenuOptionItem> items, QColor color,
                std::function<void(const MenuOptionItem&)> afterChoice, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    bool scrolls() const;
    // Runs the entry's action, then the after-choice action (what a click on the entry does).
    void choose(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildOptionItem(int index);

    QList<MenuOptionItem> items_;
    QColor color_;
    std::function<void(const MenuOptionItem&)> afterChoice_;
    QScrollArea* scroll_;
    QWidget* column_;
};

}  // namespace palvo
