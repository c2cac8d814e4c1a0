// Plug-in loading over dlopen; the executable's directory from /proc/self/exe.
#include "sonvalePlugins.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace sonvale {

std::string getExecutableDirectory() {
    // With an error_code, read_symlink reports failure here instead of throwing.
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::string();
    return exe.parent_path().string();
}

bool isPluginFileName(const std::string& fileName) {
    // "svp1.so" has 7 characters and fails, "svpab.so" has 8 and passes. The ".so" may stand
    // anywhere, so "svpMp3.so.1" passes too.
    if (fileName.size() < 8)
        return false;
    std::string lower = fileName;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower.compare(0, 3, "svp") == 0 && lower.find(".so") != std::string::npos;
}

EPluginLoad loadPluginLibrary(const std::string& path, ISoundEngine* engine) {
    // RTLD_NOW makes unresolved functions fail here, not at their first call; RTLD_LOCAL keeps the
    // library's symbols out of later lookups.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return EPluginLoad::CannotLoad;
    using InitFunction = void (*)(ISoundEngine*, const c8*);
    void* symbol = dlsym(library, "SonvalePluginInit");
    if (!symbol) {
        dlclose(library);
        return EPluginLoad::NoEntryPoint;
    }
    // The library stays loaded: the loaders it registers live in it.
    InitFunction init = reinterpret_cast<InitFunction>(symbol);
    // The entry point returns nothing, so Loaded only says that it was called.
    init(engine, SONVALE_SDK_VERSION);
    return EPluginLoad::Loaded;
}

} // namespace sonvale
