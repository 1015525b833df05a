// Texts that come from the store or from outside (a member's city, a client's name, a notice's message)
// are shown as they are typed, whatever markup they hold.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "app/components/buttons/data_button_with_column/display_data_button.h"
#include "app/components/cards/card_wrld.h"
#include "app/components/common_custom_widgts/elided_label.h"
#include "app/components/dialogs/modal_with_one_button/simple_alert_dialog_with_one_button.h"
#include "app/components/snack_bar/snackbar_type.h"
#include "app/components/snack_bar/toast_widget.h"
#include "app/core/theme/themes.h"

using namespace palvo;

namespace {

// Drawn as markup, this gives a line break and large red letters. Drawn as typed, the tags
// themselves are visible and nothing is red.
const QString kMarkup = QStringLiteral("Cluj<br><font size=7 color=red>FAKE NOTICE</font>");

// Pixels of the pure red that only the markup's <font color=red> can draw: the theme's own red
// (0xD12026) has too much green and blue to count.
int pureRedPixels(QWidget& widget) {
    const QImage image = widget.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison adds 1 or 0. The theme's red is 209, 32, 38: it passes the first test
            // but fails the other two, while 255, 0, 0 passes all three. The small margins let in
            // slightly blended pixels at the edges of letters.
            count += c.red() > 200 && c.green() < 12 && c.blue() < 12;
        }
    return count;
}

}  // namespace

TEST(PalvoStyleTest, StoredTextWithMarkupShowsAsTypedEverywhere) {
    // The theme comes first because it is what makes labels plain, as the next test shows.
    Themes::apply(*qobject_cast<QApplication*>(QApplication::instance()));
    const struct {
        const char* what;
        // A function rather than a widget, so that each one is built inside the loop, after the
        // theme is applied. The window's layout then makes it a child of the window, which deletes
        // it at the end of the pass.
        std::function<QWidget*()> make;
    } cases[] = {
        {"data row", [] { return new DisplayDataButton({.source = "Member", .fieldKey = "city", .label = "City", .value = kMarkup}); }},
        {"rail card", [] { return new CardWRLD({.entries = {{.entryName = "Client", .value = kMarkup}}}); }},
        {"notice", [] { return new ToastWidget(kMarkup, kMarkup, snackbarColor(SnackbarType::success), snackbarIconPath(SnackbarType::success)); }},
        {"alert", [] { return new SimpleAlertDialogWithOneButton("Ok", kMarkup, "assets/general_icons/warning.svg", kMarkup); }},
    };
    for (const auto& c : cases) {
        QWidget window;
        window.resize(900, 500);
        auto* column = new QVBoxLayout(&window);
        column->addWidget(c.make());
        column->addStretch(1);
        window.show();
        // A few rounds let showing, layout and the events these post in turn settle before the
        // window is grabbed.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        EXPECT_EQ(pureRedPixels(window), 0) << c.what << " draws the markup";
        // A widget that dropped the text would have no red pixels either. So at least one label
        // must also hold the markup unchanged; both label classes are searched, since either may
        // carry the value.
        bool literal = false;
        for (const QLabel* label : window.findChildren<QLabel*>()) literal |= label->text().contains(kMarkup);
        for (const ElidedLabel* label : window.findChildren<ElidedLabel*>()) literal |= label->text().contains(kMarkup);
        EXPECT_TRUE(literal) << c.what << " keeps the text as typed";
    }
}

// An explicit RichText format survives the theme, while a label left on Qt's default AutoText,
// which would detect the tags, ends up as PlainText. Both are shown before their format is read.
TEST(PalvoStyleTest, LabelsThatAskForRichTextKeepIt) {
    Themes::apply(*qobject_cast<QApplication*>(QApplication::instance()));
    QLabel label;
    label.setTextFormat(Qt::RichText);
    label.setText(QStringLiteral("<b>bold</b>"));
    label.show();
    EXPECT_EQ(label.textFormat(), Qt::RichText);
    QLabel automatic(QStringLiteral("<b>bold</b>"));
    automatic.show();
    EXPECT_EQ(automatic.textFormat(), Qt::PlainText);
}
