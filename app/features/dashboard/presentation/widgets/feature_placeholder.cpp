/*
 * Shows a given title above a fixed notice that the section is not available yet. Both texts are
 * set once at construction, and the caller passes the title already translated, since only the
 * notice is localized here.
 */
#include "app/features/dashboard/presentation/widgets/feature_placeholder.h"

#include "app/core/theme/app_font_styles.h"
#include "app/core/theme/palvo_colors.h"
#include "app/localization/app_localizations.h"

#include <QLabel>
#include <QVBoxLayout>

FeaturePlaceholder::FeaturePlaceholder(const QString& title, QWidget* parent) : QWidget(parent) {
    const auto& fonts = palvo::AppFontStyles::instance();
    auto* column = new QVBoxLayout(this);
    // This stretch and the equal one at the end share the spare height, which keeps the two labels
    // in the vertical middle.
    column->addStretch(1);
    auto* heading = new QLabel(title, this);
    heading->setAlignment(Qt::AlignCenter);
    palvo::applyTextStyle(heading, fonts.createStyle(700, 22));
    auto* note = new QLabel(palvo::appLocalizations().pick(QStringLiteral("This section is not available yet."),
                                                           QStringLiteral("Această secțiune nu este disponibilă încă.")),
                            this);
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    palvo::applyTextStyle(note, fonts.createStyle(300, 16, palvo::colors::divider));
    column->addWidget(heading);
    column->addWidget(note);
    column->addStretch(1);
}
