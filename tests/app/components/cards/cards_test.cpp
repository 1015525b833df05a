/*
 * Checks the progress bar's arithmetic and the layout of the statistics card. The card tests build
 * a CheckedInModel with record(), show it through Shown with a loader that yields no picture, and
 * read the card's labels back. Some set the window's width and others the card's, since text sizes
 * and line breaking are tested separately. Widths are compared with size hints rather than fixed
 * pixel counts, so the results do not hang on one font.
 */
#include <QLabel>
#include <gtest/gtest.h>

#include "app/components/cards/progress_indicator_bar_custom.h"
#include "app/components/cards/statistics_card_view.h"
#include "tests/support/test_support.h"

using namespace palvo;

TEST(ProgressIndicatorBarCustom, FractionTable) {
    struct Case {
        int current, total;
        double fraction;
    };
    const Case cases[] = {
        {3, 12, 0.25}, {12, 12, 1.0},
        {0, 12, 0.0},   // nothing yet: an empty bar
        {0, 0, 0.0},    // nothing of nothing: empty, no division
        {5, 0, 1.0},    // a count with no total: full, no division
        {13, 12, 1.0},  // never beyond the bar
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(progressFraction(c.current, c.total), c.fraction) << c.current << "/" << c.total;
    // The caption shows the counts as given, not the fraction.
    EXPECT_EQ(ProgressIndicatorBarCustom({.current = 3, .total = 12}).caption(), "3/12");
}

namespace {
// Compares the whole text, so the trailing spaces in captions such as "Check in    " count; labels
// at any depth below the widget are included.
int labelsReading(const QWidget& w, const QString& text) {
    int n = 0;
    for (QLabel* l : w.findChildren<QLabel*>()) n += l->text() == text;
    return n;
}

// A record with the given times; an empty text leaves the field absent.
CheckedInModel record(QString in, QString out = {}, QString in2 = {}, QString out2 = {}, QString title = {}) {
    // Leaves the optional unset for an empty text, so a caller can skip a position with {}, as in
    // record("08:15", {}, "08:20").
    auto set = [](std::optional<QString>& field, const QString& v) { if (!v.isEmpty()) field = v; };
    CheckedInModel m;
    m.name = "Ana";
    set(m.time_in, in);
    set(m.time_out, out);
    set(m.time_in_access_level_two, in2);
    set(m.time_out_access_level_two, out2);
    set(m.access_level_two_title, title);
    return m;
}

// Finishes at once with a null image, which keeps the tests off the network and leads the photo to
// its Failed state.
QCoro::Task<QImage> noPhoto(QString) { co_return QImage(); }

// The window owns the card. No layout ties the two together, so a test can narrow the card while
// the window stays wide.
struct Shown {
    QWidget window;
    StatisticsCardView* card;
    Shown(const CheckedInModel& model, int width) {
        window.resize(width, 600);
        card = new StatisticsCardView({.model = model, .loader = noPhoto}, &window);
        window.show();
    }
    QStringList times() const {
        QStringList out;
        for (QLabel* t : card->content()->times()) out << t->text();
        return out;
    }
};
}  // namespace

TEST(StatisticsCardView, ShowsOnlyThePresentClockRows) {
    const Shown onlyIn(record("08:15"), 800);
    EXPECT_EQ(onlyIn.times(), QStringList({"08:15"}));
    EXPECT_EQ(labelsReading(*onlyIn.card, "Check in    "), 1);
    EXPECT_EQ(labelsReading(*onlyIn.card, "Check out    "), 0);

    const Shown both(record("08:15", "09:40", "08:20", "09:00", "Spa"), 800);
    EXPECT_EQ(both.times(), QStringList({"08:15", "09:40", "08:20", "09:00"}));
    EXPECT_EQ(labelsReading(*both.card, "Spa"), 1);
    // One for each access level, as both have a check-out time.
    EXPECT_EQ(labelsReading(*both.card, "Check out    "), 2);
    EXPECT_EQ(both.card->content()->email()->text(), "");  // absent e-mail: empty
    // The load may finish only after the event loop has run, so the state is awaited instead of
    // read at once.
    EXPECT_TRUE(palvo::test::waitUntil([&] { return both.card->content()->photo()->status() == RoundNetworkPhoto::Status::Failed; }));
}

TEST(StatisticsCardView, NarrowCardsShortenLongTextsAndKeepEveryClockRowWhole) {
    CheckedInModel model = record("08:15", "09:40");
    model.name = "Alexandra-Maria Constantinescu-Popescu de la Vale Lunga";
    model.email = "alexandra.constantinescu.popescu.vale.lunga@a-very-long-mail-domain.example.com";
    for (const int width : {260, 300, 420, 800}) {
        SCOPED_TRACE(width);
        // The window stays at 1280 for every case, so only the card's width changes.
        Shown shown(model, 1280);
        shown.card->setFixedWidth(width);
        // The height has to be settled for the new width, and pending layout events delivered,
        // before any geometry is read.
        shown.card->adjustSize();
        QCoreApplication::processEvents();
        auto* content = shown.card->content();
        // A label narrower than its size hint would cut off the time.
        for (QLabel* time : content->times()) EXPECT_GE(time->width(), time->sizeHint().width()) << time->text().toStdString();
        for (ElidedLabel* text : {content->name(), content->email()}) {
            QString whole = text->text();
            // The label's text may hold zero-width spaces as places to break; the tooltip must
            // give the text without them, and stay empty when nothing was shortened.
            whole.remove(QChar(0x200B));
            EXPECT_EQ(text->toolTip(), text->isElided() ? whole : QString());
            EXPECT_LE(text->heightForWidth(text->width()), 2 * text->fontMetrics().height()) << "at most two lines";
        }
        // The photo stays inside the card, beside the rows or above them.
        EXPECT_LE(content->photo()->geometry().right(), content->width());
        // Below 420 either arrangement is accepted; from 420 on the photo must be beside the rows.
        if (width >= 420) {
            EXPECT_FALSE(content->isPhotoAbove());
        }
    }
}

TEST(StatisticsCardView, AnAddressStaysOnOneLineWholeOrShortenedAtItsEnd) {
    for (const QString address : {"stefan.rusu244@example.com", "maria.ciobanu281@example.com", "a@b.ro"}) {
        CheckedInModel model = record("08:15", "09:40");
        model.email = address;
        for (const int width : {260, 300, 360, 420, 800}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(address).arg(width).toStdString());
            Shown shown(model, 1280);
            shown.card->setFixedWidth(width);
            shown.card->adjustSize();
            QCoreApplication::processEvents();
            ElidedLabel* email = shown.card->content()->email();
            EXPECT_EQ(email->heightForWidth(email->width()), email->fontMetrics().height()) << "one line";
            const QString shownText = email->shownText();
            // Whether an address fits depends on the font, so both outcomes are allowed and each
            // has its own check.
            if (email->isElided()) {
                EXPECT_TRUE(shownText.endsWith(QChar(0x2026)));
                // Without the final ellipsis the rest must be a prefix of the address, which rules
                // out a cut in the middle.
                EXPECT_TRUE(address.startsWith(shownText.chopped(1)));
                EXPECT_EQ(email->toolTip(), address);
            } else {
                EXPECT_EQ(shownText, address);
            }
        }
    }
}

TEST(StatisticsCardView, AsksNoWiderThanItsClockRowsAndKeepsThemWholeThere) {
    Shown shown(record("08:15", "09:40"), 1280);
    // The card is then set to exactly the minimum it asks for, so a hint that is too small shows
    // up as a cut or overhanging time.
    const int narrowest = shown.card->minimumSizeHint().width();
    EXPECT_LT(narrowest, 300) << "the photo goes on top rather than widen the card";
    shown.card->setFixedWidth(narrowest);
    shown.card->adjustSize();
    QCoreApplication::processEvents();
    for (QLabel* time : shown.card->content()->times()) {
        EXPECT_GE(time->width(), time->sizeHint().width()) << time->text().toStdString();
        // A label can have its full width and still stick out, so its right edge is also measured
        // in the card's coordinates.
        EXPECT_LE(time->mapTo(shown.card, QPoint(time->width(), 0)).x(), shown.card->width());
    }
}

TEST(StatisticsCardView, TextSizesSwitchAtFourHundredWide) {
    // With no check-out time, times()[0] is the first level's check-in and times()[1] the second
    // level's.
    CheckedInModel model = record("08:15", {}, "08:20");
    model.email = "a@b.ro";
    // One pixel either side of the switch: 399 still takes the small sizes, 400 already the large
    // ones.
    const Shown narrow(model, 399), wide(model, 400);
    EXPECT_EQ(narrow.card->content()->name()->font().pixelSize(), 18);
    EXPECT_EQ(narrow.card->content()->email()->font().pixelSize(), 12);
    EXPECT_EQ(narrow.card->content()->times()[0]->font().pixelSize(), 14);
    EXPECT_EQ(narrow.card->content()->times()[1]->font().pixelSize(), 16);  // level two: 16 on every window
    EXPECT_EQ(wide.card->content()->name()->font().pixelSize(), 20);
    EXPECT_EQ(wide.card->content()->email()->font().pixelSize(), 14);
    EXPECT_EQ(wide.card->content()->times()[0]->font().pixelSize(), 16);
}
