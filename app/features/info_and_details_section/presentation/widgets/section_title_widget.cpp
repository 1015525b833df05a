/*
 * Lays out a wrapping title and, on request, a flat add button that runs the given action. Whether
 * the button exists is settled in the constructor, so a change means building a new widget.
 */
#include "app/features/info_and_details_section/presentation/widgets/section_title_widget.h"

#include "app/components/svg/svg_picture.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

SectionTitleWidget::SectionTitleWidget(const QString& title, std::function<void()> onAdd, bool showAdd, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 16, 12, 8);
    title_ = new QLabel(title, this);
    title_->setWordWrap(true);
    palvo::applyTextStyle(title_, {palvo::palvoFont(700, 22), palvo::colors::text});
    row->addWidget(title_, 1);
    // Without the button `add_` stays null, which addButton() passes on, and `onAdd` is dropped
    // unused.
    if (showAdd) {
        add_ = new QPushButton(this);
        add_->setObjectName(QStringLiteral("sectionAddButton"));
        add_->setIcon(QIcon(palvo::renderSvg(QStringLiteral("assets/general_icons/add_icon.svg"), QSize(20, 20), palvo::colors::text, 2.0)));
        add_->setIconSize(QSize(20, 20));
        add_->setFixedSize(40, 40);
        add_->setFlat(true);
        add_->setCursor(Qt::PointingHandCursor);
        add_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        // The action is moved into the connection, which ends with this widget. An empty action is
        // allowed and makes the click do nothing.
        connect(add_, &QPushButton::clicked, this, [onAdd = std::move(onAdd)] {
            if (onAdd) onAdd();
        });
        row->addWidget(add_);
    }
}

QString SectionTitleWidget::title() const { return title_->text(); }
