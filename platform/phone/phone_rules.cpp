#include "platform/phone/phone_rules.h"

#include "platform/phone/phone_rules_engine.h"

#include <dlfcn.h>

#include <stdexcept>

namespace palvo::phone {

namespace {

// The module sits beside this library, wherever the program that loaded it lives.
std::string moduleBesideThisLibrary() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&moduleBesideThisLibrary), &info) == 0 || !info.dli_fname)
        throw std::runtime_error("phone numbers: cannot tell where libpalvo_phone is");
    const std::string self = info.dli_fname;
    const auto slash = self.rfind('/');
    return (slash == std::string::npos ? std::string() : self.substr(0, slash + 1)) + "libpalvo_phone_rules.so";
}

const RulesEngine& load() {
    const std::string path = moduleBesideThisLibrary();
    // Kept for the life of the process, like a library linked at start.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!module) throw std::runtime_error("phone numbers: cannot load " + path + ": " + dlerror());
    const auto entry = reinterpret_cast<RulesEngineEntry>(dlsym(module, kRulesEngineEntry));
    if (!entry) throw std::runtime_error("phone numbers: " + path + " has no " + kRulesEngineEntry);
    return *entry();
}

const RulesEngine& engine() {
    static const RulesEngine& loaded = load();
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
