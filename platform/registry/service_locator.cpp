/*
 * Maps each type to one entry and turns it into an object on request. resolve() hands back a
 * stored object or runs the entry's factory, keeping the result only for lazy singletons. Objects
 * are held as shared_ptr<void>, which still destroys them as their real type.
 */
#include "platform/registry/service_locator.h"

namespace palvo {

namespace {
const QString kName = QStringLiteral("service locator");
}

void ServiceLocator::add(std::type_index type, Kind kind, ErasedFactory factory, std::shared_ptr<void> instance) {
    if (entries_.contains(type)) throw AlreadyRegisteredError(typeName(type), kName);
    entries_.emplace(type, Entry{kind, std::move(factory), std::move(instance)});
}

std::shared_ptr<void> ServiceLocator::resolve(std::type_index type) {
    auto it = entries_.find(type);
    if (it == entries_.end()) throw NotRegisteredError(typeName(type), kName);
    Entry& entry = it->second;
    if (entry.kind == Kind::Singleton || (entry.kind == Kind::LazySingleton && entry.instance)) return entry.instance;
    // This covers plain factories too: one that asks for its own type throws instead of recursing
    // without end.
    if (entry.building) throw CircularDependencyError(typeName(type));

    // The factory may look up (and so insert) other entries: re-find ours afterwards.
    auto factory = entry.factory;
    entry.building = true;
    std::shared_ptr<void> built;
    try {
        built = factory();
    } catch (...) {
        if (auto again = entries_.find(type); again != entries_.end()) again->second.building = false;
        throw;
    }
    auto again = entries_.find(type);
    if (again == entries_.end()) return built;  // unregistered meanwhile: hand out, keep nothing
    again->second.building = false;
    // A null result leaves the entry unbuilt, so the next get() runs the factory again.
    if (again->second.kind == Kind::LazySingleton) again->second.instance = built;
    return built;
}

// Only the locator's references go; objects held elsewhere live on.
void ServiceLocator::reset() { entries_.clear(); }

ServiceLocator& injector() {
    static ServiceLocator instance;
    return instance;
}

}  // namespace palvo
