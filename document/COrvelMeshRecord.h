// COrvelMeshRecord: static meshes stored inline in a document. A mesh record is a bounding box
// and one mesh buffer chunk per buffer; a buffer record is a box, then in any order a material
// chunk, an index chunk (16-bit indices) and one vertex chunk whose id names the vertex format
// (36, 44 or 60 bytes per vertex). Writers write material, indices, then vertices.
#pragma once

#include "krxTypes.h"

namespace krx {
namespace video {
class IVideoDriver;
}
namespace scene {

class COrvelDeserializer;
class COrvelSerializer;
class IMesh;
class IMeshBuffer;
class SMesh;

class COrvelMeshRecord {
public:
    // Reads the content of the mesh chunk whose header was just read: a new mesh (owned by the
    // caller) with its box and every buffer that has vertices. Textures of the buffers'
    // materials are found through driver (may be null). Never null for a reader.
    static SMesh* readMesh(COrvelDeserializer* reader, video::IVideoDriver* driver);

    // Reads the content of the mesh buffer chunk whose header was just read: a new buffer (owned
    // by the caller) of the vertex format of its vertex chunk, with the material, box and the
    // first index chunk; null without a vertex chunk. When several vertex chunks are present
    // the standard format wins over two texture coordinates, which wins over tangents.
    // Indices that name a vertex beyond the buffer's vertices are refused: the buffer keeps
    // its vertices and gets no indices.
    static IMeshBuffer* readMeshBuffer(COrvelDeserializer* reader, video::IVideoDriver* driver);

    // Writes the content of a mesh chunk: the mesh's box and one mesh buffer chunk per buffer,
    // each with its material. Buffers of an unknown vertex format are written without vertices.
    static void writeMesh(COrvelSerializer* writer, const IMesh* mesh);

    // Writes the content of a mesh buffer chunk: box, the material chunk when withMaterial, the
    // index chunk and the vertex chunk of the buffer's format.
    static void writeMeshBuffer(COrvelSerializer* writer, const IMeshBuffer* buffer, bool withMaterial = true);
};

} // namespace scene
} // namespace krx
