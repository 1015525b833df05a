/*
 * Draws the left panel of the Sales page from the controller's state: buttons that choose the
 * right panel, then a sliding view of the pies with a dot for each. One slot holds the whole
 * panel, and the dots have a smaller slot inside it. A tap on a button or dot goes to the
 * controller, which changes the state; the slots then redraw from it. The page view and the dots
 * share one numbering, made from the pies that have slices.
 */
#include "app/features/sales/presentation/widgets/current_month_preview_widget.h"

#include "app/components/buttons/palvo_presentation_button.h"
#include "app/components/containers/rebuilding_slot.h"
#include "app/components/containers/scroll_column.h"
#include "app/components/containers/window_size_watcher.h"
#include "app/components/page_view/animated_page_view.h"
#include "app/core/theme/palvo_colors.h"
#include "app/features/sales/presentation/controller/sales_controller.h"
#include "app/features/sales/presentation/widgets/pie_chart_sales_history.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A round page dot; the current one white and larger.
class PageDot : public QWidget {
public:
    PageDot(bool current, std::function<void()> onTap, QWidget* parent) : QWidget(parent), current_(current), onTap_(std::move(onTap)) {
        // Both kinds of dot take the same 25 by 25 space, so the row does not shift when another
        // dot becomes the current one.
        setFixedSize(25, 25);
        setCursor(Qt::PointingHandCursor);
        setObjectName(current ? QStringLiteral("pieDotCurrent") : QStringLiteral("pieDot"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without a pen there is no outline to widen the circle beyond the size chosen below.
        painter.setPen(Qt::NoPen);
        painter.setBrush(current_ ? QColor(Qt::white) : QColor::fromRgba(0xFFC5C6D0));
        const qreal size = current_ ? 25 : 20;
        // Centres the circle in the widget: a size of 20 leaves (25 - 20) / 2 = 2.5 on each side,
        // a size of 25 leaves 0.
        painter.drawEllipse(QRectF((width() - size) / 2, (height() - size) / 2, size, size));
    }
    void mouseReleaseEvent(QMouseEvent*) override { onTap_(); }

private:
    bool current_;
    std::function<void()> onTap_;
};

// Makes a button for one value of subPageIndex and marks it with a border while that value is the
// current one. Because it reads subPageIndex, the slot that calls it is redrawn on a switch, which
// moves the border.
QWidget* subPageButton(SalesController& controller, int index, const QString& title, const QString& icon, qsizetype count,
                       QWidget* parent) {
    const palvo::AppLocalizations& t = palvo::appLocalizations();
    auto* button = new palvo::PalvoPresentationButton(
        {.title = title,
         .iconAssetPath = icon,
         .description = t.pick(QStringLiteral("Number of sales"), QStringLiteral("Număr de vânzări")),
         .value = QString::number(count),
         .onTap = [&controller, index] { controller.onSwitchSubFeaturePageEvent(index); },
         .borderColor = controller.state().subPageIndex.value() == index ? std::optional(palvo::colors::selectedBorder) : std::nullopt},
        parent);
    button->setObjectName(QStringLiteral("salesSubPage%1").arg(index));
    return button;
}

QWidget* pieView(SalesController& controller, QWidget* parent) {
    SalesState& state = controller.state();
    const bool hasCard = !state.cardPie.empty();
    const bool hasCash = !state.cashPie.empty();
    // A page's index is its place in this vector, so a kind without slices leaves no gap: with
    // cash alone, cash is page 0 and there is one dot.
    std::vector<std::pair<QString, bool>> pages;  // kind, is card
    // These strings are not shown as they are. PieChartSalesHistory picks the card title for
    // exactly "Card" and the cash title for anything else, so the spelling must match there.
    if (hasCard) pages.emplace_back(QStringLiteral("Card"), true);
    if (hasCash) pages.emplace_back(QStringLiteral("Cash"), false);

    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(22, 16, 22, 0);
    // The builder takes a copy of pages because it can run after this function has returned and
    // the local vector is gone. The state is held by reference, as it belongs to the controller.
    auto* view = new palvo::AnimatedPageView(state.piePageController, int(pages.size()), [&state, pages](int index, QWidget* p) -> QWidget* {
        const bool card = pages[std::size_t(index)].second;
        const SalesOfAKind& sales = card ? state.cardSales.value() : state.cashSales.value();
        return new PieChartSalesHistory(card ? state.cardPie.value() : state.cashPie.value(), pages[std::size_t(index)].first,
                                        sales.totalCents, p);
    });
    view->setObjectName(QStringLiteral("salesPieView"));
    // The height follows the window: 1080 high gives 1080 * 0.41 = 442.8, cut to 442.
    new palvo::WindowSizeWatcher(view, [view](QSize window) { view->setFixedHeight(int(window.height() * 0.41)); });
    column->addWidget(view);

    // The dots redraw alone, so a tap does not rebuild the pies in the middle of their slide.
    const int pageCount = int(pages.size());
    column->addWidget(new palvo::RebuildingSlot(
        [&controller, pageCount](QWidget* slot) -> QWidget* {
            auto* row = new QWidget(slot);
            auto* dots = new QHBoxLayout(row);
            dots->addStretch(1);
            // Read inside this inner slot on purpose: read in the outer one, it would make each
            // change of page redraw the pies too.
            const int current = controller.state().piePageIndex.value();
            for (int i = 0; i < pageCount; ++i)
                dots->addWidget(new PageDot(i == current, [&controller, i] {
                    // The event returns a task that a mouse handler cannot wait for, so it runs
                    // detached; i is copied so each dot keeps its own page.
                    palvo::runDetached(controller.switchPieChartPageViewEvent(i), QStringLiteral("Sales pie page"));
                }, row));
            dots->addStretch(1);
            return row;
        },
        box));
    return box;
}

}  // namespace

CurrentMonthPreviewWidget::CurrentMonthPreviewWidget(SalesController& controller, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new palvo::RebuildingSlot(
        [&controller](QWidget* slot) -> QWidget* {
            const palvo::AppLocalizations& t = palvo::appLocalizations();
            SalesState& state = controller.state();
            QVBoxLayout* column = nullptr;
            QScrollArea* scroll = palvo::scrollColumn(slot, &column);
            QWidget* content = scroll->widget();
            // The counts come from the payments, while the pies further down are tested by their
            // own slice lists.
            const auto cards = state.cardSales.value().payments.size();
            const auto cash = state.cashSales.value().payments.size();
            if (cards > 0)
                column->addWidget(subPageButton(controller, 0, t.pick(QStringLiteral("Card sales"), QStringLiteral("Vânzări cu cardul")),
                                                QStringLiteral("assets/general_icons/card.svg"), qsizetype(cards), content));
            if (cash > 0)
                column->addWidget(subPageButton(controller, 1, t.pick(QStringLiteral("Cash sales"), QStringLiteral("Vânzări în numerar")),
                                                QStringLiteral("assets/general_icons/wallet.svg"), qsizetype(cash), content));
            // Has no condition, so the statistics stay within reach in a month without payments.
            // Its count is the sum of both kinds: 12 card and 5 cash sales show 17.
            column->addWidget(subPageButton(controller, 2, t.pick(QStringLiteral("Statistics"), QStringLiteral("Statistici")),
                                            QStringLiteral("assets/members/chart_icon_light.svg"), qsizetype(cards + cash), content));
            // pieView is called only when at least one kind has slices, so its page view gets one
            // or two pages and not zero.
            if (!state.cardPie.empty() || !state.cashPie.empty()) column->addWidget(pieView(controller, content));
            column->addStretch(1);
            return scroll;
        },
        this));
}
