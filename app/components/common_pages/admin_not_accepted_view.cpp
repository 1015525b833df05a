/*
 * Builds a static column with a picture above a wrapped notice. The language is picked once, in
 * the constructor, so an existing view keeps its text.
 */
#include "app/components/common_pages/admin_not_accepted_view.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/components/svg/svg_picture.h"
#include "app/core/theme/themes.h"
#include "app/localization/app_localizations.h"

namespace palvo {

AdminNotAcceptedView::AdminNotAcceptedView(QWidget* parent) : QWidget(parent) {
    // Fills the view with the palette's background colour, so that what lies behind it does not
    // show through.
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 60, 22, 22);
    column->setSpacing(40);
    column->addWidget(new SvgPicture(QStringLiteral("assets/general_icons/fly.svg"), {240, 180}, std::nullopt, this), 0,
                      Qt::AlignHCenter);
    auto* text = new QLabel(appLocalizations().pick(
                                QStringLiteral("Your account is not valid yet, please wait to be validated by an app admin"),
                                QStringLiteral("Contul tău nu este încă valid, te rugăm să aștepți validarea de către un "
                                               "administrator al aplicației")),
                            this);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    applyTextStyle(text, Themes::text(ThemeText::displayLarge));
    column->addWidget(text);
    // The stretch takes the spare height, which keeps the picture and text at the top, under the
    // margin of 60.
    column->addStretch(1);
}

}  // namespace palvo
