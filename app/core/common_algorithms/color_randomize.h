#pragma once

#include <QString>

namespace palvo {

// Random light colours for pie-chart slices.
class ColorRandomize {
public:
    static ColorRandomize& instance();

    // "0XFF" and the red, green and blue channels as upper-case hexadecimal; each channel is at least
    // 150 and the luma lies within 0.4 to 0.7.
    QString randomColorHex() const;
};

}  // namespace palvo
