/*
 * Draws random colours by rejection: it picks three channels until their weighted brightness fits
 * the allowed band.
 */
#include "app/core/common_algorithms/color_randomize.h"

#include "app/core/common_algorithms/seeded_random.h"

namespace palvo {

ColorRandomize& ColorRandomize::instance() {
    static ColorRandomize randomize;
    return randomize;
}

QString ColorRandomize::randomColorHex() const {
    QRandomGenerator generator = seededRandomGenerator();
    int red, green, blue;
    double luma;
    do {
        red = 150 + generator.bounded(106);
        green = 150 + generator.bounded(106);
        blue = 150 + generator.bounded(106);
        // Channels 200, 160, 150 give 170.82 / 255, about 0.67, and are kept; 200, 200, 200 gives
        // 0.78 and is drawn again.
        luma = (0.299 * red + 0.587 * green + 0.114 * blue) / 255;
    } while (luma < 0.4 || luma > 0.7);
    auto hex = [](int channel) { return QString::number(channel, 16).rightJustified(2, '0'); };
    return ("0xFF" + hex(red) + hex(green) + hex(blue)).toUpper();
}

}  // namespace palvo
