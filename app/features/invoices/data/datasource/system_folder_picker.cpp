/*
 * Passes the platform picker's answer on unchanged, an empty optional included.
 */
#include "app/features/invoices/data/datasource/system_folder_picker.h"

#include "platform/folder_picker/folder_picker.h"

#include <QApplication>

std::optional<QString> SystemFolderPicker::pickFolder() {
    return palvo::folder_picker::pickFolder(QApplication::activeWindow());
}
