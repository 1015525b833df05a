/*
 * Paints a member row by hand from the model's display and e-mail roles. sizeHint reserves the
 * card plus the gap, and paint fills only the card's part, so the two must agree on the height
 * constants. The base class's painting is not called, so selection and hover leave no mark on a
 * row.
 */
#include "app/features/members/presentation/widgets/member_row_delegate.h"

#include "app/components/svg/svg_picture.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/text_style.h"
#include "app/features/members/presentation/widgets/members_list_model.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// Sets the rendered size, the room kept free of text and the arrow's position, so these change
// together.
constexpr int kIcon = 28;
}

// The arrow is rendered once here and reused for each row, which keeps paint free of SVG work.
MemberRowDelegate::MemberRowDelegate(QObject* parent)
    : QStyledItemDelegate(parent), arrow_(palvo::renderSvg(QStringLiteral("assets/general_icons/right_arrow.svg"), {kIcon, kIcon})) {}

// The gap is part of the row: 84 + 16 = 100 pixels.
QSize MemberRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kCardHeight + kGap};
}

void MemberRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The view uses the same painter for other rows, so pen, font and render hint are put back at
    // the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card(option.rect.left(), option.rect.top(), option.rect.width(), kCardHeight);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(card), 10, 10);
    painter->fillPath(shape, palvo::colors::secondary);

    // On the right, 16 + 28 + 12 = 56 pixels are kept for the margin, the arrow and the space
    // before it.
    const QRect text = card.adjusted(16, 12, -(16 + kIcon + 12), -12);
    const QFont nameFont = palvo::palvoFont(700, 20);
    const QFont emailFont = palvo::palvoFont(100, 12);
    const int nameHeight = QFontMetrics(nameFont).height();
    const int emailHeight = QFontMetrics(emailFont).height();
    // Centres the two lines and the 4 pixels between them. With font heights of 25 and 15 in the
    // 60 pixel text area, 60 - 25 - 4 - 15 = 16 remain, so the name starts 8 pixels down.
    const int top = text.top() + (text.height() - nameHeight - 4 - emailHeight) / 2;
    painter->setPen(palvo::colors::text);
    painter->setFont(nameFont);
    painter->drawText(QRect(text.left(), top, text.width(), nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(nameFont).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
    painter->setPen(palvo::colors::divider);
    painter->setFont(emailFont);
    painter->drawText(QRect(text.left(), top + nameHeight + 4, text.width(), emailHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(emailFont).elidedText(index.data(MembersListModel::EmailRole).toString(), Qt::ElideRight,
                                                         text.width()));
    painter->drawPixmap(card.right() - 16 - kIcon, card.top() + (kCardHeight - kIcon) / 2, arrow_);
    painter->restore();
}
