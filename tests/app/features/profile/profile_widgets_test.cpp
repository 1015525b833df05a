// The profile's widgets offscreen: which detail rows show, what the gym selector lists and what a
// tap on a row does.
#include <QApplication>
#include <QLabel>
#include <QToolButton>

#include "app/components/buttons/data_button_with_column/display_data_button.h"
#include "app/core/cache_manager/account_secure_storage.h"
#include "app/features/profile/data/datasource/profile_datasource.h"
#include "app/features/profile/data/repository/profile_repository_impl.h"
#include "app/components/common_custom_widgts/profile_header.h"
#include "app/features/profile/presentation/controller/profile_controller.h"
#include "app/features/profile/presentation/pages/profile_page.h"
#include "app/features/profile/presentation/widgets/admin_details_view.h"
#include "app/features/profile/presentation/widgets/select_gym_column.h"
#include "app/features/profile/presentation/widgets/select_gym_container.h"
#include "tests/app/core/cache_manager/memory_credentials.h"
#include "tests/app/features/dashboard/dashboard_fixture.h"

namespace palvo::test {
namespace {

// Puts administrators of different shapes into the user controller and reads back what the
// profile's widgets make of them. setAdmin replaces the administrator, the widgets pick the change
// up once the events have run, and the helpers collect the rows by searching a widget's children.
// The gym selector also needs loadGymsEvent after a change, because its rows come from the split
// list in the profile controller and not straight from the administrator.
ValueMap gym(const QString& name) { return ValueMap{{"name", name}, {"gymImagePath", ""}}; }

// Adds a profile controller to the dashboard fixture. Its datasource gets a null store and its
// credentials stay in memory, which is enough because no test here signs out.
class ProfileWidgets : public DashboardTest {
protected:
    void SetUp() override {
        DashboardTest::SetUp();
        controllers().lazyPut<ProfileController>([] {
            return std::make_unique<ProfileController>(
                std::make_shared<ProfileState>(), std::make_shared<ProfileRepositoryImpl>(std::make_shared<ProfileDatasource>(nullptr)),
                std::make_shared<AccountSecureStorage>(std::make_shared<MemoryCredentials>()));
        });
    }
    // Starts from a new administrator on each call, so fields set by an earlier call are gone
    // unless the edit sets them again. The edit runs after the defaults and can override them, as
    // the test with a current gym named Elsewhere does.
    void setAdmin(const std::function<void(AdminModel&)>& edit) {
        AdminModel admin;
        admin.user_ID = QStringLiteral("admin-1");
        admin.current_gym = QStringLiteral("Alpha");
        edit(admin);
        controllers().find<UserController>().admin.set(admin);
    }
    // Collects field keys rather than displayed texts, so the expectations do not depend on
    // wording or language.
    static QStringList rowLabels(QWidget* view) {
        QStringList labels;
        for (auto* row : view->findChildren<DisplayDataButton*>()) labels << row->options().fieldKey;
        return labels;
    }
    // Marks a selected row with a star, so one list comparison checks the names, the order and the
    // selection together.
    static QStringList gymRows(QWidget* column) {
        QStringList rows;
        for (auto* row : column->findChildren<SelectGymContainer*>())
            rows << row->nameText()->text() + (row->isSelected() ? "*" : "");
        return rows;
    }
};

// A field with an empty text counts as having no value, just like one that was never set. In the
// last case the administrator still has an id and a current gym, and neither of them gets a row.
TEST_F(ProfileWidgets, DetailRowsShowOnlyFieldsWithValues) {
    const struct {
        const char* name;
        std::function<void(AdminModel&)> edit;
        QStringList rows;
    } cases[] = {
        {"all", [](AdminModel& a) {
             a.name = "Ana"; a.city = "Cluj"; a.phone_number = "+40721234567";
             a.date_of_birth = DateTime::fromFields(1990, 3, 5);
         }, {"name", "city", "date_of_birth", "phone_number"}},
        {"empty city, no birth date", [](AdminModel& a) { a.name = "Ana"; a.city = ""; a.phone_number = "+40721234567"; },
         {"name", "phone_number"}},
        {"nothing", [](AdminModel&) {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The administrator is set before the view is built, so the rows are there at once and no
        // events need to run.
        setAdmin(c.edit);
        AdminDetailsView view;
        EXPECT_EQ(rowLabels(&view), c.rows);
    }
    // The view follows a re-read of the administrator.
    setAdmin([](AdminModel& a) { a.name = "Ana"; });
    // Built while only the name is set; the city arrives later and must add a row to this same
    // view.
    AdminDetailsView view;
    setAdmin([](AdminModel& a) { a.name = "Ana"; a.city = "Iasi"; });
    settle();
    EXPECT_EQ(rowLabels(&view), QStringList({"name", "city"}));
    EXPECT_TRUE(view.findChildren<DisplayDataButton*>()[0]->options().editable);
}

TEST_F(ProfileWidgets, TheHeaderShowsTheNameAsStoredAfterAnEdit) {
    setAdmin([](AdminModel& a) { a.name = "Ana"; a.email = "ana@palvo.test"; });
    ProfilePage page;
    EXPECT_EQ(page.header()->name()->text(), "Ana");
    // The edit dialog writes the name and reads the administrator again.
    setAdmin([](AdminModel& a) { a.name = "Ana Maria"; a.email = "ana@palvo.test"; });
    // The header is updated through events, so they have to run before the texts are read.
    settle();
    EXPECT_EQ(page.header()->name()->text(), "Ana Maria");
    EXPECT_EQ(page.header()->subtitle()->text(), "ana@palvo.test");
}

TEST_F(ProfileWidgets, SelectorListsTheCurrentGymFirstThenTheOthers) {
    // The current gym is Alpha, from setAdmin. It is stored between the others on purpose of the
    // check: Beta, Alpha, Gamma must come out as Alpha, Beta, Gamma.
    setAdmin([](AdminModel& a) { a.gym_subscriptions = QList<ValueMap>{gym("Beta"), gym("Alpha"), gym("Gamma")}; });
    SelectGymColumn column;
    // The column itself is never shown, so isVisible would be false in any case. isVisibleTo tells
    // whether the rows would appear if the column were shown.
    EXPECT_FALSE(column.rows()->isVisibleTo(&column));
    column.header()->click();
    settle();
    EXPECT_TRUE(controllers().find<ProfileController>().state->gymSelectorController.isExpanded.value());
    EXPECT_EQ(gymRows(&column), QStringList({"Alpha*", "Beta", "Gamma"}));

    // One gym only: just that row.
    setAdmin([](AdminModel& a) { a.gym_subscriptions = QList<ValueMap>{gym("Alpha")}; });
    // Splits the new administrator's gyms again; the rows are compared only after this call and a
    // round of events.
    controllers().find<ProfileController>().loadGymsEvent();
    settle();
    EXPECT_EQ(gymRows(&column), QStringList({"Alpha*"}));

    // A current gym that no entry names: nothing is marked and every entry is offered.
    setAdmin([](AdminModel& a) { a.current_gym = "Elsewhere"; a.gym_subscriptions = QList<ValueMap>{gym("Alpha"), gym("Beta")}; });
    controllers().find<ProfileController>().loadGymsEvent();
    settle();
    EXPECT_EQ(gymRows(&column), QStringList({"Alpha", "Beta"}));
}

}  // namespace
}  // namespace palvo::test
