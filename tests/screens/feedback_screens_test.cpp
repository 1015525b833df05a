// Dialogs, alerts, text fields, the phone field with its country chooser, notices, network images
// and the loading indicator, rendered in English and Romanian.
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "app/components/dialogs/modal_with_one_button/simple_alert_dialog_with_one_button.h"
#include "app/components/dialogs/modal_with_two_buttons/simple_alert_dialog_with_two_buttons.h"
#include "app/components/dialogs/standard_dialog/palvo_dialog_handler.h"
#include "app/components/image_network_palvo/palvo_image_network.h"
#include "app/components/linear_progress_indicator_custom/linear_progress_indicator_custom.h"
#include "app/components/snack_bar/custom_snack_bar.h"
#include "app/components/snack_bar/toast_widget.h"
#include "app/components/text_fields/form_validators.h"
#include "app/components/text_fields/regular_phone_number_text_field.h"
#include "app/components/text_fields/regular_text_field.h"
#include "app/core/common_datasources/unreachable.h"
#include "app/core/theme/app_font_styles.h"
#include "platform/clock/clock.h"
#include "platform/navigation/overlay.h"
#include "tests/screens/screen_render.h"

using namespace palvo;

namespace {

const QSize kWindow(1280, 800);
const QString kWarning = QStringLiteral("assets/general_icons/warning.svg");

// A page-coloured window with some page text under the overlay, as the console shows it.
QWidget* windowWithOverlay() {
    // The host has no parent and is handed to the caller as a raw pointer; the label is its child
    // and is deleted with it.
    auto* host = new QWidget;
    host->resize(kWindow);
    auto* label = new QLabel(QStringLiteral("Dashboard"), host);
    applyTextStyle(label, AppFontStyles::instance().createStyle(700, 24));
    label->move(40, 30);
    // The pointer is not kept, because overlayOf() finds the overlay among the host's children. It
    // is created after the label, so it is stacked above it.
    new Overlay(host);
    return host;
}

// Gives null for a widget that has no overlay below it, so it is meant for hosts made by
// windowWithOverlay().
Overlay* overlayOf(QWidget* host) { return host->findChild<Overlay*>(); }

QWidget* formPage(const AppLocalizations& t, bool validated) {
    auto* page = new PalvoForm;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(40, 40, 40, 40);
    column->setSpacing(16);
    auto* title = new QLabel(t.pick("Add information", "Adaugă informații"));
    applyTextStyle(title, AppFontStyles::instance().createStyle(700, 22));
    column->addWidget(title);
    column->addWidget(new RegularTextField({.name = "name", .label = t.name(), .hint = t.pick("Your name", "Numele tău"),
                                            .validator = FormValidators::required()}));
    column->addWidget(new RegularTextField({.name = "email", .label = "Email", .validator = FormValidators::email(),
                                            .initialValue = validated ? "ana@" : "ana@palvo.test"}));
    column->addWidget(new RegularTextField({.name = "price", .label = t.pick("Price", "Preț"),
                                            .validator = FormValidators::numeric(), .initialValue = "12x"}));
    // Two lines of text in a field that allows three show the multi-line layout with room to
    // spare.
    column->addWidget(new RegularTextField({.name = "notes", .label = t.pick("Details", "Detalii"),
                                            .initialValue = "First line\nSecond line", .maxLines = 3}));
    // Disabled and obscured at once, so one field shows both looks.
    column->addWidget(new RegularTextField({.name = "pin", .label = t.pick("Password", "Parolă"), .initialValue = "secret",
                                            .enabled = false, .obscureText = true}));
    column->addWidget(new RegularPhoneNumberTextField(t, {.label = t.phone_no()}));
    // The stretch takes up the leftover height; without it the fields would be spread over the
    // page.
    column->addStretch(1);
    // Runs last, since fields that have not been created yet could not be validated.
    if (validated) page->validate();
    return page;
}

class FeedbackScreens : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // Being static, the folder is shared by all tests of this fixture and removed when the
        // process ends, not after each test.
        static QTemporaryDir cacheDir;  // keeps the picture cache out of the machine's temporary folder
        qputenv("PALVO_DATA_DIR", cacheDir.path().toUtf8());
        test::useLanguage(GetParam());
    }
    // Gives the texts of the language that SetUp chose from the test's parameter.
    const AppLocalizations& texts() const { return appLocalizations(); }
    QString lang() const { return GetParam(); }
};

}  // namespace

TEST_P(FeedbackScreens, PageDialogWithAForm) {
    QWidget* host = windowWithOverlay();
    PalvoDialogHandler::instance().openDialogPalvo(host, formPage(texts(), true));
    test::renderScreen(host, "dialog_standard_form", lang());
}

TEST_P(FeedbackScreens, Alerts) {
    const AppLocalizations& t = texts();
    QWidget* one = windowWithOverlay();
    overlayOf(one)->showDialog(new SimpleAlertDialogWithOneButton(
        "Ok", t.pick("You can't remove the last subscription of this gym.", "Nu puteți șterge ultimul abonament al sălii."),
        kWarning, t.warning()));
    test::renderScreen(one, "dialog_alert_one_button", lang());

    // A second window keeps the first alert out of this picture.
    QWidget* two = windowWithOverlay();
    // The confirm action is an empty lambda, because the alert is only drawn and its buttons are
    // not pressed. The colour is read as alpha, red, green, blue: 0xFFD12026 is opaque with red
    // 209, green 32 and blue 38.
    overlayOf(two)->showDialog(new SimpleAlertDialogWithTwoButtons(
        t.pick("Cancel", "Anulează"), t.pick("Confirm", "Confirmă"),
        t.pick("Do you want to remove this member from the gym?", "Doriți să eliminați acest membru din sală?"), kWarning,
        [] {}, t.warning(), {.buttonTwoColor = QColor::fromRgba(0xFFD12026)}));
    test::renderScreen(two, "dialog_alert_two_buttons", lang());
}

TEST_P(FeedbackScreens, PhoneCountryChooser) {
    QWidget* host = windowWithOverlay();
    auto* field = new RegularPhoneNumberTextField(texts(), {.label = texts().phone_no()}, host);
    // The host has no layout, so the field has to be placed by hand.
    field->setGeometry(40, 100, 400, 90);
    // Shown before the chooser is opened, so that it opens over a field already on screen.
    host->show();
    OverlayHandle chooser = field->openCountryChooser();
    test::renderScreen(host, "phone_country_chooser", lang());
}

TEST_P(FeedbackScreens, NoticesOfEveryKind) {
    const AppLocalizations& t = texts();
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(40, 40, 40, 40);
    column->setSpacing(16);
    // Six notices use four types. The info row and the last row join two messages with a space, so
    // the picture also covers long texts.
    const struct {
        SnackbarType type;
        QString title, message;
    } notices[] = {
        {SnackbarType::error, t.error_text(), t.something_went_wrong()},
        {SnackbarType::success, t.success_text(), t.updated_user_sessions()},
        {SnackbarType::warning, t.warning(), t.user_not_found()},
        {SnackbarType::info, "Info", t.remove_more_sessions() + " " + t.error_updating_sessions()},
        {SnackbarType::error, t.something_went_wrong(), serviceUnreachableMessage()},
        {SnackbarType::error, t.error_text(),
         t.pick("The post could not be published.", "Postarea nu a putut fi publicată.") + " " + serviceUnreachableMessage()},
    };
    // Colour and icon both come from the type, so they cannot disagree within a notice. The left
    // alignment keeps each one at its own width instead of stretching it across the column.
    for (const auto& n : notices)
        column->addWidget(new ToastWidget(n.title, n.message, snackbarColor(n.type), snackbarIconPath(n.type)), 0,
                          Qt::AlignLeft);
    column->addStretch(1);
    test::renderScreen(page, "toast_kinds", lang());

    // One notice as the console shows it: top right, 10 from the edges, above an open dialog.
    clock::setFixed(QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
    QWidget* host = windowWithOverlay();
    // The unvalidated form is used here, so no error texts compete with the notice. The dialog is
    // opened before the notice is generated, since the picture is to show the notice on top.
    PalvoDialogHandler::instance().openDialogPalvo(host, formPage(t, false));
    CustomSnackBar::instance().init(host);
    CustomSnackBar::instance().generateCustomSnackBar(t.success_text(), t.user_subscribed_to_gym(), SnackbarType::success);
    // Two times have to pass: the fixed clock moves only by this call, while the wait below lets
    // real time run.
    clock::advance(400);
    // The condition is never true, so the wait lasts its full 450 ms and its result is of no use.
    test::waitUntil([] { return false; }, 450);  // the fade-in runs on real time
    test::renderScreen(host, "toast_over_dialog", lang());
    clock::advance(10000);
    // The fixture has no TearDown of its own, so the test must release the clock itself; otherwise
    // later tests in this process would run at a fixed time in May 2024.
    clock::reset();
}

TEST_P(FeedbackScreens, LoadingAndNetworkImages) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(40, 40, 40, 40);
    column->setSpacing(24);
    auto* caption = new QLabel(texts().pick("Loading and pictures", "Încărcare și imagini"));
    applyTextStyle(caption, AppFontStyles::instance().createStyle(700, 20));
    column->addWidget(caption);
    for (qreal scale : {0.1, 0.2}) column->addWidget(new LinearProgressIndicatorCustom(scale), 0, Qt::AlignLeft);
    auto* row = new QHBoxLayout;
    // The .invalid domain is reserved and does not resolve, so no real picture can arrive here,
    // whatever the machine's network.
    row->addWidget(new PlatformCachedNetworkImage("https://palvo.invalid/a.png", {100, 100},
                                                  new LinearProgressIndicatorCustom(0.2)));
    // The empty address is the second case, in a smaller box so that the two are easy to tell
    // apart.
    row->addWidget(new PlatformCachedNetworkImage("", {64, 64}, new LinearProgressIndicatorCustom(0.2)));
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    test::waitUntil([] { return false; }, 200);  // lets the empty address settle to its error icon
    test::renderScreen(page, "loading_and_images", lang());
}

INSTANTIATE_TEST_SUITE_P(Languages, FeedbackScreens, ::testing::Values("en", "ro"));
