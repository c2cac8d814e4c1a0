// The run's private directory for files the program writes for itself (font sheets).
#pragma once

#include "krxString.h"

namespace krx {
namespace os {

// A directory only the current user can use (mode 0700, owned by the user, not a symbolic
// link): "quillstone" under $XDG_RUNTIME_DIR, else "quillstone-<uid>" under $TMPDIR or /tmp; when
// that name is taken by something else, a fresh "quillstone-XXXXXX" beside it. Made once per
// run; the path has no trailing slash. Empty (and one logged line) when none can be made.
core::stringc getPrivateDirectory();

// name with every character outside A-Z, a-z, 0-9, '-', '_' and the space replaced by '_', cut to
// maxLength characters; "_" for an empty name. Safe as one path component (not "." or "..", no
// separator), and face names such as "Times New Roman" stay as they are.
core::stringc makeSafeFileName(const c8* name, u32 maxLength = 120);

} // namespace os
} // namespace krx
