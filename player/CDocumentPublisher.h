// Publishing and extracting: a published file is the player's program image, the document and a
// trailer that names where the document lies. Used by qsdoc and its tests. Output is written under
// a temporary name and renamed into place, so a failure never leaves a partial file.
#pragma once

#include "SPlayerTrailer.h"
#include "krxString.h"

namespace qs {

// The trailer written unless told otherwise: magic set, 640x480 windowed, OpenGL, 16 depth bits,
// 16 colour bits, no stencil, vsync or antialiasing; the reserved fields as the layout gives them.
SPlayerTrailer makePublishTrailer();

// Writes playerPath's program image, the document and a trailer to outputPath with mode 0755.
// The trailer's settings come from settings; magic, offset and size are filled in. When the player
// file is itself a published file, only its program image is used. False with "FILE: cause".
bool publishDocument(const krx::c8* playerPath, const krx::c8* documentPath, const krx::c8* outputPath,
                     const SPlayerTrailer& settings, krx::core::stringc& error);

// Copies the document of a published file (or all of a bare document) to outputPath.
// False with "FILE: cause" when there is no document or its area lies outside the file.
bool extractDocument(const krx::c8* filePath, const krx::c8* outputPath, krx::core::stringc& error);

} // namespace qs
