/*
 * Shows a search box above a list of countries and reports the chosen one through a callback.
 * Typing runs filter(), which refills both shown_ and the visible list from the same search
 * result, so a row number in the list is also an index into shown_. When nothing matches, a label
 * takes the list's place.
 */
#include "app/components/text_fields/country_chooser.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/components/svg/svg_picture.h"
#include "app/components/text_fields/input_frame.h"
#include "app/core/theme/app_font_styles.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/themes.h"
#include "app/localization/app_localizations.h"

namespace palvo {

CountryChooser::CountryChooser(const AppLocalizations& texts, std::function<void(const PhoneCountry&)> onChosen,
                               QWidget* parent)
    : QWidget(parent), onChosen_(std::move(onChosen)) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* frame = new InputFrame(PalvoStyles::instance().textFieldStandardDecoration({}, texts.pick("Search", "Căutare")), this);
    frame->row()->addWidget(new SvgPicture(QStringLiteral("assets/general_icons/search.svg"), QSize(20, 20), Qt::white, frame));
    search_ = new QLineEdit(frame);
    applyTextStyle(search_, Themes::text(ThemeText::titleSmall));
    // The frame styles the editor and watches its focus but doesn't place it, so the editor is
    // added to the row separately.
    frame->setEditor(search_);
    frame->row()->addWidget(search_, 1);
    connect(search_, &QLineEdit::textChanged, this, [this, frame](const QString& text) {
        // The frame isn't told of text changes by the editor, so this keeps its hint and label in
        // step with what is typed.
        frame->setEmpty(text.isEmpty());
        filter(text);
    });
    column->addWidget(frame);

    list_ = new QListWidget(this);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setStyleSheet(QStringLiteral("QListWidget { background: transparent; } QListWidget::item { padding: 6px; }"
                                        "QListWidget::item:selected, QListWidget::item:hover { background: %1; }")
                             .arg(colors::css(colors::secondary)));
    applyTextStyle(list_, AppFontStyles::instance().createStyle(400, 16));
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // Relies on the list having the order of shown_. For a row out of range, value() would
        // give a default-constructed country instead of failing.
        if (onChosen_) onChosen_(shown_.value(list_->row(item)));
    });
    // Forwards a click as an activation, so the mouse and the keyboard end in the same handler.
    connect(list_, &QListWidget::itemClicked, list_, &QListWidget::itemActivated);
    column->addWidget(list_, 1);

    empty_ = new QLabel(texts.pick("No countries found", "Nu au fost găsite țări"), this);
    empty_->setAlignment(Qt::AlignCenter);
    applyTextStyle(empty_, AppFontStyles::instance().createStyle(400, 16));
    column->addWidget(empty_, 1);
    // Fills the list for an empty search. It comes last because filter() uses both list_ and
    // empty_.
    filter({});
}

// Goes through the line edit, so a changed text emits textChanged and filters just as typing does.
void CountryChooser::setSearch(const QString& text) { search_->setText(text); }

int CountryChooser::shownCount() const { return static_cast<int>(shown_.size()); }

// isHidden() reports the label's own flag, so the answer is right even before the chooser itself
// is on screen; isVisible() would be false until then.
bool CountryChooser::showsNothingFound() const { return !empty_->isHidden(); }

void CountryChooser::filter(const QString& text) {
    shown_ = searchPhoneCountries(text);
    list_->clear();
    for (const PhoneCountry& c : shown_) list_->addItem(QStringLiteral("%1  %2").arg(c.name, c.dialCode));
    // The list and the label have the same stretch and exactly one of them is shown, so each fills
    // the space the other leaves.
    list_->setVisible(!shown_.isEmpty());
    empty_->setVisible(shown_.isEmpty());
}

void CountryChooser::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(path, colors::background);
}

}  // namespace palvo
