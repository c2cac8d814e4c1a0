// Helpers for the document tests: the sample engine and document, hand-made documents through
// the chunk writer, and comparisons of loaded node trees.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "COrvelDocumentDump.h"
#include "COrvelSerializer.h"
#include "OrvelSampleDocument.h"

namespace qs_docs_test {

using namespace krx;
using qs_samples::Bytes;

// Bytes written by body through a fresh writer.
inline Bytes writeWith(const std::function<void(scene::COrvelSerializer&)>& body) {
    RefPtr<io::COrvelMemoryWriteFile> file = adoptRef(new io::COrvelMemoryWriteFile());
    {
        RefPtr<scene::COrvelSerializer> writer = adoptRef(new scene::COrvelSerializer(file.get()));
        body(*writer);
    }
    return file->takeBytes();
}

// A document whose document chunk holds what body writes.
inline Bytes documentWith(const std::function<void(scene::COrvelSerializer&)>& body) {
    return writeWith([&](scene::COrvelSerializer& w) {
        w.writeHeader();
        w.beginChunk(scene::EOC_DOCUMENT);
        body(w);
        w.endChunk();
    });
}

// A scene chunk of kind with name and the kind's chunks written by body.
inline void writeScene(scene::COrvelSerializer& w, s32 kind, const c8* name,
                       const std::function<void(scene::COrvelSerializer&)>& body = {}) {
    w.beginChunk(scene::EOC_SCENE);
    w.writeInt(kind);
    w.beginChunk(scene::EOC_SCENE_BASE);
    w.writeString(name);
    w.writeColor(core::SColor(0xFF112233));
    w.endChunk();
    if (body)
        body(w);
    w.endChunk();
}

inline void writeStartIndex(scene::COrvelSerializer& w, s32 index) {
    w.beginChunk(scene::EOC_START_SCENE_INDEX);
    w.writeInt(index);
    w.endChunk();
}

inline std::string dumpJson(const scene::COrvelDocument& doc, s32 result = 0) {
    scene::SOrvelDumpInput input;
    input.FilePath = "doc";
    input.Result = result;
    input.Document = &doc;
    return scene::dumpDocumentJson(input);
}

} // namespace qs_docs_test
