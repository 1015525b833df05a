#include "app/components/containers/scroll_offsets.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <memory>

namespace palvo {
namespace {

// The area's place under `root`: each level's class and object name, then the number of earlier
// areas with the same place.
QString placeOf(const QWidget* area, const QWidget* root) {
    QString place;
    for (const QWidget* w = area; w; w = w->parentWidget()) {
        place.prepend(QString::fromLatin1(w->metaObject()->className()) + '#' + w->objectName() + '/');
        if (w == root) break;
    }
    return place;
}

template <typename Visit>
void forEachArea(QWidget* root, Visit visit) {
    if (!root) return;
    QList<QAbstractScrollArea*> areas = root->findChildren<QAbstractScrollArea*>();
    if (auto* self = qobject_cast<QAbstractScrollArea*>(root)) areas.prepend(self);
    QHash<QString, int> seen;
    for (QAbstractScrollArea* area : areas) {
        const QString place = placeOf(area, root);
        visit(area, place + QString::number(seen[place]++));
    }
}

void scrollTo(QScrollBar* bar, int offset) {
    bar->setValue(offset);
    if (bar->value() == offset) return;
    // The new content has no height yet: wait for the layout to give the bar its range.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar, offset, connection](int, int maximum) {
        bar->setValue(std::min(offset, maximum));
        if (maximum > 0) QObject::disconnect(*connection);
    });
}

}  // namespace

ScrollOffsets ScrollOffsets::of(const QWidget* root) {
    ScrollOffsets kept;
    forEachArea(const_cast<QWidget*>(root), [&kept](QAbstractScrollArea* area, const QString& place) {
        if (const int offset = area->verticalScrollBar()->value(); offset > 0) kept.offsets_.insert(place, offset);
    });
    return kept;
}

void ScrollOffsets::restore(QWidget* root) const {
    if (offsets_.isEmpty()) return;
    forEachArea(root, [this](QAbstractScrollArea* area, const QString& place) {
        if (const auto it = offsets_.find(place); it != offsets_.end()) scrollTo(area->verticalScrollBar(), *it);
    });
}

}  // namespace palvo
