#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

// Draws a member row as the console's card: the name in bold, the e-mail beneath, an arrow on the
// right; the last row without the gap below.
class MemberRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kCardHeight = 84;
    static constexpr int kGap = 16;

    explicit MemberRowDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QPixmap arrow_;
};
