#pragma once

#include <QString>
#include <QWidget>

namespace palvo {

// Plain text on at most `maxLines` lines, wrapped at blanks (and zero-width spaces); what does not fit
// ends in "…" and the whole text becomes the tool tip. Its minimum width is small, so a narrow
// layout shortens the text instead of cutting it off. Font and colour come from applyTextStyle.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(int maxLines = 1, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    // What is drawn at the current width.
    QString shownText() const;
    bool isElided() const;
    void setAlignment(Qt::Alignment alignment);
    // Lets the user copy the whole text, however much of it shows: the copy key after a click, or the
    // context menu.
    void setCopyable(bool copyable);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Lines {
        QStringList lines;
        bool elided = false;
    };
    Lines linesFor(int width) const;
    void refreshToolTip();
    QString wholeText() const;
    void copy() const;

    int maxLines_;
    QString text_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    bool copyable_ = false;
};

}  // namespace palvo
