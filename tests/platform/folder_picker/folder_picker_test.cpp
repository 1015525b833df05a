/*
 * Checks that a picker given to setPicker answers pickFolder, for a chosen folder and for a
 * cancelled choice.
 */
#include <gtest/gtest.h>

#include "platform/folder_picker/folder_picker.h"

using namespace palvo;

TEST(FolderPicker, UsesTheInjectedPicker) {
    QString askedTitle;
    folder_picker::setPicker([&](QWidget*, const QString& title) -> std::optional<QString> {
        askedTitle = title;
        return title == "cancel" ? std::nullopt : std::optional<QString>("/tmp/invoices");
    });
    EXPECT_EQ(folder_picker::pickFolder(nullptr, "Save invoice"), QString("/tmp/invoices"));
    EXPECT_EQ(askedTitle, "Save invoice");
    EXPECT_EQ(folder_picker::pickFolder(nullptr, "cancel"), std::nullopt);
    // The picker refers to the local `askedTitle`, so it is removed before that variable ends.
    folder_picker::setPicker(nullptr);
}
