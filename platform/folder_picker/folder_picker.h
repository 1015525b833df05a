#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace palvo::folder_picker {

// Asks the user for a folder (QFileDialog::getExistingDirectory); nothing when cancelled.
std::optional<QString> pickFolder(QWidget* parent = nullptr, const QString& title = {});

// Replaces the dialog (tests); null restores it.
using Picker = std::function<std::optional<QString>(QWidget* parent, const QString& title)>;
void setPicker(Picker picker);

}  // namespace palvo::folder_picker
