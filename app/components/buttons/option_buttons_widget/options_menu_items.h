#pragma once

#include <QColor>
#include <QString>
#include <functional>

namespace palvo {

// One line of an options menu. The colour is the caller's; the menu draws with its own colours.
struct MenuOptionItem {
    std::function<void()> action = nullptr;
    QString title = {};
    QString iconPath = {};  // an SVG asset, drawn white
    QColor color = Qt::white;
};

}  // namespace palvo
