#pragma once

// What the phone-rules module hands palvo_phone: plain functions, so no libphonenumber type crosses.

#include "platform/phone/phone_rules.h"

namespace palvo::phone {

struct RulesEngine {
    int (*countryCodeForRegion)(const std::string& region);
    std::string (*regionForCountryCode)(int countryCode);
    std::optional<InternationalNumber> (*parseInternational)(const std::string& text);
    bool (*isValidForRegion)(const std::string& nationalNumber, const std::string& region);
    std::set<std::string> (*supportedRegions)();
};

// The module's one exported symbol.
inline constexpr const char* kRulesEngineEntry = "palvo_phone_rules_engine";
using RulesEngineEntry = const RulesEngine* (*)();

}  // namespace palvo::phone
