/*
 * Draws plain text on a limited number of lines and shortens what does not fit. Painting,
 * heightForWidth, shownText and isElided all get their lines from linesFor, which wraps the text
 * afresh for the width it is given, so measuring and drawing agree at equal widths. No lines are
 * cached: a change of text, font or width only has to refresh the tool tip and, where the size
 * hints change, tell the layout.
 */
#include "app/components/common_custom_widgts/elided_label.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTextLayout>

namespace palvo {

// At least one line is needed: with 0, linesFor would compare the line count with -1, never match,
// and so wrap without limit.
ElidedLabel::ElidedLabel(int maxLines, QWidget* parent) : QWidget(parent), maxLines_(std::max(1, maxLines)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ElidedLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    updateGeometry();
    refreshToolTip();
    update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

void ElidedLabel::setCopyable(bool copyable) {
    if (copyable == copyable_) return;
    copyable_ = copyable;
    setFocusPolicy(copyable ? Qt::ClickFocus : Qt::NoFocus);
    setContextMenuPolicy(copyable ? Qt::ActionsContextMenu : Qt::DefaultContextMenu);
    // actions() returns its own copy of the list, so removing entries does not disturb the loop.
    for (QAction* action : actions()) removeAction(action);
    if (!copyable) return;
    // Qt's own word for it, in whatever language Qt speaks here.
    auto* action = new QAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"), this);
    connect(action, &QAction::triggered, this, [this] { copy(); });
    addAction(action);
}

void ElidedLabel::keyPressEvent(QKeyEvent* event) {
    if (copyable_ && event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    // Keys not used here go to the base class, which lets them travel on to the parent.
    QWidget::keyPressEvent(event);
}

void ElidedLabel::copy() const {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(wholeText());
}

ElidedLabel::Lines ElidedLabel::linesFor(int width) const {
    Lines out;
    if (text_.isEmpty() || width <= 0) return out;
    QTextLayout layout(text_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With maxLines_ 2, the first pass stores one wrapped line; the second finds size 1 == 2 -
        // 1 and takes all that remains.
        if (out.lines.size() == maxLines_ - 1) {
            // The last line allowed takes the rest of the text, shortened when it is too long.
            const QString rest = text_.mid(line.textStart());
            const QString shown = fontMetrics().elidedText(rest, Qt::ElideRight, width);
            // elidedText returns its input unchanged when it fits, so a difference means that
            // something was cut.
            out.elided = shown != rest;
            out.lines << shown;
            break;
        }
        out.lines << text_.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return out;
}

QString ElidedLabel::shownText() const { return linesFor(width()).lines.join(QString()); }

bool ElidedLabel::isElided() const { return linesFor(width()).elided; }

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    // The hint is for the whole text on one line; when the layout gives less, heightForWidth
    // counts the wrapped lines.
    return {metrics.horizontalAdvance(text_) + 1, metrics.height()};
}

QSize ElidedLabel::minimumSizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(QStringLiteral("M…")), metrics.height()};
}

int ElidedLabel::heightForWidth(int width) const {
    // linesFor returns no lines for empty text or a width of 0; the minimum of 1 still reserves
    // one line's height.
    return std::max<int>(1, int(linesFor(width).lines.size())) * fontMetrics().height();
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const Lines lines = linesFor(width());
    const int lineHeight = fontMetrics().height();
    int y = 0;
    // Centres the block of lines: two lines of 20 in a height of 60 start at (60 - 40) / 2 = 10.
    if (alignment_ & Qt::AlignVCenter) y = (height() - int(lines.lines.size()) * lineHeight) / 2;
    for (const QString& line : lines.lines) {
        painter.drawText(QRect(0, y, width(), lineHeight), int(alignment_ & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                         line.trimmed());
        y += lineHeight;
    }
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The width decides whether the text is shortened, and so whether a tool tip is due.
    refreshToolTip();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        refreshToolTip();
    }
}

// Zero-width spaces that let an address wrap are no part of what the user reads.
QString ElidedLabel::wholeText() const {
    QString whole = text_;
    whole.remove(QChar(0x200B));
    return whole;
}

void ElidedLabel::refreshToolTip() { setToolTip(isElided() ? wholeText() : QString()); }

}  // namespace palvo
