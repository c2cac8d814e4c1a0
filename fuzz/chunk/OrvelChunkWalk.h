// A generic walk over a document's chunk tree: reads the header, then every chunk, the leading
// fields of the kinds it knows (strings, counts, raw data, matrices, ...) and the children of the
// containers, as the real loaders do. Used by the chunk fuzz target and replayed by the tests.
#pragma once

#include <vector>

#include "COrvelDeserializer.h"

namespace qs_chunkwalk {

using namespace krx;
using namespace krx::scene;

struct SWalkStats {
    bool headerAccepted = false;
    u32 chunks = 0;         // chunk headers read
    u32 refusedCounts = 0;  // counts or strings refused because the chunk cannot hold them
    u32 maxDepth = 0;
    u64 bytesOfData = 0;    // raw bytes copied out (embedded files, vertices, indices)
};

// Deeper nesting than this is skipped as a whole.
constexpr u32 kMaxWalkDepth = 64;

namespace detail {

inline void walkChildren(COrvelDeserializer& r, long end, u32 depth, SWalkStats& stats);

inline void readString(COrvelDeserializer& r, SWalkStats& stats) {
    core::stringc text("unchanged");
    if (!r.readString(text))
        ++stats.refusedCounts;
}

// Reads `count` elements of `elementSize` bytes when the chunk holds them.
inline void readCounted(COrvelDeserializer& r, u32 count, u32 elementSize, SWalkStats& stats) {
    if (!r.fitsInChunk(count, elementSize)) {
        ++stats.refusedCounts;
        return;
    }
    std::vector<u8> data(static_cast<size_t>(count) * elementSize);
    if (!data.empty())
        stats.bytesOfData += r.readBytes(data.data(), static_cast<u32>(data.size()));
}

inline void walkChunk(COrvelDeserializer& r, u16 id, u32 depth, SWalkStats& stats) {
    const long end = r.getChunkEnd();
    if (depth > stats.maxDepth)
        stats.maxDepth = depth;
    if (depth >= kMaxWalkDepth) {
        r.seek(end);
        return;
    }
    switch (id) {
    case EOC_DOCUMENT:
    case EOC_NODE_TREE:
    case EOC_EMBEDDED_FILES:
    case EOC_ACTION_LIST:
    case EOC_METADATA:
    case EOC_HOTSPOT_APPEARANCE:
        walkChildren(r, end, depth, stats);
        break;
    case EOC_SCENE:
        r.readInt();
        walkChildren(r, end, depth, stats);
        break;
    case EOC_NODE:
        r.readUInt();
        r.readInt();
        readString(r, stats);
        r.readVector3();
        r.readVector3();
        r.readVector3();
        r.readBool();
        r.readUInt();
        walkChildren(r, end, depth, stats);
        break;
    case EOC_NODE_PAYLOAD:
        // The root's payload is the ambient colour; other payloads may hold chunks.
        if (r.getChunkLength() == 16)
            r.readColorf();
        else
            walkChildren(r, end, depth, stats);
        break;
    case EOC_MATERIAL:
        r.readUInt();
        for (int i = 0; i < 4; ++i)
            r.readColor();
        for (int i = 0; i < 3; ++i)
            r.readFloat();
        for (int i = 0; i < 4; ++i)
            r.readBool();
        r.readByte();
        for (int i = 0; i < 4; ++i)
            r.readBool();
        for (int layer = 0; layer < 4; ++layer) {
            readString(r, stats);
            r.readBool();
            r.readBool();
            r.readBool();
            r.readShort();
        }
        break;
    case EOC_EMBEDDED_FILE: {
        r.readUInt();
        readString(r, stats);
        const u32 size = r.readUInt();
        readCounted(r, size, 1, stats);
        break;
    }
    case EOC_MESH:
    case EOC_MESH_BUFFER:
        r.readBox();
        walkChildren(r, end, depth, stats);
        break;
    case EOC_INDICES:
        readCounted(r, r.getChunkLength() / 2, 2, stats);
        break;
    case EOC_VERTICES_STANDARD:
        readCounted(r, r.getChunkLength() / 36, 36, stats);
        break;
    case EOC_VERTICES_2TCOORDS:
        readCounted(r, r.getChunkLength() / 44, 44, stats);
        break;
    case EOC_VERTICES_TANGENTS:
        readCounted(r, r.getChunkLength() / 60, 60, stats);
        break;
    case EOC_DOCUMENT_SETTINGS:
        r.readInt();
        readString(r, stats);
        walkChildren(r, end, depth, stats);
        break;
    case EOC_SETTINGS_THIRD:
        for (int i = 0; i < 5; ++i)
            r.readInt();
        readString(r, stats);
        r.readInt();
        break;
    case EOC_BEHAVIOUR:
        r.readUInt();
        walkChildren(r, end, depth, stats);
        break;
    case EOC_ACTION:
    case EOC_METADATA_ENTRY:
        r.readUInt();
        break;
    case EOC_SCENE_BASE:
        readString(r, stats);
        r.readColor();
        break;
    case EOC_MESH_FILE_NAME:
    case EOC_PANORAMA_TEXTURE:
        readString(r, stats);
        break;
    case EOC_SCRIPT:
        r.readUInt();
        readString(r, stats);
        break;
    case EOC_JOINT: {
        readString(r, stats);
        r.readMatrix();
        r.readMatrix();
        r.readInt();
        const u32 elementSizes[5] = {4, 16, 16, 20, 10};
        for (u32 size : elementSizes)
            readCounted(r, r.readUInt(), size, stats);
        break;
    }
    case EOC_ANIMATION_RANGE:
        readString(r, stats);
        r.readFloat();
        r.readFloat();
        r.readUInt();
        break;
    case EOC_3D_SCENE_VECTORS:
        r.readVector3();
        r.readVector3();
        break;
    case EOC_PANORAMA_VIEW:
        r.readInt();
        r.readInt();
        r.readBool();
        break;
    default:
        break;
    }
    r.seek(end);
}

inline void walkChildren(COrvelDeserializer& r, long end, u32 depth, SWalkStats& stats) {
    while (!r.isAtEnd() && r.getPos() < end) {
        const u16 id = r.readChunkHeader();
        ++stats.chunks;
        walkChunk(r, id, depth + 1, stats);
    }
}

} // namespace detail

// Walks the whole file behind the reader from its start.
inline SWalkStats walkDocument(COrvelDeserializer& r) {
    SWalkStats stats;
    r.seek(0);
    stats.headerAccepted = r.readHeader();
    if (!stats.headerAccepted)
        return stats;
    while (!r.isAtEnd()) {
        const u16 id = r.readChunkHeader();
        ++stats.chunks;
        detail::walkChunk(r, id, 1, stats);
    }
    return stats;
}

} // namespace qs_chunkwalk
