// The main window in this process, with the stand-in application of tests/fixtures.
#include <gtest/gtest.h>

#include "host/engine_window.h"
#include "tests/support/test_support.h"

namespace {

using namespace palvo::host;

TEST(EngineWindowTest, RunsTheWorkForAfterTheFirstFrameOnceThatFrameIsDrawn) {
    EngineProject project{.applicationLibrary = (palvo::test::buildDir() + "/tests/fixtures/palvo_fake_app.so").toStdString(),
                          .entryPoint = "palvo_app_main_idle"};
    bool registered = false;
    int runs = 0;
    EngineWindow window(project, [&] { registered = true; }, [&] { ++runs; });
    ASSERT_TRUE(window.CreateTopLevelWindow("Palvo Admin", 10, 10, 640, 480)) << window.error().toStdString();
    EXPECT_TRUE(registered);
    EXPECT_EQ(runs, 0);  // nothing has been drawn yet
    EXPECT_TRUE(palvo::test::waitUntil([&] { return runs > 0; }));
    window.window()->repaint();
    palvo::test::waitUntil([] { return false; }, 50);
    EXPECT_EQ(runs, 1);
}

}  // namespace
