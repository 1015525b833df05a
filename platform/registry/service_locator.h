#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "platform/registry/type_name.h"

namespace palvo {

// The service locator, keyed by type. Entries:
//  - lazy singleton: built by its factory at the first get(), the same object afterwards; a factory
//    that throws leaves the entry unbuilt (the next get() tries again) and the error reaches the caller;
//  - factory: a new object at every get();
//  - singleton: an object registered ready-made.
// Register under an interface and build the implementation:
//   injector().registerLazySingleton<Repo>([] { return std::make_shared<RepoImpl>(...); });
// Registering a type twice throws AlreadyRegisteredError; get() of an unknown type throws
// NotRegisteredError naming it. UI thread only.
class ServiceLocator {
public:
    template <class T>
    using Factory = std::function<std::shared_ptr<T>()>;

    template <class T>
    void registerLazySingleton(Factory<T> factory) {
        add(typeid(T), Kind::LazySingleton, erase(std::move(factory)), nullptr);
    }
    template <class T>
    void registerFactory(Factory<T> factory) {
        add(typeid(T), Kind::Factory, erase(std::move(factory)), nullptr);
    }
    template <class T>
    void registerSingleton(std::shared_ptr<T> instance) {
        add(typeid(T), Kind::Singleton, nullptr, std::static_pointer_cast<void>(std::move(instance)));
    }

    template <class T>
    std::shared_ptr<T> get() {
        return std::static_pointer_cast<T>(resolve(typeid(T)));
    }
    template <class T>
    bool isRegistered() const {
        return entries_.contains(typeid(T));
    }
    // Drops one entry (its objects stay alive while someone holds them); false when there was none.
    template <class T>
    bool unregister() {
        return entries_.erase(typeid(T)) > 0;
    }
    // Drops every entry (tests).
    void reset();

private:
    enum class Kind { LazySingleton, Factory, Singleton };
    using ErasedFactory = std::function<std::shared_ptr<void>()>;
    struct Entry {
        Kind kind;
        ErasedFactory factory;
        std::shared_ptr<void> instance;
        bool building = false;
    };
    template <class T>
    static ErasedFactory erase(Factory<T> factory) {
        return [factory = std::move(factory)]() -> std::shared_ptr<void> { return factory(); };
    }
    void add(std::type_index type, Kind kind, ErasedFactory factory, std::shared_ptr<void> instance);
    std::shared_ptr<void> resolve(std::type_index type);

    std::unordered_map<std::type_index, Entry> entries_;
};

// The process-wide service locator.
ServiceLocator& injector();

}  // namespace palvo
