#include "app/components/drop_down/drop_down_general_view.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTransform>
#include <QVBoxLayout>

#include "app/components/containers/decorated_box.h"
#include "app/components/svg/svg_picture.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/themes.h"

namespace palvo {

DropDownGeneralView::DropDownGeneralView(const QStringList& items, std::function<void(const QString&)> onChosen,
                                         const QString& chosen, const Options& options, QWidget* parent)
    : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(options.leftPadding, options.topPadding, options.rightPadding, 16);
    box_ = new DecoratedBox(PalvoBoxDecorations::instance().standardDropdownDecoration(), this);
    box_->setFixedHeight(options.height);
    outer->addWidget(box_);
    auto* inner = new QVBoxLayout(box_);
    inner->setContentsMargins(12, 0, 12, 0);

    combo_ = new QComboBox(box_);
    combo_->addItems(items);
    combo_->setCurrentIndex(static_cast<int>(items.indexOf(chosen)));  // -1: no choice shown
    combo_->setFont(Themes::text(ThemeText::displayMedium).font);
    combo_->setCursor(Qt::PointingHandCursor);
    // The opened list is a window of its own, filled with the input colour that the cards and dialogs
    // under it share, and a window system without a compositor draws no shadow around it: only the
    // drop-down's own border tells the list from the fields it covers. Its rows are drawn as the
    // combo box's menu items, so the highlight of the current row is the combo box's selection
    // colour; the list view's own selection colour is never used.
    combo_->setStyleSheet(QStringLiteral("QComboBox { background: transparent; border: none; color: #ffffff; "
                                         "selection-background-color: %2; selection-color: #ffffff; }"
                                         "QComboBox::drop-down { border: none; width: 24px; }"
                                         "QComboBox::down-arrow { image: none; }"
                                         "QComboBox QAbstractItemView { background: %1; color: #ffffff; "
                                         "border: 2px solid %3; border-radius: %4px; }")
                              .arg(colors::css(colors::secondary), colors::css(colors::hint), colors::css(colors::divider))
                              .arg(options.menuBorderRadius.value_or(0)));
    // The wheel belongs to the form around the field: scrolling past it must never change a choice.
    combo_->installEventFilter(this);
    if (options.menuMaxHeight) combo_->view()->setMaximumHeight(*options.menuMaxHeight);
    if (options.menuMaxWidth) combo_->view()->setMaximumWidth(*options.menuMaxWidth);
    inner->addWidget(combo_, 0, Qt::AlignVCenter);

    // The style sheet hides the platform's arrow (dark on dark); draw the console's chevron instead.
    auto* arrowRow = new QHBoxLayout(combo_);
    arrowRow->setContentsMargins(0, 0, 0, 0);
    arrowRow->addStretch(1);
    auto* arrow = new QLabel(combo_);
    QPixmap chevron = renderSvg(QStringLiteral("assets/general_icons/right_arrow.svg"), {18, 18}, colors::text, 2.0)
                          .transformed(QTransform().rotate(90));
    chevron.setDevicePixelRatio(2.0);
    arrow->setPixmap(chevron);
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    arrowRow->addWidget(arrow, 0, Qt::AlignVCenter);
    connect(combo_, &QComboBox::activated, this, [this, onChosen = std::move(onChosen)](int index) {
        if (onChosen) onChosen(combo_->itemText(index));
    });
}

bool DropDownGeneralView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == combo_ && event->type() == QEvent::Wheel) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

int DropDownGeneralView::boxHeight() const { return box_->height() > 0 && box_->isVisible() ? box_->height() : box_->minimumHeight(); }

}  // namespace palvo
