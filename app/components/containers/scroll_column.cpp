#include "app/components/containers/scroll_column.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace palvo {

namespace {

// A scroll area makes its content as high as the viewport, but no lower than the content's minimum:
// a column squeezed to its minimum draws its fields over each other instead of scrolling.
class ColumnContent : public QWidget {
public:
    using QWidget::QWidget;
    QSize minimumSizeHint() const override { return {QWidget::minimumSizeHint().width(), sizeHint().height()}; }
};

}  // namespace

QScrollArea* scrollColumn(QWidget* parent, QVBoxLayout** column) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* content = new ColumnContent(scroll);
    // The natural width of the content must not push its right edge under the scroll bar.
    content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    *column = new QVBoxLayout(content);
    (*column)->setContentsMargins(0, 0, 0, 0);
    (*column)->setSpacing(0);
    scroll->setWidget(content);
    return scroll;
}

}  // namespace palvo
