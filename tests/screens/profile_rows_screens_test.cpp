// The data rows, the information rows of every kind and the profile-field dialog, rendered in
// English and Romanian.
#include "tests/screens/screen_render.h"

#include "app/components/buttons/data_button_with_column/display_data_button.h"
#include "app/components/buttons/data_button_with_column/display_detail_button.h"
#include "app/components/dialogs/change_data_modals_profile/alert_dialog_profile.h"
#include "app/components/wheel_date_picker/wheel_date_picker.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace palvo::test {
namespace {

// Both tests run once for each of these, and the same string selects the texts and is handed to
// renderScreen.
const char* const kLanguages[] = {"en", "ro"};

TEST(ProfileRowsScreens, DataAndDetailRows) {
    for (const char* language : kLanguages) {
        // Has to come before the texts are fetched and the widgets are built, since the labels
        // below are plain strings copied in at construction and would not follow a later change.
        useLanguage(language);
        const AppLocalizations& texts = appLocalizations();
        auto* page = new QWidget;
        auto* columns = new QHBoxLayout(page);
        auto* data = new QVBoxLayout;
        data->addWidget(new DisplayDataButton({.source = "Profile", .fieldKey = "name", .editable = true,
                                               .label = texts.name(), .value = "Ana Pop", .isFirstEntry = true}));
        data->addWidget(new DisplayDataButton({.source = "Profile", .fieldKey = "city", .editable = true,
                                               .label = texts.city(), .value = "Cluj-Napoca"}));
        // A long address without a single space offers no word break, so this row shows how the
        // button copes with a value wider than its column.
        data->addWidget(new DisplayDataButton({.source = "Profile", .fieldKey = "partnerEmail", .editable = true,
                                               .label = texts.pick("Partner email", "Email partener"),
                                               .value = "a.very.long.partner.address@palvo.example.com"}));
        data->addWidget(new DisplayDataButton({.label = texts.phone_no(), .value = "+40721234567",
                                               .showIconWithoutEdit = true}));
        // QColor ignores the alpha byte of a plain QRgb number, so this is the opaque colour 52 9D
        // FF.
        data->addWidget(new DisplayDataButton({.label = texts.dob(), .value = "05/03/1990", .textColor = QColor(0xFF529DFF)}));
        // The stretch takes the height left over, so the rows stay together at the top instead of
        // spreading down the column.
        data->addStretch(1);
        columns->addLayout(data, 1);

        auto* details = new QVBoxLayout;
        // The first five entries leave the title empty and give only a kind; the last two bring
        // their own title. "video" stands for a kind the button does not know, as its own content
        // says.
        const struct {
            QString title, content, kind;
        } entries[] = {{"", "office@palvo.test", "email"},  {"", "https://instagram.com/palvo", "instagram"},
                       {"", "+40721234567", "phone"},       {"", "https://facebook.com/palvo", "facebook"},
                       {"", "46.77, 23.60", "location"},
                       {texts.pick("Opening hours", "Program"), "Mon-Fri 06:00-23:00", "text"},
                       {"Sauna", texts.pick("Unknown kinds show as text", "Tipurile necunoscute apar ca text"), "video"}};
        for (const auto& e : entries) {
            details->addWidget(new DisplayDetailButton({.title = e.title, .content = e.content, .infoType = e.kind}));
        }
        details->addStretch(1);
        // The same stretch factor as the data column, so the two share the width evenly unless a
        // minimum width forces otherwise.
        columns->addLayout(details, 1);
        // The rows stand in scrolling columns in the console.
        auto* scroll = new QScrollArea;
        // Lets the page follow the width of the viewport; otherwise it would keep its own
        // preferred size inside the scroll area.
        scroll->setWidgetResizable(true);
        // Called once the page has its layout and rows, as QScrollArea expects, and it makes the
        // scroll area the owner of the page.
        scroll->setWidget(page);
        renderScreen(scroll, "profile_rows", language);
    }
}

// The dialogs are placed in a grid as ordinary child widgets, without an overlay, so three of them
// and the picker fit in one picture.
TEST(ProfileRowsScreens, FieldDialogAndWheelPicker) {
    for (const char* language : kLanguages) {
        useLanguage(language);
        const AppLocalizations& texts = appLocalizations();
        auto* page = new QWidget;
        auto* grid = new QGridLayout(page);
        grid->setSpacing(24);
        // Top alignment lets each dialog keep its own height; without it a dialog would be
        // stretched to the tallest one in its row.
        grid->addWidget(new AlertDialogProfile({.title = texts.name(), .fieldKey = "name", .origin = "Profile",
                                                .initialValue = "Ana Pop"}), 0, 0, Qt::AlignTop);
        grid->addWidget(new AlertDialogProfile({.title = texts.phone_no(), .fieldKey = "phone_number", .origin = "Profile",
                                                .initialValue = "+40721234567"}), 0, 1, Qt::AlignTop);
        // Starts without an initial value and gets its date through applyPickedDate, the one field
        // here that is filled after construction.
        auto* dob = new AlertDialogProfile({.title = texts.dob(), .fieldKey = "date_of_birth", .origin = "Profile"});
        dob->applyPickedDate(QDate(1990, 3, 5));
        grid->addWidget(dob, 1, 0, Qt::AlignTop);
        // Fixed dates, none taken from today, keep the picture the same from day to day. The third
        // is the date given to the dialog beside it and lies between the first two.
        grid->addWidget(new WheelDatePicker(QDate(1900, 1, 1), QDate(2024, 3, 22), QDate(1990, 3, 5)), 1, 1, Qt::AlignTop);
        renderScreen(page, "profile_field_dialog", language);
    }
}

}  // namespace
}  // namespace palvo::test
