/*
 * Puts a round photo at the start of a row and two one-line labels, stacked and centred
 * vertically, in the remaining width. The constructor builds the widgets once and sends the first
 * values through setProfile, the same path that later updates take. Fonts and colours come from
 * the window watcher's callback, not from setProfile.
 */
#include "app/components/common_custom_widgts/profile_header.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/components/containers/window_size_watcher.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/text_style.h"

namespace palvo {
namespace {
constexpr int kPhoto = 100;
constexpr int kGap = 22;
}  // namespace

ProfileHeader::ProfileHeader(const Options& options, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(options.left, options.top, options.right, options.bottom);
    row->setSpacing(kGap);
    // The margins are added to the height: 150 with top 10 and bottom 20 makes 180, leaving 150
    // for the row itself.
    setFixedHeight(options.height + options.top + options.bottom);
    photo_ = new RoundNetworkPhoto(kPhoto, options.loader, this);
    row->addWidget(photo_, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addStretch(1);
    name_ = new ElidedLabel(1, this);
    subtitle_ = new ElidedLabel(1, this);
    subtitle_->setCopyable(true);
    for (ElidedLabel* label : {name_, subtitle_}) texts->addWidget(label);
    texts->addStretch(1);
    row->addLayout(texts, 1);

    new WindowSizeWatcher(this, [this](QSize window) {
        // A window 400 wide gets sizes 20 and 18, one 399 wide gets 18 and 14.
        const bool wide = window.width() >= 400;
        applyTextStyle(name_, {palvoFont(700, wide ? 20 : 18), colors::text});
        applyTextStyle(subtitle_, {palvoFont(400, wide ? 18 : 14), colors::divider});
    });
    setProfile(options.name, options.subtitle, options.photoUrl);
}

void ProfileHeader::setProfile(const QString& name, const QString& subtitle, const QString& photoUrl) {
    name_->setText(name);
    subtitle_->setText(subtitle);
    photo_->setAddress(photoUrl);
}

}  // namespace palvo
