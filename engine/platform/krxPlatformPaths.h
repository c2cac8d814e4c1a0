// Paths the operating system knows about the running program.
#pragma once

#include "krxString.h"

namespace krx {
namespace os {

// Absolute path of the running executable; empty when it cannot be found.
core::stringc getExecutablePath();

} // namespace os
} // namespace krx
