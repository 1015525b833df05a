/*
 * Shows an expandable list of the administrator's gyms and starts a switch when one is chosen.
 * Whether it is open is kept in ProfileState rather than in the widget, so the controller can
 * close it with collapse(). The header button writes that flag, and a binding redraws the header
 * and the rows from the state. A chosen row goes to changeGymEvent, which updates the state and so
 * brings the change back here.
 */
#include "app/features/profile/presentation/widgets/select_gym_column.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/themes.h"
#include "app/features/profile/presentation/controller/profile_controller.h"
#include "app/features/profile/presentation/widgets/select_gym_container.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"
#include "platform/reactive/binding.h"
#include "platform/registry/controller_registry.h"

namespace {

// As wide as the buttons above it; in a narrow window both give way.
constexpr int kWidth = 550;

// A missing key and a value that is not a string both give an empty string, so an entry without an
// image still gets a row.
QString text(const palvo::ValueMap& entry, const char* key) {
    const palvo::Value* value = entry.find(QString::fromLatin1(key));
    return value && value->isString() ? value->toString() : QString();
}

// Looks the controller up at the time of the click, so the rows hold no reference to it.
void changeGym(const QString& name) {
    palvo::runDetached(palvo::controllers().find<ProfileController>().changeGymEvent(name), QStringLiteral("changeGymEvent"));
}

}  // namespace

SelectGymColumn::SelectGymColumn(QWidget* parent) : QWidget(parent) {
    setMaximumWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    header_ = new QToolButton(this);
    header_->setText(palvo::appLocalizations().pick(QStringLiteral("Select Gym"), QStringLiteral("Selectează sala")));
    header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header_->setCheckable(true);
    header_->setCursor(Qt::PointingHandCursor);
    header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; text-align: left; "
                                          "font-size: 18px; font-weight: 700; padding: 8px 0; }"));
    column->addWidget(header_);
    rows_ = new QWidget(this);
    rowsLayout_ = new QVBoxLayout(rows_);
    rowsLayout_->setContentsMargins(0, 0, 0, 8);
    rowsLayout_->setSpacing(6);
    column->addWidget(rows_);

    ProfileController& controller = palvo::controllers().find<ProfileController>();
    // Fills the gym lists before the binding below is set up, so its redraw finds them ready.
    controller.loadGymsEvent();
    std::shared_ptr<ProfileState> state = controller.state;
    // Captures the shared state, not the controller, so the handler stays valid after the
    // controller is removed.
    connect(header_, &QToolButton::toggled, this, [state](bool open) { state->gymSelectorController.isExpanded.set(open); });
    QPointer<ProfileController> owner(&controller);
    // The state can outlive the controller, and redraw needs both; once the controller is gone,
    // the last drawn rows are left as they are.
    palvo::bind(this, [this, state, owner] {
        if (owner) redraw(*owner, *state);
    });
}

void SelectGymColumn::redraw(const ProfileController& controller, ProfileState& state) {
    const bool open = state.gymSelectorController.isExpanded.value();
    // When the flag was changed from code, this makes the button emit toggled, which writes the
    // same value back. The echo ends there, because setChecked emits nothing when the button is
    // already in that state.
    header_->setChecked(open);
    header_->setArrowType(open ? Qt::UpArrow : Qt::DownArrow);
    // The rows are rebuilt even while hidden, so they are up to date when the selector opens.
    rows_->setVisible(open);
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const palvo::ValueMap selected = state.selectedGym.value();
    // An empty entry means that no gym matches the current one; the list then has no row marked
    // through selectedGym. Clicking the current gym's row is harmless, as changeGymEvent returns
    // at once for it.
    if (!selected.empty()) {
        const QString name = text(selected, "name");
        rowsLayout_->addWidget(new SelectGymContainer(name, text(selected, "gymImagePath"), true, [name] { changeGym(name); }, rows_));
    }
    for (const palvo::ValueMap& gym : state.otherGyms.value()) {
        const QString name = text(gym, "name");
        // The mark is asked from the administrator record, not taken as false, so a gym that has
        // just become current is marked even before the lists are loaded again.
        rowsLayout_->addWidget(new SelectGymContainer(name, text(gym, "gymImagePath"), controller.getSelectedGym(name),
                                                      [name] { changeGym(name); }, rows_));
    }
}

// Asks for the full width, whatever the rows need, while the height still follows the layout and
// so grows and shrinks as the selector opens and closes.
QSize SelectGymColumn::sizeHint() const { return {kWidth, QWidget::sizeHint().height()}; }

void SelectGymColumn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(box, palvo::colors::secondary);
}
