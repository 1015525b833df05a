#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "platform/registry/controller.h"
#include "platform/registry/type_name.h"

namespace palvo {

// The controller registry, keyed by type. Lifetimes:
//  - put(): builds now and runs onInit(); with `permanent` the entry is never removed (unless forced);
//  - lazyPut(): keeps the builder; the first find() builds and runs onInit();
//  - remove(): runs onClose(), deletes the instance and keeps the builder, so the next find() builds a
//    fresh one; an entry put as a ready-made instance has no builder and goes entirely;
//  - findFor(view): find() on behalf of a view; if that look-up built the instance, it is removed
//    when the view is destroyed (the clean-up that ends a page's controllers with the page).
// A failure in a builder or in onInit() reaches the caller and leaves no instance behind.
// Look-ups of unknown types throw NotRegisteredError. UI thread only.
class ControllerRegistry {
public:
    template <class T>
    using Builder = std::function<std::unique_ptr<T>()>;

    template <class T>
    T& put(Builder<T> builder, bool permanent = false) {
        static_assert(std::is_base_of_v<Controller, T>);
        add(typeid(T), erase(std::move(builder)), permanent);
        return static_cast<T&>(resolve(typeid(T), nullptr, true));
    }
    template <class T>
    T& put(std::unique_ptr<T> instance, bool permanent = false) {
        static_assert(std::is_base_of_v<Controller, T>);
        add(typeid(T), nullptr, permanent);
        return static_cast<T&>(adopt(typeid(T), std::move(instance)));
    }
    template <class T>
    void lazyPut(Builder<T> builder, bool permanent = false) {
        static_assert(std::is_base_of_v<Controller, T>);
        add(typeid(T), erase(std::move(builder)), permanent);
    }

    template <class T>
    T& find() {
        return static_cast<T&>(resolve(typeid(T), nullptr, false));
    }
    template <class T>
    T& findFor(QObject* view) {
        return static_cast<T&>(resolve(typeid(T), view, false));
    }
    // Has an entry (a builder or an instance).
    template <class T>
    bool isRegistered() const {
        return entries_.contains(typeid(T));
    }
    // Has a live instance.
    template <class T>
    bool isPrepared() const {
        return prepared(typeid(T));
    }
    // False when there is no instance, or the entry is permanent and `force` is not set.
    template <class T>
    bool remove(bool force = false) {
        return removeInstance(typeid(T), force);
    }

    // Closes every instance and drops every entry, permanent ones too (tests).
    void reset();

private:
    using ErasedBuilder = std::function<std::unique_ptr<Controller>()>;
    struct Entry {
        ErasedBuilder builder;
        bool permanent = false;
        QPointer<Controller> instance;
        bool building = false;
    };
    template <class T>
    static ErasedBuilder erase(Builder<T> builder) {
        if (!builder) return nullptr;
        return [builder = std::move(builder)]() -> std::unique_ptr<Controller> { return builder(); };
    }
    void add(std::type_index type, ErasedBuilder builder, bool permanent);
    Controller& resolve(std::type_index type, QObject* view, bool dropEntryOnFailure);
    Controller& adopt(std::type_index type, std::unique_ptr<Controller> instance);
    bool prepared(std::type_index type) const;
    bool removeInstance(std::type_index type, bool force);
    static void close(Controller* controller);

    std::unordered_map<std::type_index, Entry> entries_;
};

// The process-wide controller registry.
ControllerRegistry& controllers();

}  // namespace palvo
