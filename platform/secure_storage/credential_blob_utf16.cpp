/*
 * Splits UTF-16 units into bytes and joins them again by arithmetic, so the result does not depend
 * on the machine's byte order.
 */
#include "platform/secure_storage/credential_blob_utf16.h"

namespace palvo {

std::string credentialBlobFromUtf16(std::u16string_view text) {
    // The last unit is never written and stays zero as the terminator: "A" gives 41 00 00 00.
    std::string blob((text.size() + 1) * 2, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        blob[2 * i] = static_cast<char>(text[i] & 0xFF);
        blob[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return blob;
}

std::u16string utf16FromCredentialBlob(std::string_view blob) {
    const std::size_t units = blob.size() / 2;
    std::u16string text;
    text.reserve(units);
    for (std::size_t i = 0; i < units; ++i) {
        // A signed char would extend its sign over the high byte: E9 00 would read as FFE9, not
        // 00E9.
        const auto low = static_cast<unsigned char>(blob[2 * i]);
        const auto high = static_cast<unsigned char>(blob[2 * i + 1]);
        const auto unit = static_cast<char16_t>(low | (high << 8));
        if (unit != 0) text.push_back(unit);
    }
    return text;
}

}  // namespace palvo
