#pragma once

// The phone-number rules of every country (libphonenumber's metadata). The library behind them is
// loaded on the first call, beside this one, so a start that shows no phone field never pays for it.
// A missing or broken module throws std::runtime_error naming the file.

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace palvo::phone {

struct InternationalNumber {
    int countryCode = 0;
    std::uint64_t nationalNumber = 0;
    std::string region;  // "RO"; the main region of the dialling code when no region claims the number
};

// 0 when the region has no dialling code.
int countryCodeForRegion(const std::string& region);
// "ZZ" when no region has this dialling code.
std::string regionForCountryCode(int countryCode);
// A number written with its dialling code ("+40 721 234 567"); none when it cannot be read.
std::optional<InternationalNumber> parseInternational(const std::string& text);
bool isValidForRegion(const std::string& nationalNumber, const std::string& region);
std::set<std::string> supportedRegions();

}  // namespace palvo::phone
