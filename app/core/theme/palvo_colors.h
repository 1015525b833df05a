#pragma once

#include <QColor>

namespace palvo::colors {

// The console's palette (ARGB). QColor(QRgb) would drop the alpha, hence fromRgba.
inline QColor argb(QRgb value) { return QColor::fromRgba(value); }

inline const QColor background = argb(0xFF141416);  // pages, bars, primary, default shadow
inline const QColor secondary = argb(0xFF3B3B41);   // input fill, buttons, cards
inline const QColor error = argb(0xFFD12026);
inline const QColor divider = argb(0xFFC5C6D0);     // dividers, input borders, grey texts
inline const QColor focusBorder = argb(0xFF529DFF); // focused input, highlighted labels
inline const QColor hint = argb(0xFF7A869A);
inline const QColor text = argb(0xFFFFFFFF);
inline const QColor checked = argb(0xFF004AFF);     // ticked check boxes
inline const QColor selectedBorder = argb(0xFFFF6D68);

// "#aarrggbb" is Qt's style-sheet form of a colour with alpha.
inline QString css(const QColor& color) { return color.name(QColor::HexArgb); }

}  // namespace palvo::colors
