/*
 * Forwards each phone query to a table of function pointers supplied by a separately loaded
 * module; whichever query comes first triggers the load in engine().
 */
#include "platform/phone/phone_rules.h"

#include "platform/module_loader/module_loader.h"
#include "platform/phone/phone_rules_engine.h"

namespace palvo::phone {

namespace {

const RulesEngine& engine() {
    // A static local is initialised once, even when threads race here. If loading throws, it stays
    // uninitialised and the next query tries again.
    static const RulesEngine& loaded = *reinterpret_cast<RulesEngineEntry>(
        moduleEntry(reinterpret_cast<const void*>(&countryCodeForRegion), "libpalvo_phone_rules.so", kRulesEngineEntry))();
    return loaded;
}

}  // namespace

int countryCodeForRegion(const std::string& region) { return engine().countryCodeForRegion(region); }

std::string regionForCountryCode(int countryCode) { return engine().regionForCountryCode(countryCode); }

std::optional<InternationalNumber> parseInternational(const std::string& text) {
    return engine().parseInternational(text);
}

bool isValidForRegion(const std::string& nationalNumber, const std::string& region) {
    return engine().isValidForRegion(nationalNumber, region);
}

std::set<std::string> supportedRegions() { return engine().supportedRegions(); }

}  // namespace palvo::phone
