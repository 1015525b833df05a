/*
 * Shows an error notice with a retry button and holds the function that the button leads to. A
 * click only queues restartFromLoadingScreen on a zero timer; once control is back in the event
 * loop, the function swaps the top page of the root navigator for the route "/". The queued call
 * captures nothing of the page, so it does not depend on the page still existing.
 */
#include "app/components/common_pages/something_went_wrong_page.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "app/components/buttons/palvo_regular_button.h"
#include "app/components/svg/svg_picture.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/text_style.h"
#include "app/localization/app_localizations.h"
#include "platform/navigation/navigator.h"

namespace palvo {

void restartFromLoadingScreen() {
    Navigator* navigator = Navigator::root();
    // Without a root navigator there is nothing to pop or push, and the call does nothing.
    if (!navigator) return;
    // The pop has to come first: after the push, the top page would be the new "/" and the pop
    // would remove that one.
    navigator->pop();
    navigator->pushNamed(QStringLiteral("/"));
}

// The QVariant is accepted but not read; the page looks the same for any argument.
SomethingWentWrongPage::SomethingWentWrongPage(QVariant, QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    const AppLocalizations& t = appLocalizations();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(16);
    column->addStretch(1);
    column->addWidget(new SvgPicture(QStringLiteral("assets/general_icons/warning.svg"), {100, 80}, std::nullopt, this), 0,
                      Qt::AlignHCenter);
    for (const QString& line : {t.pick(QStringLiteral("Something went wrong"), QStringLiteral("A apărut o eroare")),
                                t.pick(QStringLiteral("Please come back later, or try to refresh the page\n by pressing the button below"),
                                       QStringLiteral("Te rugăm să revii mai târziu sau să încerci să reîncarci pagina "
                                                      "apăsând butonul de mai jos"))}) {
        auto* label = new QLabel(line, this);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        applyTextStyle(label, {palvoFont(200, 20), colors::text});
        column->addWidget(label);
    }
    // Leaving the page deletes it, so the navigation waits until the click has returned.
    column->addWidget(new PalvoRegularButton({.onPressed = [] { QTimer::singleShot(0, restartFromLoadingScreen); },
                                              .text = t.pick(QStringLiteral("Try again"), QStringLiteral("Încearcă din nou")),
                                              .top = 22, .left = 22, .right = 22, .bottom = 22},
                                             this),
                      0, Qt::AlignHCenter);
    column->addStretch(1);
}

}  // namespace palvo
