/*
 * Keeps one entry per controller type and moves it between unbuilt and live. resolve() builds from
 * the stored builder and adopt() takes a ready-made object; both run onInit() before storing a new
 * instance. removeInstance() and reset() detach instances and end them through close(). Builders
 * and controller hooks may call back into the registry, so entries are detached or looked up again
 * around those calls.
 */
#include "platform/registry/controller_registry.h"

namespace palvo {

namespace {
const QString kName = QStringLiteral("controller registry");
}

void ControllerRegistry::add(std::type_index type, ErasedBuilder builder, bool permanent) {
    if (entries_.contains(type)) throw AlreadyRegisteredError(typeName(type), kName);
    entries_.emplace(type, Entry{std::move(builder), permanent, nullptr});
}

// Expects add() to have just made an entry with no builder. Until onInit() returns, that entry has
// no instance either, so looking up the same type from inside it throws NotRegisteredError.
Controller& ControllerRegistry::adopt(std::type_index type, std::unique_ptr<Controller> instance) {
    try {
        instance->onInit();
    } catch (...) {
        entries_.erase(type);
        throw;
    }
    Controller* raw = instance.release();
    entries_.at(type).instance = raw;
    return *raw;
}

Controller& ControllerRegistry::resolve(std::type_index type, QObject* view, bool dropEntryOnFailure) {
    auto it = entries_.find(type);
    if (it == entries_.end()) throw NotRegisteredError(typeName(type), kName);
    // A live instance is returned before the view is considered, so only the view whose look-up
    // built the controller ends it.
    if (it->second.instance) return *it->second.instance;
    if (!it->second.builder) throw NotRegisteredError(typeName(type), kName);
    // If A's builder finds B and B's builder finds A, the second look-up of A lands here. The flag
    // stays set through onInit(), so a controller finding itself there throws too.
    if (it->second.building) throw CircularDependencyError(typeName(type));

    // The builder may find (and so build) other controllers: re-find our entry afterwards.
    auto builder = it->second.builder;
    it->second.building = true;
    std::unique_ptr<Controller> built;
    auto fail = [&] {
        if (auto again = entries_.find(type); again != entries_.end()) {
            // put() drops the entry so the type can be put again; find() keeps the builder so a
            // later look-up can retry.
            if (dropEntryOnFailure) entries_.erase(again);
            else again->second.building = false;
        }
    };
    try {
        built = builder();
        if (!built) throw std::logic_error("controller builder returned nothing for " + typeName(type).toStdString());
        built->onInit();
    } catch (...) {
        fail();
        throw;
    }
    auto again = entries_.find(type);
    if (again == entries_.end()) throw NotRegisteredError(typeName(type), kName);  // reset meanwhile
    again->second.building = false;
    Controller* raw = built.release();
    again->second.instance = raw;
    if (view && !again->second.permanent) {
        QPointer<Controller> guard(raw);
        // Using the controller as context ends the connection when it is deleted. Deletion is
        // deferred, though, so the handler also compares instances: a fresh one built after a
        // remove() must not be closed by the old view.
        QObject::connect(view, &QObject::destroyed, raw, [this, type, guard] {
            auto entry = entries_.find(type);
            if (guard && entry != entries_.end() && entry->second.instance == guard) removeInstance(type, false);
        });
    }
    return *raw;
}

bool ControllerRegistry::prepared(std::type_index type) const {
    auto it = entries_.find(type);
    return it != entries_.end() && it->second.instance;
}

void ControllerRegistry::close(Controller* controller) {
    // Set first, so onClose() and the handlers of closed() already see isClosed() as true.
    controller->closed_ = true;
    controller->onClose();
    emit controller->closed();
    controller->deleteLater();
}

bool ControllerRegistry::removeInstance(std::type_index type, bool force) {
    auto it = entries_.find(type);
    if (it == entries_.end() || !it->second.instance) return false;
    if (it->second.permanent && !force) return false;
    Controller* instance = it->second.instance;
    // Detached before closing: a find() inside onClose() then builds a new instance instead of
    // returning the one being closed.
    it->second.instance = nullptr;
    if (!it->second.builder) entries_.erase(it);
    close(instance);
    return true;
}

void ControllerRegistry::reset() {
    // The entries move to a local map, so an onClose() that calls the registry cannot disturb this
    // loop.
    auto entries = std::move(entries_);
    entries_.clear();
    for (auto& [_, entry] : entries)
        if (entry.instance) close(entry.instance);
}

ControllerRegistry& controllers() {
    static ControllerRegistry instance;
    return instance;
}

}  // namespace palvo
