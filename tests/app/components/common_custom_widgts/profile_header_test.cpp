/*
 * Exercises the profile header and the panel that presents a sub-feature page, by building each
 * widget and reading back its labels, geometry and state. The header tests follow a photo address
 * through an injected loader to the photo's status, then check the font sizes on each side of a
 * width limit and how a long address is cut, shown and copied. The panel test compares heights
 * with the window's before and after a resize. Results that arrive through the event loop are
 * waited for or need processEvents() first.
 */
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "app/components/common_custom_widgts/elided_label.h"
#include "app/components/common_custom_widgts/profile_header.h"
#include "app/components/common_custom_widgts/sub_feature_presentation_container.h"
#include "tests/support/test_support.h"

using namespace palvo;
using palvo::test::waitUntil;

namespace {
// Hands out a photo loader that records each address it is asked for. The returned function keeps
// a pointer to this struct, so the struct must outlive the header that uses it, which is why the
// test declares it first.
struct CountingLoader {
    QStringList asked;
    PhotoLoader loader() {
        return [this](QString url) -> QCoro::Task<QImage> {
            asked << url;
            // A null image is how a failed download looks to the header; the second half of the
            // test relies on it to reach Status::Failed.
            if (url.contains("broken")) co_return QImage();
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::red);
            co_return image;
        };
    }
};
}  // namespace

TEST(ProfileHeader, FetchesThePhotoAgainOnlyWhenItsAddressChanges) {
    CountingLoader photos;
    ProfileHeader header({.name = "Ana", .subtitle = "ana@example.com", .photoUrl = "https://x/a.png", .loader = photos.loader()});
    EXPECT_TRUE(waitUntil([&] { return header.photo()->status() == RoundNetworkPhoto::Status::Shown; }));
    header.setProfile("Ana Pop", "ana@example.com", "https://x/a.png");
    header.setProfile("Ana Pop", "ana@pop.ro", "https://x/a.png");
    EXPECT_EQ(header.name()->text(), "Ana Pop");
    EXPECT_EQ(header.subtitle()->text(), "ana@pop.ro");
    // Three profiles with one address leave one entry here: the later two changed only the name
    // and the subtitle.
    EXPECT_EQ(photos.asked, QStringList({"https://x/a.png"}));

    header.setProfile("Ana Pop", "ana@pop.ro", "https://x/broken.png");
    EXPECT_TRUE(waitUntil([&] { return header.photo()->status() == RoundNetworkPhoto::Status::Failed; }));  // error icon
    EXPECT_EQ(photos.asked.size(), 2);
}

TEST(ProfileHeader, SmallerTextsBelowFourHundredWide) {
    // The limit sits between the two rows: 399 gives 18 and 14 pixels, 400 already gives 20 and
    // 18.
    for (const auto& [width, name, subtitle] : {std::tuple{399, 18, 14}, std::tuple{400, 20, 18}}) {
        QWidget window;
        window.resize(width, 300);
        auto* header = new ProfileHeader({.name = "Ana", .subtitle = "a@b.ro", .loader = nullptr}, &window);
        window.show();
        EXPECT_EQ(header->name()->font().pixelSize(), name) << width;
        EXPECT_EQ(header->subtitle()->font().pixelSize(), subtitle) << width;
    }
}

TEST(ProfileHeader, ALongAddressEndsInAnEllipsisAndCanStillBeCopiedWhole) {
    const QString address = "maria.ionescu.long.address@palvo-gym.example.com";
    QWidget window;
    window.resize(420, 200);
    auto* header = new ProfileHeader({.name = "Maria Ionescu", .subtitle = address, .loader = nullptr}, &window);
    header->setGeometry(0, 0, 420, 150);
    window.show();
    QApplication::processEvents();
    // Makes sure the address really is too wide for its label; if it fitted, the ellipsis check
    // below would have nothing to show.
    ASSERT_LT(header->subtitle()->width(), header->subtitle()->fontMetrics().horizontalAdvance(address));
    EXPECT_TRUE(header->subtitle()->shownText().endsWith(QChar(0x2026))) << header->subtitle()->shownText().toStdString();
    EXPECT_EQ(header->subtitle()->toolTip(), address);
    EXPECT_LE(header->subtitle()->geometry().right(), header->contentsRect().right());

    // Emptied first, so that the text found afterwards can only come from the copy shortcut.
    QApplication::clipboard()->clear();
    header->subtitle()->setFocus();
    QTest::keySequence(header->subtitle(), QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), address);
}

TEST(SubFeaturePresentationContainer, WithoutAHeightIs140LowerThanTheWindowAndFollowsIt) {
    QWidget window;
    window.resize(1200, 900);
    auto* container = new SubFeaturePresentationContainer({.page = new QLabel("page")}, &window);
    window.show();
    // 900 - 140 = 760, and after the resize 700 - 140 = 560.
    EXPECT_EQ(container->panel()->height(), 760);
    window.resize(1200, 700);
    QApplication::processEvents();
    EXPECT_EQ(container->panel()->height(), 560);

    auto* fixed = new SubFeaturePresentationContainer({.page = new QLabel("page"), .height = 300}, &window);
    EXPECT_EQ(fixed->panel()->height(), 300);
    auto* loading = new SubFeaturePresentationContainer({.page = new QLabel("page"), .loading = true}, &window);
    // While loading, page() is null even though a page was passed in, so callers have to check it.
    EXPECT_EQ(loading->page(), nullptr);
}
