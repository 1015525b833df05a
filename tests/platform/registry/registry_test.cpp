/*
 * Tests two type-keyed registries: a service locator that shares or creates plain objects, and a
 * controller registry that also runs onInit and onClose and decides when controllers die. In both,
 * a lazy builder runs at the first look-up, and a builder that throws leaves no instance, so the
 * next look-up tries again. Removing a controller closes it at once but deletes it only through a
 * posted event, which lets it finish a running method. Static counters and a static journal record
 * what happened and are reset for each test.
 */
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

#include "platform/registry/controller_registry.h"
#include "platform/registry/service_locator.h"

using namespace palvo;

namespace {

// Interface under which the implementation is registered, so that look-ups need not know the
// concrete type.
struct Repository {
    virtual ~Repository() = default;
    virtual int answer() const = 0;
};
struct RepositoryImpl : Repository {
    // Counts constructions, which shows when and how often a builder really ran.
    static inline int built = 0;
    RepositoryImpl() { ++built; }
    int answer() const override { return 42; }
};
// Plain value holder; a counter of 0 marks an object that nobody has touched yet.
struct State {
    int counter = 0;
};
struct Texts {
    QString locale;
};

class ServiceLocatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, so it would otherwise carry over from the test before.
        RepositoryImpl::built = 0;
        locator.reset();
    }
    ServiceLocator locator;
};

TEST_F(ServiceLocatorTest, LazySingletonIsBuiltOnceAtFirstLookUpUnderItsInterface) {
    locator.registerLazySingleton<Repository>([] { return std::make_shared<RepositoryImpl>(); });
    EXPECT_EQ(RepositoryImpl::built, 0);
    auto a = locator.get<Repository>();
    auto b = locator.get<Repository>();
    // Compares the pointers, so both look-ups must return the same object and not merely equal
    // ones.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->answer(), 42);
    EXPECT_EQ(RepositoryImpl::built, 1);
}

TEST_F(ServiceLocatorTest, FactoryGivesAFreshObjectPerLookUp) {
    locator.registerFactory<State>([] { return std::make_shared<State>(); });
    auto a = locator.get<State>();
    a->counter = 5;
    auto b = locator.get<State>();
    EXPECT_NE(a, b);
    EXPECT_EQ(b->counter, 0);
}

TEST_F(ServiceLocatorTest, SingletonIsTheRegisteredObjectAndIsRegisteredOnlyOnce) {
    auto texts = std::make_shared<Texts>(Texts{"ro"});
    EXPECT_FALSE(locator.isRegistered<Texts>());
    locator.registerSingleton<Texts>(texts);
    EXPECT_TRUE(locator.isRegistered<Texts>());
    EXPECT_EQ(locator.get<Texts>(), texts);
    EXPECT_THROW(locator.registerSingleton<Texts>(std::make_shared<Texts>(Texts{"en"})), AlreadyRegisteredError);
    // The refused registration must leave the first object in place.
    EXPECT_EQ(locator.get<Texts>()->locale, "ro");
}

TEST_F(ServiceLocatorTest, UnknownTypeFailsWithItsName) {
    try {
        locator.get<State>();
        FAIL() << "no error";
    } catch (const NotRegisteredError& error) {
        // The message has to name the missing type, otherwise a failed look-up in a large program
        // would be hard to trace.
        EXPECT_TRUE(QString::fromStdString(error.what()).contains("State")) << error.what();
    }
}

TEST_F(ServiceLocatorTest, BuilderFailureReachesCallerAndLeavesNothingBuilt) {
    int attempts = 0;
    locator.registerLazySingleton<Repository>([&]() -> std::shared_ptr<Repository> {
        if (++attempts == 1) throw std::runtime_error("data source failed");
        return std::make_shared<RepositoryImpl>();
    });
    EXPECT_THROW(locator.get<Repository>(), std::runtime_error);
    auto built = locator.get<Repository>();  // tried again, not a half-built object
    // The first attempt threw and the second succeeded. A failure is not remembered, so a passing
    // fault does not block the service for the rest of the run.
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(locator.get<Repository>(), built);
}

TEST_F(ServiceLocatorTest, FactoriesMayLookUpOthersButNotThemselves) {
    locator.registerLazySingleton<Repository>([] { return std::make_shared<RepositoryImpl>(); });
    locator.registerLazySingleton<State>([this] {
        auto state = std::make_shared<State>();
        // Looks up another service while this one is still being built, so look-ups have to nest.
        state->counter = locator.get<Repository>()->answer();
        return state;
    });
    EXPECT_EQ(locator.get<State>()->counter, 42);
    // Registering is harmless because the builder does not run yet. The cycle shows only in get(),
    // which must report it instead of recursing without end.
    locator.registerLazySingleton<Texts>([this] { return locator.get<Texts>(); });
    EXPECT_THROW(locator.get<Texts>(), CircularDependencyError);
}

// --- controller registry ---

struct Journal {
    // Static, so that entries can still be read after the controller that wrote them has been
    // deleted.
    static inline QStringList lines;
};

// Gets its state from outside, so a test can tell whether a rebuilt controller came with a new
// one.
class CounterController : public Controller {
public:
    explicit CounterController(std::shared_ptr<State> state) : state(std::move(state)) {}
    void onInit() override { Journal::lines << "init counter"; }
    void onClose() override { Journal::lines << "close counter"; }
    std::shared_ptr<State> state;
};
class LoadController : public Controller {
public:
    void onInit() override { Journal::lines << "init load"; }
    void onClose() override { Journal::lines << "close load"; }
};
// Can be constructed, but fails in onInit(), the later of the two points at which setting up a
// controller can go wrong.
class FailingController : public Controller {
public:
    void onInit() override { throw std::runtime_error("init failed"); }
};

class ControllerRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { Journal::lines.clear(); }
    void TearDown() override {
        registry.reset();
        // Delivers the deletions still pending after the reset, so that controllers removed by a
        // test do not live on into the next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    auto counterBuilder() {
        // Each run of the builder makes a new State, which is why a rebuilt controller starts from
        // 0.
        return [] { return std::make_unique<CounterController>(std::make_shared<State>()); };
    }
    ControllerRegistry registry;
};

TEST_F(ControllerRegistryTest, PutBuildsNowAndRunsInit) {
    auto& c = registry.put<CounterController>(counterBuilder());
    // onInit() has already run by the time put() returns.
    EXPECT_EQ(Journal::lines, QStringList{"init counter"});
    EXPECT_TRUE(registry.isPrepared<CounterController>());
    EXPECT_EQ(&registry.find<CounterController>(), &c);
}

TEST_F(ControllerRegistryTest, LazyPutBuildsAtFirstFindAndRebuildsFreshAfterRemove) {
    registry.lazyPut<CounterController>(counterBuilder());
    // Registered means that the type can be found; prepared means that an instance exists now.
    EXPECT_TRUE(registry.isRegistered<CounterController>());
    EXPECT_FALSE(registry.isPrepared<CounterController>());
    EXPECT_TRUE(Journal::lines.isEmpty());

    auto& first = registry.find<CounterController>();
    first.state->counter = 7;
    // The plain reference must not be used once the deletion is delivered, so this guard is what
    // shows that the object is gone.
    QPointer<Controller> firstGuard(&first);
    EXPECT_TRUE(registry.remove<CounterController>());
    // Reading through the old reference still works here, because the controller is closed but not
    // yet deleted.
    EXPECT_TRUE(first.isClosed());
    EXPECT_FALSE(registry.isPrepared<CounterController>());
    EXPECT_TRUE(registry.isRegistered<CounterController>());  // the builder stays
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstGuard.isNull());

    auto& second = registry.find<CounterController>();
    EXPECT_EQ(second.state->counter, 0);  // a fresh state
    EXPECT_EQ(Journal::lines, (QStringList{"init counter", "close counter", "init counter"}));
    EXPECT_FALSE(registry.remove<LoadController>());  // nothing to remove
}

TEST_F(ControllerRegistryTest, PermanentIsNotRemovedUnlessForced) {
    // Hands over a finished object instead of a builder, so the registry has nothing to rebuild it
    // from.
    registry.put<LoadController>(std::make_unique<LoadController>(), /*permanent=*/true);
    EXPECT_FALSE(registry.remove<LoadController>());
    EXPECT_TRUE(registry.isPrepared<LoadController>());
    EXPECT_TRUE(registry.remove<LoadController>(/*force=*/true));
    EXPECT_FALSE(registry.isRegistered<LoadController>());  // a ready-made instance has no builder
}

TEST_F(ControllerRegistryTest, FindOfUnknownTypeFails) {
    EXPECT_THROW(registry.find<LoadController>(), NotRegisteredError);
}

TEST_F(ControllerRegistryTest, BuilderOrInitFailureLeavesNoInstance) {
    // put: the failure reaches the caller and no entry is left
    EXPECT_THROW(registry.put<FailingController>([] { return std::make_unique<FailingController>(); }),
                 std::runtime_error);
    // Construction had succeeded and only onInit() threw, yet the type is not even registered
    // afterwards.
    EXPECT_FALSE(registry.isRegistered<FailingController>());

    // lazy: the builder stays, no instance
    int attempts = 0;
    registry.lazyPut<CounterController>([&]() -> std::unique_ptr<CounterController> {
        if (++attempts == 1) throw std::runtime_error("data source failed");
        return std::make_unique<CounterController>(std::make_shared<State>());
    });
    EXPECT_THROW(registry.find<CounterController>(), std::runtime_error);
    EXPECT_FALSE(registry.isPrepared<CounterController>());
    EXPECT_NO_THROW(registry.find<CounterController>());
    EXPECT_EQ(attempts, 2);
}

TEST_F(ControllerRegistryTest, ConstructorMayFindEarlierEntries) {
    registry.put<LoadController>(std::make_unique<LoadController>(), true);
    registry.lazyPut<CounterController>(counterBuilder());
    struct Dashboard : Controller {
        // This look-up runs inside put(), so the registry must accept a nested find while it is
        // building. The reference kept here is valid only as long as the counter controller lives.
        explicit Dashboard(ControllerRegistry& r) : counter(r.find<CounterController>()) {}
        CounterController& counter;
    };
    registry.put<Dashboard>([this] { return std::make_unique<Dashboard>(registry); });
    EXPECT_TRUE(registry.isPrepared<CounterController>());  // built by the dashboard's look-up
}

TEST_F(ControllerRegistryTest, FindForViewEndsTheControllerWithTheViewThatBuiltIt) {
    registry.lazyPut<CounterController>(counterBuilder());
    auto* page = new QObject;
    // Finds no instance, so it builds one and ties its life to the page.
    registry.findFor<CounterController>(page);
    auto* other = new QObject;
    registry.findFor<CounterController>(other);  // did not build it: does not own it
    delete other;
    EXPECT_TRUE(registry.isPrepared<CounterController>());
    delete page;
    // Removal happens during the delete itself, with no events needed.
    EXPECT_FALSE(registry.isPrepared<CounterController>());
    // The builder is kept, so the next view to ask would get a new controller.
    EXPECT_TRUE(registry.isRegistered<CounterController>());
}

TEST_F(ControllerRegistryTest, ControllerMayRemoveItselfFromItsOwnMethod) {
    struct SignOut : Controller {
        explicit SignOut(ControllerRegistry& r) : registry(r) {}
        void logOut() {
            // Called from within the object being removed. An immediate delete would leave the
            // next line writing to freed memory.
            registry.remove<SignOut>();
            marker = 1;  // still alive: deletion is deferred
        }
        ControllerRegistry& registry;
        int marker = 0;
    };
    registry.lazyPut<SignOut>([this] { return std::make_unique<SignOut>(registry); });
    auto& c = registry.find<SignOut>();
    c.logOut();
    // The reference is still valid only because no posted events have been delivered since the
    // removal.
    EXPECT_EQ(c.marker, 1);
    EXPECT_FALSE(registry.isPrepared<SignOut>());
}

TEST(ProcessWideRegistries, AreSingleInstances) {
    // Compares addresses: repeated calls must return the same object, or services registered in
    // one place would be missing in another.
    EXPECT_EQ(&injector(), &injector());
    EXPECT_EQ(&controllers(), &controllers());
}

}  // namespace
