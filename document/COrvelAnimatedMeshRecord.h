// COrvelAnimatedMeshRecord: the animated mesh record of documents (embedded files of kind 4 and
// the payload of animated mesh nodes): a reserved word, the animation speed, then skinned mesh
// buffer chunks, joint chunks (name, local and bind-inverse matrices, parent index, attached
// buffers, position, scale and rotation keys, weights) and named animation range chunks.
// Reading builds a finalized skinned mesh and keeps the record's own form with it, so that a mesh
// read from a document is written back byte for byte; other meshes are written from their data.
#pragma once

#include <vector>

#include "CMatrix4.h"
#include "IReferenceCounted.h"
#include "ISkinnedMesh.h"
#include "aabbox3d.h"
#include "krxString.h"

namespace krx {
namespace video {
class IVideoDriver;
}
namespace scene {

class COrvelDeserializer;
class COrvelSerializer;
class CSkinnedMesh;

// The record as read: every field in file order, so that writing it reproduces the bytes.
struct SOrvelAnimatedMeshSource : public virtual IReferenceCounted {
    struct SRawChunk {
        u16 Id = 0;
        std::vector<u8> Bytes;
    };
    struct SBuffer {
        core::aabbox3df Box;
        std::vector<SRawChunk> Chunks; // material, index and vertex chunks (and others) in order
    };
    struct SJoint {
        core::stringc Name;
        core::matrix4 LocalMatrix;
        core::matrix4 GlobalInverseMatrix;
        s32 ParentIndex = -1;
        std::vector<u32> AttachedBuffers;
        std::vector<ISkinnedMesh::SPositionKey> PositionKeys;
        std::vector<ISkinnedMesh::SScaleKey> ScaleKeys;
        std::vector<ISkinnedMesh::SRotationKey> RotationKeys;
        struct SWeight {
            s16 BufferIndex = 0;
            u32 VertexIndex = 0;
            f32 Strength = 0.f;
        };
        std::vector<SWeight> Weights;
    };
    struct SRange {
        core::stringc Name;
        f32 Begin = 0.f;
        f32 End = 0.f;
        u32 Value = 0; // the range's speed as the bits of a float
    };
    // Top-level chunks in file order: the chunk id and the index into its list.
    struct SItem {
        u16 Id = 0;
        u32 Index = 0;
    };

    u32 Reserved = 0;
    f32 Speed = 0.f;
    std::vector<SItem> Items;
    std::vector<SBuffer> Buffers;
    std::vector<SJoint> Joints;
    std::vector<SRange> Ranges;
    std::vector<SRawChunk> Others;
    std::vector<u8> Tail;
    // Set when the record could not be taken apart exactly (damaged input): its bytes as read.
    std::vector<u8> Verbatim;
    bool UseVerbatim = false;
};

class COrvelAnimatedMeshRecord {
public:
    // Reads a record of size bytes at the reader's position into a new finalized skinned mesh
    // (owned by the caller), with textures found through driver (may be null). Damaged parts
    // are left out; never null for a reader. Leaves the reader at the record's end.
    static CSkinnedMesh* read(COrvelDeserializer* reader, u32 size, video::IVideoDriver* driver);

    // Writes mesh as a record (without any chunk header): the form it was read in when it came
    // from a record, else its buffers, joints and ranges.
    static void write(COrvelSerializer* writer, const ISkinnedMesh* mesh);

    // The record form a mesh was read from, or null for a mesh built otherwise.
    static const SOrvelAnimatedMeshSource* getSource(const ISkinnedMesh* mesh);
};

} // namespace scene
} // namespace krx
