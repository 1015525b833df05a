/*
 * Drives the shared controllers through their singletons and compares what they return with
 * hand-built gym entries. The rights tests put an administrator into the fixture's UserController,
 * either directly or by reading a stored document, and then ask for the entry of the current gym.
 * The principal-gym and field-text tests pass their input as arguments and need no signed-in user.
 * Where several entries share a name, the expected result comes from the last one.
 */
#include "tests/app/core/common_datasources/shared_fixtures.h"

#include "app/core/common_controllers/admin_restriction_controller.h"
#include "app/core/common_controllers/change_data_controller.h"
#include "app/core/common_controllers/gym_location_controller.h"
#include "app/core/common_datasources/get_user_datasource/get_user_datasource.h"
#include "app/core/common_models/model_read_error.h"

namespace palvo::test {
namespace {

using SharedControllers = SharedServicesFixture;

// Both arguments are optional so that a case can tell a missing gym name from a real one, and a
// missing list from an empty list.
AdminModel adminIn(std::optional<QString> currentGym, std::optional<QList<ValueMap>> gyms) {
    AdminModel admin;
    admin.current_gym = std::move(currentGym);
    admin.gym_subscriptions = std::move(gyms);
    return admin;
}

// The controller reads the administrator held by UserController, so each case replaces that value
// and asks again. In the first case "Central" matches both first and second, and second wins:
// blockSales is false although the earlier entry says true.
TEST_F(SharedControllers, RightsComeFromTheLastEntryOfTheCurrentGym) {
    const ValueMap first{{"name", "Central"}, {"blockSales", true}, {"code", 1}};
    const ValueMap second{{"name", "Central"}, {"blockSales", false}, {"blockPostNews", true}, {"code", 2.9}};
    const ValueMap other{{"name", "North"}, {"blockSales", true}};
    // With no name key the entry's name reads as empty, which equals an empty current_gym. That is
    // why the case without a current gym expects this entry and not a blank model.
    const ValueMap nameless{{"blockStatistics", true}};
    struct Case {
        const char* what;
        AdminModel admin;
        GymAdminEntryModel expected;
    };
    const Case cases[] = {
        {"two entries of the gym", adminIn("Central", QList{first, other, second}), GymAdminEntryModel::fromJson(second)},
        {"no entry of the gym", adminIn("South", QList{first, other}), GymAdminEntryModel()},
        {"no entries", adminIn("Central", QList<ValueMap>{}), GymAdminEntryModel()},
        {"no list", adminIn("Central", std::nullopt), GymAdminEntryModel()},
        {"no current gym matches a nameless entry", adminIn(std::nullopt, QList{first, nameless}),
         GymAdminEntryModel::fromJson(nameless)},
        {"no administrator", AdminModel(), GymAdminEntryModel()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        user().admin.set(c.admin);
        EXPECT_EQ(AdminRestrictionController::instance().getCurrentGymModel(), c.expected);
    }
    // A fractional code loses its fraction on reading: the stored 2.9 comes back as 2.
    user().admin.set(adminIn("Central", QList{second}));
    EXPECT_EQ(AdminRestrictionController::instance().getCurrentGymModel().code, 2);
}

// One bad field must not cost the administrator the other rights of the entry. The two wrong kinds
// here, text for a flag and text for a number, read as empty, while blockSales and name keep their
// values.
TEST_F(SharedControllers, ARightOfTheWrongKindCountsAsAbsentAndIsLoggedOncePerRead) {
    ValueMap document = adminDocument("admin-1");
    document.set("gym_subscriptions", ValueArray{ValueMap{{"name", "Central"}, {"blockCheckInView", "yes"}, {"blockSales", true},
                                                          {"code", "seven"}}});
    store("admins/admin-1", document);
    await(GetUserDataSource::instance().getAdmin("admin-1"));
    GymAdminEntryModel rights;
    // Six reads of the rights stand for repeated redraws. They must neither throw nor add log
    // lines: the counts below stay at one line per bad field, whatever the number of calls.
    for (int redraw = 0; redraw < 6; ++redraw)
        ASSERT_NO_THROW(rights = AdminRestrictionController::instance().getCurrentGymModel());
    EXPECT_EQ(rights.blockSales, true);
    EXPECT_FALSE(rights.blockCheckInView.has_value());
    EXPECT_FALSE(rights.code.has_value());
    EXPECT_EQ(rights.name, "Central");
    EXPECT_EQ(errorLogs().filter("blockCheckInView").size(), 1);
    EXPECT_EQ(errorLogs().filter("\"code\"").size(), 1);
    // The next read of the document logs it again.
    await(GetUserDataSource::instance().getAdmin("admin-1"));
    // The count goes from 1 to 2 because fetching the document again starts a new round of
    // logging, even though its content is the same.
    EXPECT_EQ(errorLogs().filter("blockCheckInView").size(), 2);
}

TEST_F(SharedControllers, PrincipalGymIsNamedByTheLastPrincipalLocation) {
    auto gym = [](std::optional<QString> name, std::int64_t code) {
        GymFullModel model;
        model.name = std::move(name);
        model.code = code;
        return model;
    };
    // Two gyms are called B, so the lookup has to choose between codes 1 and 3.
    const QList<GymFullModel> gyms{gym("B", 1), gym("A", 2), gym("B", 3)};
    const QList<ValueMap> twoPrincipals{ValueMap{{"name", "A"}, {"isPrincipal", true}},
                                        ValueMap{{"name", "C"}, {"isPrincipal", false}},
                                        ValueMap{{"name", "B"}, {"isPrincipal", true}}};
    const auto& locations = GymLocationController::instance();
    // Two choices of the last match follow one another: A and B are both principal, so B names the
    // gym, and of the two gyms called B the later one, with code 3, is returned.
    EXPECT_EQ(locations.findPrincipalGymLocationModel(twoPrincipals, gyms).code, 3);
    // The name list keeps the order of the locations and includes C, which is not principal.
    EXPECT_EQ(locations.stripLocationListToString(twoPrincipals), QStringList({"A", "C", "B"}));

    const QList<ValueMap> noPrincipal{ValueMap{{"name", "A"}, {"isPrincipal", false}}};
    EXPECT_EQ(locations.findPrincipalGymLocationModel(noPrincipal, gyms), GymFullModel());
    // Without a principal location only a gym named with the empty text is found.
    EXPECT_EQ(locations.findPrincipalGymLocationModel(noPrincipal, {gym(std::nullopt, 4), gym("", 5)}).code, 5);

    // Unlike the rights above, a location is read strictly. A missing isPrincipal, the text "true"
    // in place of a flag, a missing name and a numeric name each make the lookup throw.
    for (const ValueMap& bad : {ValueMap{{"name", "A"}}, ValueMap{{"name", "A"}, {"isPrincipal", "true"}},
                                ValueMap{{"isPrincipal", true}}, ValueMap{{"name", 7}, {"isPrincipal", true}}}) {
        EXPECT_THROW(locations.findPrincipalGymLocationModel({bad}, gyms), ModelReadError);
    }
    // Listing the names needs the name key too, so an entry without it throws here as well.
    EXPECT_THROW(locations.stripLocationListToString({ValueMap{{"isPrincipal", true}}}), ModelReadError);
}

TEST_F(SharedControllers, LabelsAndHintsOfTheEditableFields) {
    const auto& fields = ChangeDataController::instance();
    // The keys are the stored field names. Label and hint are looked up separately: payment has a
    // date hint but an empty label, and partnerEmail and childName have neither, which gives empty
    // text and no error.
    const struct {
        const char* key;
        const char* label;
        const char* hint;
    } cases[] = {
        {"phone_number", "Phone number", "7xx-yyy-zzz"}, {"name", "Name", "Name"},
        {"city", "City", "City"},                        {"date_of_birth", "Date of birth", "zz/ll/yyyy"},
        {"job_description", "Job", "Job"},               {"payment", "", "zz/ll/yyyy"},
        {"partnerEmail", "", ""},                        {"childName", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(fields.searchCurrentLabel(c.key), c.label);
        EXPECT_EQ(fields.searchCurrentHint(c.key), c.hint);
    }
}

}  // namespace
}  // namespace palvo::test
