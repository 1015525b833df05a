/*
 * Builds the news panel once, in the constructor, from the options it is given: an optional
 * header, then either a centred message or a scrolling list of entries. The restriction is read
 * from the controller a single time and decides both whether the header appears and whether the
 * entries get their options. Nothing here listens for changes, so new data needs a new page.
 */
#include "app/features/news_feed/presentation/pages/news_page.h"

#include "app/components/dialogs/standard_dialog/palvo_dialog_handler.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/text_style.h"
#include "app/features/info_and_details_section/presentation/widgets/section_title_widget.h"
#include "app/features/news_feed/presentation/controller/news_feed_controller.h"
#include "app/features/news_feed/presentation/widgets/add_post_view.h"
#include "app/features/news_feed/presentation/widgets/news_feed_entry.h"
#include "app/localization/app_localizations.h"
#include "platform/registry/controller_registry.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QString pick(const char* en, const char* ro) { return palvo::appLocalizations().pick(QString::fromUtf8(en), QString::fromUtf8(ro)); }

}  // namespace

NewsPage::NewsPage(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
    const bool restricted = palvo::controllers().find<NewsFeedController>().getIsAdminRestrictedOnNews();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!restricted)
        column->addWidget(new SectionTitleWidget(pick("Gym news", "Știri despre sală"), [this] { openNewPost(); }, true, this));

    // With no posts the label takes all the remaining height, and the constructor ends before the
    // scroll area is made.
    if (options_.news.isEmpty()) {
        auto* empty = new QLabel(pick("Currently you don't have news on your feed.\nPlease come back later.",
                                      "În prezent, nu ai știri pe fluxul tău.\nTe rog revino mai târziu."),
                                 this);
        empty->setObjectName(QStringLiteral("newsEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setWordWrap(true);
        palvo::applyTextStyle(empty, {palvo::palvoFont(500, 18), palvo::colors::text});
        column->addWidget(empty, 1);
        return;
    }
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget(scroll);
    list->setObjectName(QStringLiteral("newsList"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Each entry gets its own copy of the post map, since it takes the map by value, and the list
    // widget owns the entries as their parent.
    for (const palvo::ValueMap& post : options_.news) rows->addWidget(new NewsFeedEntry(post, options_.gymName, restricted, list));
    // The stretch takes up spare height, so a few short posts stay at the top instead of being
    // spread over the panel.
    rows->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
}

void NewsPage::openNewPost() {
    // Checked again on the click, because the header was built from the restriction as it stood
    // then; a refusal shows the notice and opens nothing.
    if (!palvo::controllers().find<NewsFeedController>().ensureAllowed()) return;
    palvo::PalvoDialogHandler::instance().openDialogPalvo(
        this, new AddPostView({.adminImageSource = options_.adminImageSource, .adminName = options_.adminName, .gymName = options_.gymName}));
}
