// The main window with a stand-in engine whose view is a plain child window, on Wine's window manager
// (its null display driver: no display needed).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/plugin_order.h"
#include "host/win32/engine_window.h"

namespace {

using palvo::host::EngineLibrary;
using palvo::host::EngineProject;
using palvo::host::EngineViewController;
using palvo::host::EngineWindow;

// Taken from the range Windows leaves to applications, so it cannot be mistaken for a system
// message.
constexpr UINT kMessageTheEngineHandles = WM_APP + 7;

// What the stand-in engine saw, shared with the test.
struct EngineLog {
    // Read each time the window asks for a monitor's DPI, so a test must set it before it opens
    // the window.
    unsigned dpi = 96;
    // These two flags fail at different stages: this one makes the factory return no controller,
    // the next gives a controller whose view handle is null.
    bool failToCreate = false;
    bool withoutView = false;
    int created = 0;
    int destroyed = 0;
    int fontReloads = 0;
    int redraws = 0;
    bool visibleAtFirstRedraw = false;
    int width = 0;
    int height = 0;
    std::vector<std::string> arguments;
    std::vector<std::string> plugins;
};
// A global because the factory and the DPI callback receive no context through which a test could
// pass its own log.
EngineLog engineLog;

class StandInViewController : public EngineViewController {
public:
    StandInViewController(int width, int height) {
        // The view starts under the message-only parent and so is not on screen, even with
        // WS_VISIBLE, until the window under test makes it its child.
        if (!engineLog.withoutView)
            view_ = CreateWindowExW(0, L"STATIC", L"view", WS_CHILD | WS_VISIBLE, 0, 0, width, height, HWND_MESSAGE,
                                    nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~StandInViewController() override {
        if (view_) DestroyWindow(view_);
        ++engineLog.destroyed;
    }
    bool HasEngine() const override { return true; }
    HWND ViewWindow() const override { return view_; }
    // An engaged result is the engine's final answer to a message; nullopt leaves the message to
    // the window's own handling.
    std::optional<LRESULT> HandleTopLevelWindowProc(HWND, UINT message, WPARAM, LPARAM) override {
        if (message == kMessageTheEngineHandles) return 42;
        return std::nullopt;
    }
    void ReloadSystemFonts() override { ++engineLog.fontReloads; }
    void ForceRedraw() override {
        // The post-increment makes the test true on the first call only. The parent is looked up
        // at that moment, when the view should already sit in the main window, so the log tells
        // whether that window was shown before its first frame.
        if (engineLog.redraws++ == 0) engineLog.visibleAtFirstRedraw = IsWindowVisible(GetParent(view_));
    }
    void RegisterPlugin(std::string_view name) override { engineLog.plugins.emplace_back(name); }

private:
    HWND view_ = nullptr;
};

std::unique_ptr<EngineViewController> createStandIn(int width, int height, const EngineProject& project) {
    // Returns before anything is logged, so a failed creation leaves the created count at 0.
    if (engineLog.failToCreate) return nullptr;
    ++engineLog.created;
    engineLog.width = width;
    engineLog.height = height;
    engineLog.arguments = project.entryPointArguments;
    return std::make_unique<StandInViewController>(width, height);
}

// The DPI callback ignores its monitor and reads the log when called, which lets one test open
// windows at several settings.
const EngineLibrary kStandInEngine{createStandIn, [](HMONITOR) { return engineLog.dpi; }};

EngineProject project() { return palvo::host::MakeEngineProject("data", {"first", "second"}); }

RECT windowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// A client rectangle starts at (0, 0), so its right and bottom are the width and height.
RECT clientRect(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

// Looks the class up by name for this module, so the name here must match the one the window
// registers.
bool classRegistered() {
    WNDCLASSEXW info{sizeof(info)};
    return GetClassInfoExW(GetModuleHandleW(nullptr), L"PALVO_ADMIN_WINDOW", &info) != 0;
}

// Removes messages without dispatching them until it meets WM_QUIT or the queue is empty, and
// never blocks. A quit it finds is consumed, so it cannot leak into a later test; a second call
// would no longer see it.
bool quitPostedWithCode(int code) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) return static_cast<int>(message.wParam) == code;
    }
    return false;
}

class EngineWindowTest : public ::testing::Test {
protected:
    // The log outlives each test, so counts and failure flags must be reset before the next one.
    void SetUp() override { engineLog = EngineLog{}; }
};

TEST_F(EngineWindowTest, OpensScaledToTheMonitorsDpiTruncatingTowardZero) {
    // Small enough for the null driver's screen at every factor; the full-size table is in host_utils_test.
    struct Case {
        unsigned dpi;
        RECT outer;
    };
    // At 168 DPI the factor is 168 / 96 = 1.75: the origin 10 becomes 17.5, cut to 17, and the
    // size 400 by 300 becomes 700 by 525, so the right edge is 17 + 700 = 717 and the bottom 17 +
    // 525 = 542.
    const Case cases[] = {
        {96, {10, 10, 410, 310}},
        {120, {12, 12, 512, 387}},
        {144, {15, 15, 615, 465}},
        {168, {17, 17, 717, 542}},  // 17.5 truncated
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        engineLog.dpi = c.dpi;
        EngineWindow window(kStandInEngine, project());
        ASSERT_TRUE(window.CreateTopLevelWindow(L"Palvo Admin", 10, 10, 400, 300));
        const RECT outer = windowRect(window.window());
        EXPECT_EQ(outer.left, c.outer.left);
        EXPECT_EQ(outer.top, c.outer.top);
        EXPECT_EQ(outer.right, c.outer.right);
        EXPECT_EQ(outer.bottom, c.outer.bottom);
    }
}

TEST_F(EngineWindowTest, ShowsTheEngineViewAsContentAtOnceWithThePluginsRegistered) {
    EngineWindow window(kStandInEngine, project());
    ASSERT_TRUE(window.CreateTopLevelWindow(L"Palvo Admin", 10, 10, 400, 300));

    wchar_t title[64] = {};
    GetWindowTextW(window.window(), title, 64);
    EXPECT_EQ(std::wstring(title), L"Palvo Admin");
    EXPECT_TRUE(IsWindowVisible(window.window()));
    EXPECT_TRUE(engineLog.visibleAtFirstRedraw) << "shown before the first frame, not on it";

    // The engine must be created with the size of the client area, not the outer 400 by 300, which
    // may include the frame and title bar.
    const RECT client = clientRect(window.window());
    EXPECT_EQ(engineLog.width, client.right);
    EXPECT_EQ(engineLog.height, client.bottom);
    EXPECT_EQ(engineLog.arguments, (std::vector<std::string>{"first", "second"}));
    // Compared as a whole list, so a plugin that is missing, repeated or out of order fails the
    // test.
    const std::vector<std::string> order(palvo::host::kPluginsInRegistrationOrder.begin(),
                                         palvo::host::kPluginsInRegistrationOrder.end());
    EXPECT_EQ(engineLog.plugins, order);

    HWND view = window.viewController()->ViewWindow();
    EXPECT_EQ(window.content(), view);
    // Shows that the view was moved from its message-only parent into the main window.
    EXPECT_EQ(GetParent(view), window.window());
    const RECT viewRect = clientRect(view);
    EXPECT_EQ(viewRect.right, client.right);
    EXPECT_EQ(viewRect.bottom, client.bottom);
}

TEST_F(EngineWindowTest, KeepsTheViewOverTheWholeClientAreaAndTakesTheSuggestedRectOnADpiChange) {
    EngineWindow window(kStandInEngine, project());
    ASSERT_TRUE(window.CreateTopLevelWindow(L"Palvo Admin", 10, 10, 400, 300));
    HWND view = window.content();

    // SWP_NOMOVE makes the two zeros count for nothing: only the size changes, and the view must
    // follow it.
    SetWindowPos(window.window(), nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER);
    RECT client = clientRect(window.window());
    RECT viewRect = clientRect(view);
    EXPECT_EQ(viewRect.right, client.right);
    EXPECT_EQ(viewRect.bottom, client.bottom);

    RECT suggested{40, 50, 540, 450};
    // Both words of the first parameter carry the new DPI, and the second points to the suggested
    // rectangle. SendMessageW returns only after the message is handled, so a pointer to a local
    // is enough. The window must take the 500 by 400 rectangle as it stands instead of scaling its
    // present 640 by 480.
    SendMessageW(window.window(), WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested));
    const RECT outer = windowRect(window.window());
    EXPECT_EQ(outer.left, 40);
    EXPECT_EQ(outer.top, 50);
    EXPECT_EQ(outer.right, 540);
    EXPECT_EQ(outer.bottom, 450);
    client = clientRect(window.window());
    viewRect = clientRect(view);
    EXPECT_EQ(viewRect.right, client.right);
    EXPECT_EQ(viewRect.bottom, client.bottom);
}

TEST_F(EngineWindowTest, GivesTheViewTheKeyboardFocusWhenAttachedAndWhenActivated) {
    EngineWindow window(kStandInEngine, project());
    ASSERT_TRUE(window.CreateTopLevelWindow(L"Palvo Admin", 10, 10, 400, 300));
    EXPECT_EQ(GetFocus(), window.content());
    // Clears the focus first; otherwise the check after activation could pass on the focus left
    // from attaching the view.
    SetFocus(nullptr);
    SendMessageW(window.window(), WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(GetFocus(), window.content());
}

TEST_F(EngineWindowTest, OffersMessagesToTheEngineFirstAndReloadsFontsOnAFontChange) {
    EngineWindow window(kStandInEngine, project());
    ASSERT_TRUE(window.CreateTopLevelWindow(L"Palvo Admin", 10, 10, 400, 300));
    EXPECT_EQ(SendMessageW(window.window(), kMessageTheEngineHandles, 0, 0), 42);
    SendMessageW(window.window(), WM_FONTCHANGE, 0, 0);
    EXPECT_EQ(engineLog.fontReloads, 1);
}

TEST_F(EngineWindowTest, ClosingShutsTheEngineDownAndQuitsWithCodeZero) {
    {
        EngineWindow window(kStandInEngine, project());
        ASSERT_TRUE(window.CreateTopLevelWindow(L"Palvo Admin", 10, 10, 400, 300));
        window.SetQuitWhenClosed(true);
        EXPECT_TRUE(classRegistered());

        // Destruction is handled before this call returns, so the handles, the log and the message
        // queue can be checked at once.
        DestroyWindow(window.window());
        EXPECT_EQ(window.window(), nullptr);
        EXPECT_EQ(window.viewController(), nullptr);
        EXPECT_EQ(engineLog.destroyed, 1);
        EXPECT_TRUE(quitPostedWithCode(0));
        EXPECT_TRUE(classRegistered()) << "the window object still exists";
    }
    EXPECT_FALSE(classRegistered()) << "no window object is left";

    // A later window registers the class again.
    EngineWindow again(kStandInEngine, project());
    // Opening succeeds only if the registration is repeated after the last window object removed
    // the class.
    EXPECT_TRUE(again.CreateTopLevelWindow(L"Palvo Admin", 10, 10, 400, 300));
}

TEST_F(EngineWindowTest, WithoutAQuitFlagClosingPostsNoQuit) {
    EngineWindow window(kStandInEngine, project());
    ASSERT_TRUE(window.CreateTopLevelWindow(L"Palvo Admin", 10, 10, 400, 300));
    DestroyWindow(window.window());
    EXPECT_FALSE(quitPostedWithCode(0));
}

TEST_F(EngineWindowTest, FailsToOpenWhenTheEngineOrItsViewIsMissing) {
    engineLog.failToCreate = true;
    EngineWindow noEngine(kStandInEngine, project());
    EXPECT_FALSE(noEngine.CreateTopLevelWindow(L"Palvo Admin", 10, 10, 400, 300));

    // Clears failToCreate, so the second window gets its controller and fails at the missing view
    // instead.
    engineLog = EngineLog{};
    engineLog.withoutView = true;
    EngineWindow noView(kStandInEngine, project());
    EXPECT_FALSE(noView.CreateTopLevelWindow(L"Palvo Admin", 10, 10, 400, 300));
    EXPECT_TRUE(engineLog.plugins.empty()) << "no plugin is registered with an engine that has no view";
}

TEST_F(EngineWindowTest, DestroyingTheWindowObjectShutsTheEngineDown) {
    {
        EngineWindow window(kStandInEngine, project());
        ASSERT_TRUE(window.CreateTopLevelWindow(L"Palvo Admin", 10, 10, 400, 300));
    }
    // No test code closed the window here: leaving the scope ran the destructor, which must shut
    // the engine down exactly once.
    EXPECT_EQ(engineLog.created, 1);
    EXPECT_EQ(engineLog.destroyed, 1);
}

}  // namespace
