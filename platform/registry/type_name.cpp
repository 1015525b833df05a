/*
 * Makes type names readable and words the registry errors from names passed in as text.
 */
#include "platform/registry/type_name.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace palvo {

QString typeName(std::type_index type) {
    int status = 0;
    // The demangler mallocs its result, hence std::free; on failure the mangled name is returned
    // instead.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : type.name());
}

// Both arguments go in with one arg call, so a "%1" inside a type name is not substituted again.
NotRegisteredError::NotRegisteredError(const QString& typeName, const QString& registry)
    : std::runtime_error(QStringLiteral("%1: no entry for type %2").arg(registry, typeName).toStdString()),
      type(typeName) {}

AlreadyRegisteredError::AlreadyRegisteredError(const QString& typeName, const QString& registry)
    : std::logic_error(QStringLiteral("%1: type %2 is already registered").arg(registry, typeName).toStdString()) {}

CircularDependencyError::CircularDependencyError(const QString& typeName)
    : std::logic_error(QStringLiteral("building %1 needs %1 itself").arg(typeName).toStdString()) {}

}  // namespace palvo
