/*
 * Draws the form that adjusts a member's sessions, and keeps none of the form's values itself. The
 * counter, the add or remove mode and the current count live in the controller's state. A tap only
 * calls the controller; the changed state then triggers the binding, which throws the form away
 * and builds it again from the new values.
 */
#include "app/features/members/presentation/widgets/session_decrement_widget.h"

#include "app/components/buttons/palvo_check_box.h"
#include "app/core/theme/app_font_styles.h"
#include "app/core/theme/palvo_colors.h"
#include "app/features/members/presentation/controller/selected_member_controller.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"
#include "platform/reactive/binding.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The 24 pixel radius is half the fixed 48 pixel side, which makes the button a circle; change
// both together.
QPushButton* roundButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedSize(48, 48);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: 1px solid #C5C6D0; border-radius: 24px; font-size: 24px; font-weight: 700; }")
                              .arg(palvo::colors::css(palvo::colors::secondary)));
    return button;
}

}  // namespace

SessionDecrementWidget::SessionDecrementWidget(SelectedMemberController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    // layout_ already exists at this point, which rebuild relies on when it adds the content.
    palvo::bind(this, [this] { rebuild(); });
}

// The three state values are read up front and drive the whole form. With 8 sessions, a counter of
// 3 and remove set, it shows 8 as the current count, 3 between the round buttons, a ticked box and
// a "Remove sessions" button in the error colour.
void SessionDecrementWidget::rebuild() {
    const auto& t = palvo::appLocalizations();
    const SelectedMemberState& state = controller_.state();
    // A member without a session count is shown with 0.
    const std::int64_t sessions = state.sessions.value().value_or(0);
    const int counter = state.adjustmentCounter.value();
    const bool remove = state.isRemoveSessions.value();
    QPointer<SelectedMemberController> guard(&controller_);

    // Deleting the container takes its labels, buttons and layout along, and Qt drops it from
    // layout_ as well. On the first run the pointer is null and the delete does nothing.
    delete content_;
    content_ = new QWidget(this);
    layout_->addWidget(content_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 25, 0, 0);
    column->setSpacing(14);
    const auto& fonts = palvo::AppFontStyles::instance();
    auto* title = new QLabel(t.pick(QStringLiteral("Adjust Sessions"), QStringLiteral("Ajustează ședințele")), content_);
    palvo::applyTextStyle(title, fonts.createStyle(700, 20));
    column->addWidget(title);
    auto* current = new QLabel(t.pick(QStringLiteral("Current user sessions"), QStringLiteral("Ședințele utilizatorului curent")) +
                                   ' ' + QString::number(sessions),
                               content_);
    current->setObjectName(QStringLiteral("currentSessionsText"));
    palvo::applyTextStyle(current, fonts.createStyle(400, 16));
    column->addWidget(current);

    auto* counterRow = new QHBoxLayout;
    QPushButton* minus = roundButton(QStringLiteral("\u2212"), QStringLiteral("decrementSessionsButton"), content_);
    // With content_ as the context, the connection ends when the form is replaced. The guard
    // covers the other case, a controller destroyed before the widget.
    QObject::connect(minus, &QPushButton::clicked, content_, [guard] {
        if (guard) guard->decrementAdjustmentCounter();
    });
    auto* count = new QLabel(QString::number(counter), content_);
    count->setObjectName(QStringLiteral("adjustmentCounterText"));
    count->setAlignment(Qt::AlignCenter);
    count->setMinimumWidth(60);
    palvo::applyTextStyle(count, fonts.createStyle(700, 22));
    QPushButton* plus = roundButton(QStringLiteral("+"), QStringLiteral("incrementSessionsButton"), content_);
    QObject::connect(plus, &QPushButton::clicked, content_, [guard] {
        if (guard) guard->incrementAdjustmentCounter();
    });
    counterRow->addStretch(1);
    counterRow->addWidget(minus);
    counterRow->addWidget(count);
    counterRow->addWidget(plus);
    counterRow->addStretch(1);
    column->addLayout(counterRow);

    // The new value from the box is ignored: the controller is only told of the change, and the
    // box is drawn from isRemoveSessions at the next rebuild. The state, not the box, decides the
    // mode.
    auto* mode = new palvo::PalvoCheckBox({.value = remove,
                                           .onChanged = [guard](bool) {
                                               if (guard) guard->checkBoxOnChanged();
                                           },
                                           .label = t.pick(QStringLiteral("Do you want to remove sessions?"),
                                                           QStringLiteral("Vrei să elimini ședințe?"))},
                                          content_);
    mode->setObjectName(QStringLiteral("removeSessionsCheckBox"));
    column->addWidget(mode);

    // Label and colour both follow the mode, so the button says which way the count will go before
    // it is pressed.
    auto* apply = new QPushButton(remove ? t.pick(QStringLiteral("Remove sessions"), QStringLiteral("Elimină ședințe"))
                                         : t.pick(QStringLiteral("Add sessions"), QStringLiteral("Adaugă ședințe")),
                                  content_);
    apply->setObjectName(QStringLiteral("applySessionsButton"));
    apply->setMinimumHeight(56);
    apply->setCursor(Qt::PointingHandCursor);
    apply->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 10px; font-size: 18px; font-weight: 500; }")
                             .arg(palvo::colors::css(remove ? palvo::colors::error : palvo::colors::argb(0xFF03C04A))));
    // Neither amount nor mode is passed along, since the controller holds both. The call runs
    // detached, so the form does not wait for its result.
    QObject::connect(apply, &QPushButton::clicked, content_, [guard] {
        if (guard) palvo::runDetached(guard->onTapChangeSessions(), QStringLiteral("Change sessions"));
    });
    column->addWidget(apply);
}
