// COrvelDocumentDump: a loaded document described as one JSON object or as an indented tree
// for people: the file, its trailer, the load result, title, start scene, script, embedded
// files, and every scene with its node tree (attributes, materials, behaviours, meshes).
// Strings are written byte by byte; in JSON every byte 0x80-0xFF and every control byte
// becomes \u00XX.
#pragma once

#include <string>

#include "krxTypes.h"

namespace krx {
namespace scene {

class COrvelDocument;

// The trailer of a published file, as the dump shows it.
struct SOrvelDumpTrailer {
    u32 Offset = 0;
    u32 Size = 0;
    s32 Width = 0;
    s32 Height = 0;
    u32 FullScreen = 0;
    u32 Driver = 0;
    u32 Stencil = 0;
    u32 VSync = 0;
    u32 DepthBits = 0;
    u32 ColorBits = 0;
    u32 AntiAlias = 0;
};

struct SOrvelDumpInput {
    const c8* FilePath = "";
    const SOrvelDumpTrailer* Trailer = nullptr; // null: a bare document
    s32 Result = 0;                             // what load returned
    const COrvelDocument* Document = nullptr;
};

// One JSON object (no line break at the end).
std::string dumpDocumentJson(const SOrvelDumpInput& input);

// The same content as indented lines, each ending with a line break.
std::string dumpDocumentTree(const SOrvelDumpInput& input);

// text as a JSON string literal, quotes included.
std::string quoteJson(const c8* text, size_t length);

} // namespace scene
} // namespace krx
