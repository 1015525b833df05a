/*
 * Renders the loading page, the sign-in view and the password dialog once in English and once in
 * Romanian, through renderScreen, which saves each picture and reports layout faults. SetUp loads
 * the language first, then fills an emptied controller registry with controllers built on stub
 * repositories, so the pages find them there when they are created. One stub never gets past its
 * first wait and the other refuses every sign-in.
 */
#include <QCoroTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/components/dialogs/standard_dialog/palvo_standard_dialog.h"
#include "app/features/application/domain/load_application_repository.h"
#include "app/features/application/presentation/controller/load_application_controller.h"
#include "app/features/application/presentation/pages/load_application_page.h"
#include "app/features/authentication/domain/authentication_repository.h"
#include "app/features/authentication/presentation/controller/authentication_controller.h"
#include "app/features/authentication/presentation/pages/authentication_view.h"
#include "app/features/profile/presentation/widgets/change_password_dialog.h"
#include "platform/registry/controller_registry.h"
#include "tests/screens/screen_render.h"

using namespace palvo;
using namespace palvo::test;

namespace {

// Start-up that never finishes, so the loading indicator stays on screen.
class PendingLoad final : public LoadApplicationRepository {
public:
    // The one-hour wait far outlasts a render, which settles for about 350 ms per window size, so
    // the task stays suspended at co_await.
    QCoro::Task<AdminModel> loadUsersState() override {
        QTimer timer;
        timer.start(std::chrono::hours(1));
        co_await timer;
        co_return AdminModel();
    }
    QCoro::Task<ConfigFileModel> getConfigFile() override { co_return ConfigFileModel(); }
};

class NoSignIn final : public AuthenticationRepository {
public:
    QCoro::Task<AuthenticationResult> authenticateUser(QString, QString) override {
        co_return AuthenticationResult::of(AuthenticationResult::Outcome::failed);
    }
};

class SignInScreens : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        useLanguage(GetParam());
        controllers().reset();
        controllers().put<LoadApplicationController>(
            std::make_unique<LoadApplicationController>(std::make_shared<LoadApplicationState>(), std::make_shared<PendingLoad>()));
        controllers().lazyPut<AuthenticationController>([] {
            return std::make_unique<AuthenticationController>(std::make_shared<AuthenticationState>(), std::make_shared<NoSignIn>());
        });
    }
    // Empties the shared registry so that no controller outlives its test.
    void TearDown() override { controllers().reset(); }
    QString lang() const { return QString::fromLatin1(GetParam()); }
};

TEST_P(SignInScreens, LoadingScreen) {
    // As it is while the start-up sequence runs (it starts only after the page's first frame).
    controllers().find<LoadApplicationController>().state->isLoading.set(true);
    const QImage image = renderScreen(new LoadApplicationPage, "loading_screen", lang());
    // The indicator's white balls are drawn in the middle of the page.
    int white = 0;
    // The returned picture is 1280 by 720, so its centre is (640, 360) and this square reaches 40
    // pixels to each side. More than 50 of its 6400 pixels must be pure white.
    for (int y = 320; y < 400; ++y)
        for (int x = 600; x < 680; ++x) white += image.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_GT(white, 50);
}

TEST_P(SignInScreens, SignInScreenDesktop) {
    renderScreen(new AuthenticationView, "sign_in_screen", lang());
}

TEST_P(SignInScreens, SignInScreenMobile) {
    renderScreen(new AuthenticationView, "sign_in_screen_mobile", lang());
}

TEST_P(SignInScreens, PasswordResetDialog) {
    // The dialog receives the address of this flag, so static storage keeps it valid after the
    // test body ends.
    static Rx<bool> idle{false};
    renderScreen(new PalvoStandardDialog(new ChangePasswordDialog(true, {&idle, nullptr})), "password_reset_dialog", lang());
}

INSTANTIATE_TEST_SUITE_P(Languages, SignInScreens, ::testing::Values("en", "ro"));

}  // namespace
