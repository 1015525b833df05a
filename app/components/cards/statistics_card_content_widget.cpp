/*
 * Shows one check-in record as a text column and a round photo, and rearranges the two by width.
 * The constructor adds a row for each field that is present, then the photo as the second item of
 * the outer layout. The window's width picks the fonts, while the widget's own width decides in
 * resizeEvent whether the photo stands beside the text or above it. That decision and
 * minimumSizeHint both rest on widestRow, so the narrowest width offered to a parent matches what
 * the layout can become.
 */
#include "app/components/cards/statistics_card_content_widget.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>
#include <QVBoxLayout>

#include "app/components/containers/window_size_watcher.h"
#include "app/components/svg/svg_picture.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/text_style.h"

namespace palvo {
namespace {
constexpr int kPhoto = 100;
constexpr int kClockGap = 14;
// The trailing spaces are part of the distance to the time and are measured with the word in
// widestRow.
const QString kCheckIn = QStringLiteral("Check in    ");
const QString kCheckOut = QStringLiteral("Check out    ");
const QString kBlueClock = QStringLiteral("assets/general_icons/clock_blue.svg");
const QString kRedClock = QStringLiteral("assets/general_icons/clock_red.svg");

// The smallest side the photo may have beside the text; with less room it moves on top.
constexpr int kSmallestPhoto = 64;
constexpr int kMargin = 16;
constexpr int kSpacing = 16;
}  // namespace

StatisticsCardContentWidget::StatisticsCardContentWidget(const CheckedInModel& model, PhotoLoader loader, QWidget* parent)
    : QWidget(parent) {
    row_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    auto* row = row_;
    row->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    row->setSpacing(kSpacing);
    column_ = new QVBoxLayout;
    auto* column = column_;
    column->setSpacing(4);
    row->addLayout(column, 1);

    name_ = new ElidedLabel(2, this);
    name_->setText(model.name.value_or(QString()));
    // An address read across a line break looks like two; too long for the card, it ends in "…" with
    // the whole address as its tool tip.
    email_ = new ElidedLabel(1, this);
    email_->setText(model.email.value_or(QString()));
    column->addWidget(name_);
    column->addWidget(email_);
    column->addSpacing(8);

    if (model.time_in) {
        column->addWidget(clockRow(kBlueClock, kCheckIn, *model.time_in, true));
        // The extra gap stands in for a check-out row that is absent; when there is one, it
        // follows at the column's usual spacing of 4.
        if (!model.time_out) column->addSpacing(kClockGap);
    }
    if (model.time_out) column->addWidget(clockRow(kRedClock, kCheckOut, *model.time_out, true));
    if (model.access_level_two_title) {
        auto* title = new QLabel(*model.access_level_two_title, this);
        // The title comes from the record, and a label left to detect the format could read markup
        // in it.
        title->setTextFormat(Qt::PlainText);
        applyTextStyle(title, {palvoFont(700, 18), colors::text});
        column->addWidget(title);
    }
    if (model.time_in_access_level_two) {
        // Rows of the second level pass false and so keep the 16 that clockRow gives them,
        // whatever the window's width.
        column->addWidget(clockRow(kBlueClock, kCheckIn, *model.time_in_access_level_two, false));
        if (!model.time_out_access_level_two) column->addSpacing(kClockGap);
    }
    if (model.time_out_access_level_two)
        column->addWidget(clockRow(kRedClock, kCheckOut, *model.time_out_access_level_two, false));
    column->addStretch(1);

    // The photo has to be the second item: left to right puts it on the right, bottom to top puts
    // it above the text.
    photo_ = new RoundNetworkPhoto(kPhoto, std::move(loader), this);
    row->addWidget(photo_, 0, Qt::AlignTop | Qt::AlignLeft);
    photo_->setAddress(model.image_path.value_or(QString()));

    // The name's size set here, 20 or 18, is also what widestRow reads to tell the wide case from
    // the narrow one, so the two must change together.
    new WindowSizeWatcher(this, [this](QSize window) {
        const bool wide = window.width() >= 400;
        applyTextStyle(name_, {palvoFont(700, wide ? 20 : 18), colors::text});
        applyTextStyle(email_, {palvoFont(400, wide ? 14 : 12), colors::divider});
        for (auto [word, time] : windowSizedRows_) {
            applyTextStyle(word, {palvoFont(700, wide ? 16 : 14), colors::text});
            applyTextStyle(time, {palvoFont(400, wide ? 16 : 14), colors::text});
        }
    });
}

bool StatisticsCardContentWidget::isPhotoAbove() const { return row_->direction() == QBoxLayout::BottomToTop; }

// Every card measures against the widest row a card can have, so the cards of one list all look alike.
int StatisticsCardContentWidget::widestRow() const {
    const QFont word = name_->font().pixelSize() >= 20 ? palvoFont(700, 16) : palvoFont(700, 14);
    const QFont time = name_->font().pixelSize() >= 20 ? palvoFont(400, 16) : palvoFont(400, 14);
    // Adds up a clock row as clockRow lays it out: icon 20, gap 6, word, gap 6, time, and 4 to
    // spare. The check-out word is used even for a record without a check-out.
    return 20 + 6 + QFontMetrics(word).horizontalAdvance(kCheckOut) + 6 +
           QFontMetrics(time).horizontalAdvance(QStringLiteral("00:00")) + 4;
}

QSize StatisticsCardContentWidget::minimumSizeHint() const {
    // The width is that of the arrangement with the photo on top, even while it stands beside the
    // text. The layout's own hint would count both side by side and could keep a parent from ever
    // making the card narrow enough to switch.
    return QSize(2 * kMargin + std::max(widestRow(), kPhoto), QWidget::minimumSizeHint().height());
}

void StatisticsCardContentWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The clock rows never shrink. Beside them the photo gives up size down to kSmallestPhoto; when even
    // that does not fit it goes on top at full size.
    const int room = width() - 2 * kMargin - kSpacing - widestRow();
    // With a widest row of 170, a width of 330 leaves 112 and the photo is 100; 300 leaves 82 and
    // it shrinks to 82; 270 leaves 52, so it goes above at 100.
    const bool above = room < kSmallestPhoto;
    const int side = above ? kPhoto : std::min(room, kPhoto);
    // Size and direction are set just when they differ, because each change makes the layout run
    // again and can lead back here.
    if (photo_->width() != side) photo_->setFixedSize(side, side);
    const auto direction = above ? QBoxLayout::BottomToTop : QBoxLayout::LeftToRight;
    if (row_->direction() != direction) row_->setDirection(direction);
}

QWidget* StatisticsCardContentWidget::clockRow(const QString& iconPath, const QString& word, const QString& time,
                                               bool followsWindow) {
    auto* line = new QWidget(this);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new SvgPicture(iconPath, {20, 20}, std::nullopt, line));
    auto* wordLabel = new QLabel(word, line);
    auto* timeLabel = new QLabel(time, line);
    wordLabel->setTextFormat(Qt::PlainText);
    timeLabel->setTextFormat(Qt::PlainText);
    applyTextStyle(wordLabel, {palvoFont(700, 16), colors::text});
    applyTextStyle(timeLabel, {palvoFont(400, 16), colors::text});
    // The fixed policy holds both labels at the width of their text; the stretch after them takes
    // what is left of the line.
    wordLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    timeLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout->addWidget(wordLabel);
    layout->addWidget(timeLabel);
    layout->addStretch(1);
    // Each time label is listed in the order the rows are built, but just the rows that follow the
    // window are handed to the watcher for restyling.
    times_ << timeLabel;
    if (followsWindow) windowSizedRows_.append(std::pair{wordLabel, timeLabel});
    return line;
}

}  // namespace palvo
