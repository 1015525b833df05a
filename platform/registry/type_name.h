#pragma once

#include <QString>
#include <stdexcept>
#include <typeindex>

namespace palvo {

// The readable (demangled) name of a type, for error messages.
QString typeName(std::type_index type);

// A look-up of a type that has no entry in a registry.
class NotRegisteredError : public std::runtime_error {
public:
    explicit NotRegisteredError(const QString& typeName, const QString& registry);
    QString type;
};

// A second registration of a type that already has an entry.
class AlreadyRegisteredError : public std::logic_error {
public:
    explicit AlreadyRegisteredError(const QString& typeName, const QString& registry);
};

// A builder that (directly or not) looks up the type it is building.
class CircularDependencyError : public std::logic_error {
public:
    explicit CircularDependencyError(const QString& typeName);
};

}  // namespace palvo
