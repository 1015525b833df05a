#pragma once

#include <QString>
#include <optional>

// Asks the user for a folder; nothing when they cancel. Tests put a fake in its place.
class FolderPicker {
public:
    virtual ~FolderPicker() = default;
    virtual std::optional<QString> pickFolder() = 0;
};
