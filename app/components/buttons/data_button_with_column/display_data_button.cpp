/*
 * Shows a label and a value on a card, with an optional icon. The lengths of the texts decide
 * once, at construction, whether the card is one line high or grows with its value; the window's
 * height later changes only the text size. A tap on an editable row hands the field's options to
 * the shared change-data dialog.
 */
#include "app/components/buttons/data_button_with_column/display_data_button.h"

#include "app/components/common_custom_widgts/elided_label.h"
#include "app/components/containers/decorated_box.h"
#include "app/components/containers/window_size_watcher.h"
#include "app/components/svg/svg_picture.h"
#include "app/core/common_controllers/change_data_controller.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace palvo {

namespace {
// Texts must be shorter than this, so 18 characters still count as short and 19 do not.
constexpr int kShortText = 19;
// A line limit high enough to act as none for a card that may grow.
constexpr int kAllLines = 1000;
}

DisplayDataButton::DisplayDataButton(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(22, options_.isFirstEntry ? 25 : 0, 22, 16);

    card_ = new DecoratedBox(PalvoBoxDecorations::instance().standardBoxDecoration(), this);
    outer->addWidget(card_);
    // Both texts must be short: the label "City" with an 11-character value gives a fixed card,
    // while a value of 19 characters lets it grow unless `blockScaling` is set.
    const bool fixedHeight =
        options_.blockScaling || (options_.value.size() < kShortText && options_.label.size() < kShortText);
    if (fixedHeight) card_->setFixedHeight(64);

    auto* row = new QHBoxLayout(card_);
    // In a card fixed at 64, the margins of 20 above and below leave 24 for the line of text.
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(12);
    label_ = new QLabel(options_.label, card_);
    // A card held at 64 has room for one line: in a narrow panel its value is shortened, never cut off.
    value_ = new ElidedLabel(fixedHeight ? 1 : kAllLines, card_);
    value_->setText(options_.value);
    row->addWidget(label_, 0, Qt::AlignTop);
    row->addWidget(value_, 1, Qt::AlignTop);
    // `showIconWithoutEdit` adds the icon but no tap; only `editable` makes the card react.
    if (options_.editable || options_.showIconWithoutEdit) {
        icon_ = new SvgPicture(options_.icon.value_or("assets/general_icons/edit_pencil.svg"), QSize(20, 20),
                               std::nullopt, card_);
        row->addWidget(icon_, 0, Qt::AlignTop);
    }
    // Needs both labels to exist. This size holds until the watcher first reports: a window 900
    // high gives 18, one 849 high gives 16.
    setTextSize(16);
    new WindowSizeWatcher(this, [this](QSize window) { setTextSize(window.height() >= 850 ? 18 : 16); });

    if (options_.editable) {
        card_->setCursor(Qt::PointingHandCursor);
        card_->setOnTap([this] { onTapStandard(); });
    }
}

void DisplayDataButton::setTextSize(int pixelSize) {
    applyTextStyle(label_, {palvoFont(100, pixelSize), colors::divider});
    applyTextStyle(value_, {palvoFont(100, pixelSize), options_.textColor.value_or(colors::text)});
}

// Does not check `editable`, so a direct call opens the dialog for a read-only row too. The dialog
// is given `initialTextValue`, not the displayed value.
void DisplayDataButton::onTapStandard() {
    // The dialog reports on its own; nothing waits for it here.
    ChangeDataController::instance().showAlertModal(options_.source, this, options_.fieldKey, options_.initialTextValue,
                                                    options_.isTriggerFromAdminsMembers, options_.label, options_.uid);
}

}  // namespace palvo
