#include "app/components/dialogs/standard_dialog/palvo_standard_dialog.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/components/containers/scroll_column.h"

namespace palvo {

PalvoStandardDialog::PalvoStandardDialog(QWidget* page, QWidget* parent) : QWidget(parent), page_(page) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The frame's height follows the window, the page's does not: a page taller than the frame scrolls.
    QVBoxLayout* column = nullptr;
    layout->addWidget(scrollColumn(this, &column));
    column->addWidget(page);
}

void PalvoStandardDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 25, 25);
    p.fillPath(path, QColor::fromRgba(0xFF3B3B41));
}

}  // namespace palvo
