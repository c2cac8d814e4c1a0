// Plug-in libraries: the directory of the running program, the plug-in name rule and loading a
// library with its entry point. The only place the sound library loads code at run time.
#pragma once

#include <string>

#include "ISoundEngine.h"

namespace sonvale {

// The directory of the running executable ("" when unknown).
std::string getExecutableDirectory();

// True for a file name (lower-cased here) of at least 8 characters that begins with "svp" and
// contains ".so".
bool isPluginFileName(const std::string& fileName);

enum class EPluginLoad { Loaded, CannotLoad, NoEntryPoint };

// Loads the library at path and calls its SonvalePluginInit(engine, version).
EPluginLoad loadPluginLibrary(const std::string& path, ISoundEngine* engine);

} // namespace sonvale
