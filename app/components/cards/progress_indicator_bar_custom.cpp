/*
 * Paints a progress bar with a caption from options fixed at construction. The constructor sets a
 * height of bar, gap and one line of text, and painting divides that height with the same
 * constants and font, so a change to one must be made in both.
 */
#include "app/components/cards/progress_indicator_bar_custom.h"

#include <QPainter>
#include <algorithm>

#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/text_style.h"

namespace palvo {
namespace {
constexpr int kBarHeight = 10;
constexpr int kCaptionGap = 6;
}  // namespace

double progressFraction(int current, int total) {
    // This test comes first, so 0 of 0 is empty, while 3 of 0 goes on to the next line and is
    // full. 3 of 4 gives 0.75; 5 of 4 is held at 1.
    if (current <= 0) return 0.0;
    if (total <= 0) return 1.0;  // something out of nothing: full, and never a division by zero
    return std::clamp(static_cast<double>(current) / total, 0.0, 1.0);
}

ProgressIndicatorBarCustom::ProgressIndicatorBarCustom(const Options& options, QWidget* parent)
    : QWidget(parent), options_(options) {
    setFixedHeight(kBarHeight + kCaptionGap + QFontMetrics(palvoFont(700, 12)).height());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString ProgressIndicatorBarCustom::caption() const {
    // The numbers are shown as given, so 5 of 4 reads "5/4" beside a bar that is merely full.
    return QStringLiteral("%1/%2").arg(options_.current).arg(options_.total);
}

void ProgressIndicatorBarCustom::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track(0, 0, width(), kBarHeight);
    painter.setBrush(options_.trackColor);
    painter.drawRoundedRect(track, 5, 5);
    const double filled = fraction() * track.width();
    if (filled > 0) {
        painter.setBrush(options_.barColor);
        // Two round ends of radius 5 need a width of 10: 1 of 100 on a bar 300 wide would fill 3,
        // and is drawn as 10.
        painter.drawRoundedRect(QRectF(0, 0, std::max(filled, 10.0), kBarHeight), 5, 5);
    }
    painter.setFont(palvoFont(700, 12));
    painter.setPen(colors::divider);
    painter.drawText(QRect(0, kBarHeight + kCaptionGap, width(), height() - kBarHeight - kCaptionGap),
                     Qt::AlignLeft | Qt::AlignTop, caption());
}

}  // namespace palvo
