/*
 * Stacks the icon, the product name and the slogan in one centred column with no outer margins, so
 * the block is only as large as its content.
 */
#include "app/features/authentication/presentation/widgets/palvo_logo_and_text_logo.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/components/svg/svg_picture.h"
#include "app/core/theme/themes.h"

PalvoLogoAndTextLogo::PalvoLogoAndTextLogo(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new palvo::SvgPicture(QStringLiteral("assets/authentication/palvo-icon.svg"), {160, 160}, std::nullopt, this),
                      0, Qt::AlignHCenter);
    // The same texts in every language.
    auto* name = new QLabel(QStringLiteral("Palvo"), this);
    palvo::applyTextStyle(name, palvo::Themes::text(palvo::ThemeText::displayLarge).withSize(50));
    auto* slogan = new QLabel(QStringLiteral("Best gym management choice"), this);
    palvo::applyTextStyle(slogan, palvo::Themes::text(palvo::ThemeText::displayMedium).withSize(26).withWeight(400));
    // The sign-in page places this block by its sizeHint(), which this column determines: the
    // widest item gives the width, the three heights plus two gaps of 8 the height.
    for (QLabel* label : {name, slogan}) column->addWidget(label, 0, Qt::AlignHCenter);
}
