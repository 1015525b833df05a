/*
 * Shows a single centred message in the user's language, with no controller or state behind it;
 * the text is picked once, at construction.
 */
#include "app/features/logistics/presentation/pages/disabled_check_in_page.h"

#include "app/core/theme/themes.h"
#include "app/localization/app_localizations.h"

#include <QLabel>
#include <QVBoxLayout>

DisabledCheckInPage::DisabledCheckInPage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(palvo::appLocalizations().pick(
                                 QStringLiteral("This feature is disabled for you by the main administrator"),
                                 QStringLiteral("Această funcționalitate este dezactivată pentru tine de către "
                                                "administratorul principal")),
                             this);
    label->setAlignment(Qt::AlignCenter);
    // Without wrapping, the long sentence would force the page to be at least as wide as the whole
    // line.
    label->setWordWrap(true);
    palvo::applyTextStyle(label, palvo::Themes::text(palvo::ThemeText::bodyMedium));
    layout->addWidget(label);
}
