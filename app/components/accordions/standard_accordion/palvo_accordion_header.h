#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class QToolButton;

namespace palvo {

// The collapsible year header of the month lists: `year` in the large display style, expand and
// collapse icons, and the rows of `listOfMonths` below while open.
class PalvoAccordionHeader : public QWidget {
    Q_OBJECT
public:
    PalvoAccordionHeader(const QString& year, const QList<QWidget*>& listOfMonths, QColor iconColor = Qt::white,
                         QWidget* parent = nullptr);

    bool isExpanded() const { return expanded_; }
    // The caller's expansion control.
    void expand() { setExpanded(true); }
    void collapse() { setExpanded(false); }
    void setExpanded(bool expanded);

signals:
    void expansionChanged(bool expanded);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* header_;
    QWidget* body_;
    QColor iconColor_;
    bool expanded_ = false;
};

}  // namespace palvo
