// The program's resources, linked into this test program exactly as into palvo_web.exe.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resource.h"

namespace {

// Reads back the resources embedded in the running test program and compares them with fixed
// expected values. Icon and manifest are looked up in the loaded module, while the version block
// is read from the executable's file on disk. A version test fetches that block first and keeps it
// alive, because the lookups return pointers into it.
std::string resourceText(LPCWSTR type, LPCWSTR name) {
    HRSRC resource = FindResourceW(nullptr, name, type);
    if (!resource) return {};
    HGLOBAL loaded = LoadResource(nullptr, resource);
    return std::string(static_cast<const char*>(LockResource(loaded)), SizeofResource(nullptr, resource));
}

std::vector<char> versionBlock() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    DWORD unused = 0;
    // The size is 0 when the file has no version information, so the block stays empty and the
    // read is skipped.
    std::vector<char> block(GetFileVersionInfoSizeW(path, &unused));
    if (block.empty() || !GetFileVersionInfoW(path, 0, static_cast<DWORD>(block.size()), block.data())) return {};
    return block;
}

std::wstring versionString(std::vector<char>& block, const wchar_t* name) {
    wchar_t* value = nullptr;
    UINT length = 0;
    // The key is language 0x0409 followed by code page 0x04e4, which is 1252 in decimal, the same
    // pair the Translation entry holds.
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
    if (!VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length)) return L"<missing>";
    return std::wstring(value);
}

TEST(ProgramResources, HaveTheIconGroupTheWindowClassLoads) {
    EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCEW(IDI_APP_ICON), reinterpret_cast<LPCWSTR>(RT_GROUP_ICON)), nullptr);
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP_ICON));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap{};
    // A monochrome icon has no colour bitmap, so its mask is measured instead.
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
    EXPECT_GE(bitmap.bmWidth, 16);
    // GetIconInfo creates both bitmaps for the caller, who must delete them; the icon from
    // LoadIconW is shared and is not destroyed.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
}

TEST(ProgramResources, CarryTheVersionBlock) {
    auto block = versionBlock();
    ASSERT_FALSE(block.empty());
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // MAKELONG takes the low word first, so major 1 and minor 2 give 0x00010002.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(2, 1));  // 1.2
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(1, 0));  // .0.1
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);

    EXPECT_EQ(versionString(block, L"FileVersion"), L"1.2.0+1");
    EXPECT_EQ(versionString(block, L"ProductVersion"), L"1.2.0+1");
    EXPECT_EQ(versionString(block, L"FileDescription"), L"palvo_web");
    EXPECT_EQ(versionString(block, L"InternalName"), L"palvo_web");
    EXPECT_EQ(versionString(block, L"ProductName"), L"palvo_web");
    EXPECT_EQ(versionString(block, L"OriginalFilename"), L"palvo_web.exe");
    // From the local deployment's settings.
    EXPECT_EQ(versionString(block, L"CompanyName"), L"Palvo");
    EXPECT_EQ(versionString(block, L"LegalCopyright"), L"Copyright (C) 2026 Palvo. All rights reserved.");

    DWORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
    // Language sits in the low word and code page in the high word, giving 0x04E40409, the reverse
    // of the order in the string table's key.
    EXPECT_EQ(*translation, MAKELONG(0x0409, 1252));
}

TEST(ProgramResources, CarryTheManifest) {
    // An executable's own manifest has resource ID 1.
    const std::string manifest = resourceText(reinterpret_cast<LPCWSTR>(RT_MANIFEST), MAKEINTRESOURCEW(1));
    EXPECT_NE(manifest.find(R"(level="asInvoker" uiAccess="false")"), std::string::npos);
    EXPECT_NE(manifest.find(">PerMonitorV2<"), std::string::npos);
    EXPECT_NE(manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"), std::string::npos) << "Windows 10";
}

}  // namespace
