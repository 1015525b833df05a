/*
 * Builds a static page with a picture and a notice beneath it, centred as a group. The text is
 * chosen once during construction, and nothing here watches the connection, so showing and
 * removing the page is up to its user.
 */
#include "app/components/common_pages/out_of_signal_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/components/svg/svg_picture.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/text_style.h"
#include "app/localization/app_localizations.h"

namespace palvo {

OutOfSignalPage::OutOfSignalPage(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(30);
    // This stretch and the equal one at the end share the spare height, which centres the content
    // vertically.
    column->addStretch(1);
    column->addWidget(new SvgPicture(QStringLiteral("assets/general_icons/network_down_dark.svg"), {220, 180}, std::nullopt, this),
                      0, Qt::AlignHCenter);
    auto* text = new QLabel(appLocalizations().pick(
                                QStringLiteral("Seems like you're out of internet connection.\n\nPlease try to reestablish "
                                               "your internet connection or come back later"),
                                QStringLiteral("Se pare că nu ai conexiune la internet.\n\nTe rugăm să încerci să "
                                               "restabilești conexiunea la internet sau să revii mai târziu")),
                            this);
    text->setAlignment(Qt::AlignCenter);
    // Without wrapping, the longest sentence would set the page's minimum width; the line breaks
    // in the text are kept either way.
    text->setWordWrap(true);
    applyTextStyle(text, {palvoFont(200, 20), colors::text});
    column->addWidget(text);
    column->addStretch(1);
}

}  // namespace palvo
