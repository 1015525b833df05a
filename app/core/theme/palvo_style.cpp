#include "app/core/theme/palvo_style.h"

#include <QLabel>

namespace palvo {

PalvoStyle::PalvoStyle() = default;

void PalvoStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    // Only the automatic format guesses from the text; a label that chose rich text escapes its own.
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->textFormat() == Qt::AutoText)
        label->setTextFormat(Qt::PlainText);
}

}  // namespace palvo
