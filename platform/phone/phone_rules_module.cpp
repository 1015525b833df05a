// The module palvo_phone loads on first use; the only code that sees libphonenumber.
#include "platform/phone/phone_rules_engine.h"

#include <phonenumbers/phonenumberutil.h>

namespace {

using i18n::phonenumbers::PhoneNumberUtil;
using palvo::phone::InternationalNumber;

PhoneNumberUtil& util() { return *PhoneNumberUtil::GetInstance(); }

int countryCodeForRegion(const std::string& region) { return util().GetCountryCodeForRegion(region); }

std::string regionForCountryCode(int countryCode) {
    std::string region;
    // For a dialling code it does not know, the library writes "ZZ" into the output string.
    util().GetRegionCodeForCountryCode(countryCode, &region);
    return region;
}

std::optional<InternationalNumber> parseInternational(const std::string& text) {
    i18n::phonenumbers::PhoneNumber parsed;
    // "ZZ" is the library's unknown region, so there is no default country to fall back on: "+40
    // 721 234 567" gives code 40 and national number 721234567, while "0721 234 567" gives none.
    // Success means readable, not valid.
    if (util().Parse(text, "ZZ", &parsed) != PhoneNumberUtil::NO_PARSING_ERROR) return std::nullopt;
    std::string region;
    util().GetRegionCodeForNumber(parsed, &region);
    // A number no region claims yet still belongs to the main region of its dialling code.
    if (region.empty() || region == "ZZ") region = regionForCountryCode(parsed.country_code());
    return InternationalNumber{parsed.country_code(), parsed.national_number(), region};
}

bool isValidForRegion(const std::string& nationalNumber, const std::string& region) {
    i18n::phonenumbers::PhoneNumber parsed;
    // The region supplies the dialling code for text written without one. Text that starts with a
    // plus sign keeps its own code, which the next check compares with the region.
    if (util().Parse(nationalNumber, region, &parsed) != PhoneNumberUtil::NO_PARSING_ERROR) return false;
    return util().IsValidNumberForRegion(parsed, region);
}

std::set<std::string> supportedRegions() {
    std::set<std::string> regions;
    util().GetSupportedRegions(&regions);
    return regions;
}

// The initialisers are positional, so they must follow the order of the fields in RulesEngine.
constexpr palvo::phone::RulesEngine kEngine{countryCodeForRegion, regionForCountryCode, parseInternational,
                                            isValidForRegion, supportedRegions};

}  // namespace

// C linkage keeps the symbol unmangled, so it matches the string in kRulesEngineEntry.
extern "C" __attribute__((visibility("default"))) const palvo::phone::RulesEngine* palvo_phone_rules_engine() {
    return &kEngine;
}
