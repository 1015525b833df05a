/*
 * Lets the user choose a folder through the Qt dialog, or through a replacement held in a
 * function-local static that setPicker() swaps.
 */
#include "platform/folder_picker/folder_picker.h"

#include <QFileDialog>

namespace palvo::folder_picker {

namespace {
Picker& picker() {
    static Picker instance;
    return instance;
}
}  // namespace

std::optional<QString> pickFolder(QWidget* parent, const QString& title) {
    if (auto& p = picker()) return p(parent, title);
    const QString folder = QFileDialog::getExistingDirectory(parent, title);
    // Qt returns an empty string when the dialog is cancelled.
    if (folder.isEmpty()) return std::nullopt;
    return folder;
}

void setPicker(Picker p) { picker() = std::move(p); }

}  // namespace palvo::folder_picker
