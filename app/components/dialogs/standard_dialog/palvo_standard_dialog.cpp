#include "app/components/dialogs/standard_dialog/palvo_standard_dialog.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace palvo {

PalvoStandardDialog::PalvoStandardDialog(QWidget* page, QWidget* parent) : QWidget(parent), page_(page) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
}

void PalvoStandardDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 25, 25);
    p.fillPath(path, QColor::fromRgba(0xFF3B3B41));
}

}  // namespace palvo
