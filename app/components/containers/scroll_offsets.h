#pragma once

#include <QHash>
#include <QString>

class QWidget;

namespace palvo {

// Where the user had scrolled the scroll areas inside a widget (the widget itself included), so that
// the same widget built again for changed data opens where the user was. Areas are matched by their
// place in the widget tree (classes and object names), so a widget of another shape keeps nothing.
class ScrollOffsets {
public:
    static ScrollOffsets of(const QWidget* root);
    // Scrolls the matching areas of `root` back; an area whose content is not laid out yet is scrolled
    // once it is.
    void restore(QWidget* root) const;

private:
    QHash<QString, int> offsets_;
};

}  // namespace palvo
