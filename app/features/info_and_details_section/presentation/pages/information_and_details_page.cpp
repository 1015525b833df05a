/*
 * Builds the gym information panel: a header with a title and, when adding is allowed, an add
 * button, above a scrolling column of entry rows. Both parts are filled inside bindings that throw
 * away what they built before and build it again from the controller, so no row is updated in
 * place. A row hands its edit to editPageFor and its deletion to the controller, while the add
 * button leads to openKindChooser. The constructor obtains the controller from the registry for
 * this panel, and a row looks it up again when its delete action runs.
 */
#include "app/features/info_and_details_section/presentation/pages/information_and_details_page.h"

#include "app/components/buttons/data_button_with_column/display_detail_button.h"
#include "app/components/dialogs/standard_dialog/palvo_dialog_handler.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/text_style.h"
#include "app/features/info_and_details_section/presentation/controller/details_controller.h"
#include "app/features/info_and_details_section/presentation/pages/info_entry_pages.h"
#include "app/features/info_and_details_section/presentation/pages/new_details_page_view.h"
#include "app/features/info_and_details_section/presentation/widgets/section_title_widget.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"
#include "platform/reactive/binding.h"
#include "platform/registry/controller_registry.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Both literals hold UTF-8, which the Romanian letters with diacritics need, so they are decoded
// with fromUtf8 and not as Latin-1.
QString pick(const char* en, const char* ro) { return palvo::appLocalizations().pick(QString::fromUtf8(en), QString::fromUtf8(ro)); }

// A missing key and a value that is not a string both give nullopt, so callers can tell them from
// a stored empty string.
std::optional<QString> text(const palvo::ValueMap& entry, const char* key) {
    const palvo::Value* value = entry.find(QString::fromLatin1(key));
    if (!value || !value->isString()) return std::nullopt;
    return value->toString();
}

QWidget* entryRow(const palvo::ValueMap& entry, QWidget* parent) {
    const auto title = text(entry, "title");
    const auto content = text(entry, "content");
    const auto infoType = text(entry, "infoType");
    // The strings are captured by copy because the list that holds `entry` can be replaced while
    // the row is on screen. Removal needs plain strings, so absent values get defaults here: an
    // entry with no infoType is removed as "text", with an empty title or content where those are
    // missing. The row itself still receives the optionals unchanged.
    auto remove = [title, content, infoType] {
        palvo::runDetached(palvo::controllers().find<DetailsController>().removeInfoFromGym(
                               content.value_or(QString()), infoType.value_or(QStringLiteral("text")), title.value_or(QString())),
                           "Information entry");
    };
    return new palvo::DisplayDetailButton(
        {.title = title,
         .content = content,
         .infoType = infoType,
         .onDelete = remove,
         .editPage = [](palvo::DetailInformationTypeBox kind, const QString& t, const QString& c) -> QWidget* {
             return editPageFor(kind, t, c);
         }},
        parent);
}

}  // namespace

InformationAndDetailsPage::InformationAndDetailsPage(QWidget* parent)
    : QWidget(parent), controller_(palvo::controllers().findFor<DetailsController>(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    // `shown` lives in the lambda between runs, hence `mutable`. It starts null, so the first
    // delete does nothing; later runs delete the old header before adding the new one, which keeps
    // a single header in the layout.
    palvo::bind(header, [this, header, headerLayout, shown = QPointer<QWidget>()]() mutable {
        delete shown;
        shown = new SectionTitleWidget(pick("Gym information", "Informații despre sală"), [this] { openKindChooser(); },
                                       controller_.canAddInfo(), header);
        headerLayout->addWidget(shown);
    });
    column->addWidget(header);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget(scroll);
    list->setObjectName(QStringLiteral("detailsList"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    const DetailsState& state = controller_.state();
    palvo::bind(list, [&state, list, rows] {
        // Taking an item out of the layout hands it to the caller, and deleting the item does not
        // delete its widget, so both are deleted. Stretches have no widget: after an empty list
        // the loop meets stretch, label, stretch, and deleting the null widget of a stretch is
        // harmless.
        while (QLayoutItem* item = rows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const std::vector<palvo::ValueMap>& entries = state.entries.value();
        if (entries.empty()) {
            auto* empty = new QLabel(pick("Gym information are not available currently.\nPlease come back later\n",
                                          "Informațiile despre sală nu sunt disponibile în prezent.\nTe rog revino mai târziu"),
                                     list);
            empty->setObjectName(QStringLiteral("detailsEmpty"));
            empty->setAlignment(Qt::AlignCenter);
            empty->setWordWrap(true);
            palvo::applyTextStyle(empty, {palvo::palvoFont(500, 18), palvo::colors::text});
            rows->addStretch(1);
            rows->addWidget(empty);
            rows->addStretch(1);
            return;
        }
        for (const palvo::ValueMap& entry : entries) rows->addWidget(entryRow(entry, list));
        // The stretch takes the spare height, so a short list stays at the top.
        rows->addStretch(1);
    });
}

void InformationAndDetailsPage::openKindChooser() {
    // Asked again here because the method is public and can be called without the button, whose
    // visibility was settled when the header was built.
    if (!controller_.ensureCanAddInfo()) return;
    palvo::PalvoDialogHandler::instance().openDialogPalvo(this, new NewDetailsPageView());
}
