#include "platform/module_loader/module_loader.h"

#include <dlfcn.h>

#include <stdexcept>

namespace palvo {

void* moduleEntry(const void* anchor, const std::string& fileName, const char* entry) {
    // Beside the caller's library rather than the program: tests run from another folder.
    Dl_info info{};
    if (dladdr(anchor, &info) == 0 || !info.dli_fname)
        throw std::runtime_error("cannot tell which library would load " + fileName);
    const std::string library = info.dli_fname;
    const auto slash = library.rfind('/');
    const std::string path = (slash == std::string::npos ? std::string() : library.substr(0, slash + 1)) + fileName;
    // Kept for the life of the process, like a library linked at start.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!module) throw std::runtime_error("cannot load " + path + ": " + dlerror());
    void* address = dlsym(module, entry);
    if (!address) throw std::runtime_error(path + " has no " + entry);
    return address;
}

}  // namespace palvo
