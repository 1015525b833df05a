/*
 * Turns a slice's raw colour text and share into what the ring and the legend show, so both agree.
 */
#include "app/components/charts/pie_chart_slices.h"

namespace palvo {

QColor sliceColor(const QString& colorHex) {
    QString digits = colorHex.trimmed();
    // "0XFF102030" becomes "FF102030", read as alpha FF, then red, green and blue.
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) digits = digits.mid(2);
    bool ok = false;
    const uint argb = digits.toUInt(&ok, 16);
    return ok ? QColor::fromRgba(argb) : QColor(Qt::gray);
}

QString percentText(double percentage) { return QString::number(percentage, 'f', 1) + QLatin1Char('%'); }

}  // namespace palvo
