#include "app/features/authentication/presentation/pages/authentication_view.h"

#include "app/core/theme/palvo_screen_type.h"

#include <QEvent>
#include "app/features/authentication/presentation/widgets/login_area_widget.h"
#include "app/features/authentication/presentation/widgets/palvo_logo_and_text_logo.h"

AuthenticationView::AuthenticationView(QWidget* parent)
    : QWidget(parent), logo_(new PalvoLogoAndTextLogo(this)), loginArea_(new LoginAreaWidget(this)) {
    setAutoFillBackground(true);
    // The form grows when it shows its messages: the box is placed again whenever its content changes.
    loginArea_->installEventFilter(this);
    arrange();
}

bool AuthenticationView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == loginArea_ && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &AuthenticationView::arrange, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void AuthenticationView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

// Placed by hand: the two blocks change places and sizes with the screen type, not with their content.
void AuthenticationView::arrange() {
    const int w = width();
    const auto heightAt = [](QWidget* widget, int width) {
        return widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    };
    if (palvo::getScreenType(double(w)) == palvo::PalvoScreenType::mobile) {
        logo_->hide();
        const int areaWidth = qMax(0, w - 44);
        loginArea_->setGeometry(22, 22, areaWidth, heightAt(loginArea_, areaWidth));
        return;
    }
    logo_->show();
    // Never narrower than the form can be drawn, so its button stays inside the box.
    const int areaWidth = qMax(int(w * 0.3), loginArea_->minimumSizeHint().width());
    const QSize logoSize = logo_->sizeHint();
    const int gap = qMax(0, (w - logoSize.width() - areaWidth) / 3);
    const int areaHeight = heightAt(loginArea_, areaWidth);
    logo_->setGeometry(gap, (height() - logoSize.height()) / 2, logoSize.width(), logoSize.height());
    loginArea_->setGeometry(2 * gap + logoSize.width(), (height() - areaHeight) / 2, areaWidth, areaHeight);
}
