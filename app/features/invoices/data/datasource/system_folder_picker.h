#pragma once

#include "app/features/invoices/data/datasource/folder_picker.h"

// The system's folder dialog, over the active window.
class SystemFolderPicker : public FolderPicker {
public:
    std::optional<QString> pickFolder() override;
};
