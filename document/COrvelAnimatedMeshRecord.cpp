// Animated mesh records: reading into a skinned mesh while keeping the record's exact form, and
// writing either that form or a mesh's own buffers, joints and ranges.
#include "COrvelAnimatedMeshRecord.h"

#include <cstddef>
#include <cstring>

#include "COrvelDeserializer.h"
#include "COrvelMaterialRecord.h"
#include "COrvelMemoryWriteFile.h"
#include "COrvelSerializer.h"
#include "CSkinnedMesh.h"
#include "EOrvelChunkIds.h"
#include "RefPtr.h"
#include "krxLog.h"

namespace krx {
namespace scene {

namespace {

using SSource = SOrvelAnimatedMeshSource;

// A further chunk is started only when this many bytes are left before the end. At the top level
// one to five leftover bytes go to Tail; inside a mesh buffer chunk they have no place to be kept
// and make the record inexact.
constexpr u32 CHUNK_HEADER_SIZE = 6;

// Gives an empty name when the reader has no file, so the log call in read() needs no check of its
// own.
const c8* fileNameOf(COrvelDeserializer* reader) {
    io::IReadFile* file = reader->getReadFile();
    return file ? file->getFileName() : "";
}

// Copies the bit pattern rather than converting the number: 1.0f gives 0x3F800000, not 1. memcpy
// does this without breaking the aliasing rules.
u32 floatBits(f32 value) {
    u32 bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// Inverse of floatBits: every bit pattern is accepted, including those that are not a number.
f32 bitsFloat(u32 bits) {
    f32 value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// Reads count elements of elementSize bytes when they fit into the current chunk; false (and the
// record marked inexact) otherwise.
bool readCount(COrvelDeserializer* reader, u64 elementSize, s32& count, bool& exact) {
    count = reader->readInt();
    // The sign is tested first because the cast would turn -1 into a huge unsigned count. With 100
    // bytes left and 16-byte elements, a count of 6 passes (96 bytes) and 7 is refused.
    if (count < 0 || !reader->fitsInChunk(static_cast<u64>(count), elementSize)) {
        exact = false;
        count = 0;
        return false;
    }
    return true;
}

// Reads a joint chunk's content; false when it was cut short.
bool readJoint(COrvelDeserializer* reader, SSource::SJoint& joint) {
    // A refused name only clears exact. The fields after it are still read, so the result can be
    // false while the joint holds data.
    bool exact = reader->readString(joint.Name);
    joint.LocalMatrix = reader->readMatrix();
    joint.GlobalInverseMatrix = reader->readMatrix();
    joint.ParentIndex = reader->readInt();
    s32 count = 0;
    // Each list is sized only after its count has passed readCount, so a damaged count cannot
    // cause an allocation larger than the chunk could fill. A refused count ends the joint there
    // and leaves the later lists empty.
    if (!readCount(reader, 4, count, exact))
        return false;
    joint.AttachedBuffers.resize(static_cast<size_t>(count));
    for (u32& index : joint.AttachedBuffers)
        index = reader->readUInt();
    // 16 bytes in the file: one float for the frame and three for the vector. Scale keys have the
    // same size.
    if (!readCount(reader, 16, count, exact))
        return false;
    joint.PositionKeys.resize(static_cast<size_t>(count));
    for (ISkinnedMesh::SPositionKey& key : joint.PositionKeys) {
        key.frame = reader->readFloat();
        key.position = reader->readVector3();
    }
    if (!readCount(reader, 16, count, exact))
        return false;
    joint.ScaleKeys.resize(static_cast<size_t>(count));
    for (ISkinnedMesh::SScaleKey& key : joint.ScaleKeys) {
        key.frame = reader->readFloat();
        key.scale = reader->readVector3();
    }
    // 20 bytes in the file: one float for the frame and four for the quaternion.
    if (!readCount(reader, 20, count, exact))
        return false;
    joint.RotationKeys.resize(static_cast<size_t>(count));
    for (ISkinnedMesh::SRotationKey& key : joint.RotationKeys) {
        key.frame = reader->readFloat();
        key.rotation = reader->readQuaternion();
    }
    // 10 bytes in the file: a 2-byte buffer index, a 4-byte vertex index and a 4-byte strength.
    // SWeight is larger in memory because of padding, so the fields must be read one by one and
    // not as a block.
    if (!readCount(reader, 10, count, exact))
        return false;
    joint.Weights.resize(static_cast<size_t>(count));
    for (SSource::SJoint::SWeight& weight : joint.Weights) {
        weight.BufferIndex = reader->readShort();
        weight.VertexIndex = reader->readUInt();
        weight.Strength = reader->readFloat();
    }
    return exact;
}

void readRaw(COrvelDeserializer* reader, u16 id, long end, SSource::SRawChunk& chunk) {
    chunk.Id = id;
    const long start = reader->getPos();
    // end is a file position, not a length. An end at or before the current position gives an
    // empty chunk instead of a negative size.
    chunk.Bytes.resize(end > start ? static_cast<size_t>(end - start) : 0);
    if (!chunk.Bytes.empty())
        reader->readBytes(chunk.Bytes.data(), static_cast<u32>(chunk.Bytes.size()));
}

// Fills buffer from its vertex and index chunks as read into source.
void buildBuffer(const SSource::SBuffer& source, SSkinMeshBuffer* buffer) {
    buffer->BoundingBox = source.Box;
    // The first index chunk and the first vertex chunk win. Later ones are ignored here but stay
    // in source, so they are still written back.
    bool haveIndices = false;
    bool haveVertices = false;
    for (const SSource::SRawChunk& chunk : source.Chunks) {
        const u8* bytes = chunk.Bytes.data();
        const size_t size = chunk.Bytes.size();
        switch (chunk.Id) {
        case EOC_INDICES:
            if (haveIndices)
                break;
            haveIndices = true;
            // Indices are 16 bits wide, and an odd last byte is dropped: 7 bytes give 3 indices,
            // and 6 bytes are copied.
            buffer->Indices.setUsed(static_cast<u32>(size / 2));
            if (size >= 2)
                std::memcpy(buffer->Indices.pointer(), bytes, (size / 2) * 2);
            break;
        case EOC_VERTICES_STANDARD:
        case EOC_VERTICES_2TCOORDS:
        case EOC_VERTICES_TANGENTS: {
            // One flag covers all three vertex formats, so the first vertex chunk also settles the
            // buffer's vertex type.
            if (haveVertices)
                break;
            haveVertices = true;
            if (chunk.Id == EOC_VERTICES_STANDARD) {
                buffer->setVertexType(video::EVT_STANDARD);
                // The division drops a partial vertex at the end: bytes for two and a half
                // vertices give two. The raw copy needs the vertex structs to have the same memory
                // layout as the file, so changing a struct changes the format.
                buffer->Vertices_Standard.setUsed(static_cast<u32>(size / sizeof(video::S3DVertex)));
                if (buffer->Vertices_Standard.size())
                    std::memcpy(buffer->Vertices_Standard.pointer(), bytes,
                                buffer->Vertices_Standard.size() * sizeof(video::S3DVertex));
            } else if (chunk.Id == EOC_VERTICES_2TCOORDS) {
                buffer->setVertexType(video::EVT_2TCOORDS);
                buffer->Vertices_2TCoords.setUsed(static_cast<u32>(size / sizeof(video::S3DVertex2TCoords)));
                if (buffer->Vertices_2TCoords.size())
                    std::memcpy(buffer->Vertices_2TCoords.pointer(), bytes,
                                buffer->Vertices_2TCoords.size() * sizeof(video::S3DVertex2TCoords));
            } else {
                buffer->setVertexType(video::EVT_TANGENTS);
                buffer->Vertices_Tangents.setUsed(static_cast<u32>(size / sizeof(video::S3DVertexTangents)));
                if (buffer->Vertices_Tangents.size())
                    std::memcpy(buffer->Vertices_Tangents.pointer(), bytes,
                                buffer->Vertices_Tangents.size() * sizeof(video::S3DVertexTangents));
            }
            break;
        }
        default: break;
        }
    }
    // Indices that name a missing vertex would make the driver read outside the vertices.
    const u32 vertexCount = buffer->getVertexCount();
    // With 4 vertices, indices 0 to 3 pass and a single 4 clears the whole list. A buffer with no
    // vertices loses whatever indices it had. Only the mesh buffer changes; the raw chunk in
    // source keeps its bytes.
    for (u32 i = 0; i < buffer->Indices.size(); ++i) {
        if (buffer->Indices[i] >= vertexCount) {
            os::log("Animated mesh buffer indices name missing vertices; indices dropped", ELL_WARNING);
            buffer->Indices.clear();
            break;
        }
    }
}

// Serves both the real output and the round-trip check in read(). Field order and widths must
// mirror read() and readJoint(); if one side changes alone, undamaged records no longer compare
// equal and fall back to their verbatim bytes.
void writeSource(COrvelSerializer* writer, const SSource& source) {
    // Verbatim holds the whole record, including the reserved word and the speed, so nothing else
    // may be written with it.
    if (source.UseVerbatim) {
        writer->writeBytes(source.Verbatim.data(), static_cast<u32>(source.Verbatim.size()));
        return;
    }
    writer->writeUInt(source.Reserved);
    writer->writeFloat(source.Speed);
    // Items restores how chunks of different kinds were interleaved. A file with joint, buffer,
    // joint gives the items joint 0, buffer 0, joint 1, each index counting within its own list.
    for (const SSource::SItem& item : source.Items) {
        switch (item.Id) {
        case EOC_MESH_BUFFER: {
            const SSource::SBuffer& buffer = source.Buffers[item.Index];
            writer->beginChunk(EOC_MESH_BUFFER);
            writer->writeBox(buffer.Box);
            // The material goes out as raw bytes like the rest, so it never passes through the
            // material writer again.
            for (const SSource::SRawChunk& chunk : buffer.Chunks) {
                writer->beginChunk(chunk.Id);
                writer->writeBytes(chunk.Bytes.data(), static_cast<u32>(chunk.Bytes.size()));
                writer->endChunk(chunk.Id);
            }
            writer->endChunk(EOC_MESH_BUFFER);
            break;
        }
        case EOC_JOINT: {
            const SSource::SJoint& joint = source.Joints[item.Index];
            writer->beginChunk(EOC_JOINT);
            writer->writeString(joint.Name);
            writer->writeMatrix(joint.LocalMatrix);
            writer->writeMatrix(joint.GlobalInverseMatrix);
            writer->writeInt(joint.ParentIndex);
            // Each count is written just ahead of its elements, as a signed value, because
            // readCount reads it that way.
            writer->writeInt(static_cast<s32>(joint.AttachedBuffers.size()));
            for (u32 index : joint.AttachedBuffers)
                writer->writeUInt(index);
            writer->writeInt(static_cast<s32>(joint.PositionKeys.size()));
            for (const ISkinnedMesh::SPositionKey& key : joint.PositionKeys) {
                writer->writeFloat(key.frame);
                writer->writeVector3(key.position);
            }
            writer->writeInt(static_cast<s32>(joint.ScaleKeys.size()));
            for (const ISkinnedMesh::SScaleKey& key : joint.ScaleKeys) {
                writer->writeFloat(key.frame);
                writer->writeVector3(key.scale);
            }
            writer->writeInt(static_cast<s32>(joint.RotationKeys.size()));
            for (const ISkinnedMesh::SRotationKey& key : joint.RotationKeys) {
                writer->writeFloat(key.frame);
                writer->writeQuaternion(key.rotation);
            }
            writer->writeInt(static_cast<s32>(joint.Weights.size()));
            for (const SSource::SJoint::SWeight& weight : joint.Weights) {
                writer->writeShort(weight.BufferIndex);
                writer->writeUInt(weight.VertexIndex);
                writer->writeFloat(weight.Strength);
            }
            writer->endChunk(EOC_JOINT);
            break;
        }
        case EOC_ANIMATION_RANGE: {
            const SSource::SRange& range = source.Ranges[item.Index];
            writer->beginChunk(EOC_ANIMATION_RANGE);
            writer->writeString(range.Name);
            writer->writeFloat(range.Begin);
            writer->writeFloat(range.End);
            writer->writeUInt(range.Value);
            writer->endChunk(EOC_ANIMATION_RANGE);
            break;
        }
        // Ids without a case of their own were kept in Others, with their content untouched.
        default: {
            const SSource::SRawChunk& chunk = source.Others[item.Index];
            writer->beginChunk(chunk.Id);
            writer->writeBytes(chunk.Bytes.data(), static_cast<u32>(chunk.Bytes.size()));
            writer->endChunk(chunk.Id);
            break;
        }
        }
    }
    // Loose bytes that were too few for another chunk header; empty for a record made by sourceOf.
    writer->writeBytes(source.Tail.data(), static_cast<u32>(source.Tail.size()));
}

// The record form of a mesh that was not read from one.
RefPtr<SSource> sourceOf(const ISkinnedMesh* mesh) {
    // Reserved stays 0 and UseVerbatim stays false, so writeSource builds the record from the
    // parts filled in below.
    RefPtr<SSource> source = RefPtr<SSource>::adopt(new SSource());
    source->Speed = mesh->getAnimationSpeed();
    // Buffers keep the mesh's order, because joints and weights refer to them by number.
    for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b) {
        const IMeshBuffer* buffer = mesh->getMeshBuffer(b);
        SSource::SBuffer out;
        out.Box = buffer->getBoundingBox();
        // The material through the material record writer, captured as a raw chunk.
        RefPtr<io::COrvelMemoryWriteFile> file = RefPtr<io::COrvelMemoryWriteFile>::adopt(new io::COrvelMemoryWriteFile());
        {
            // The inner block ends the serializer's life before the file's bytes are taken.
            RefPtr<COrvelSerializer> materialWriter = RefPtr<COrvelSerializer>::adopt(new COrvelSerializer(file.get()));
            materialWriter->setKeepNames(true);
            COrvelMaterialRecord::write(materialWriter.get(), buffer->getMaterial());
        }
        out.Chunks.push_back({EOC_MATERIAL, file->getBytes()});
        SSource::SRawChunk indices{EOC_INDICES, {}};
        indices.Bytes.resize(buffer->getIndexCount() * 2u);
        if (!indices.Bytes.empty())
            std::memcpy(indices.Bytes.data(), buffer->getIndices(), indices.Bytes.size());
        out.Chunks.push_back(std::move(indices));
        u16 id = EOC_VERTICES_STANDARD;
        u32 vertexSize = sizeof(video::S3DVertex);
        // The chunk id and the vertex size must be chosen together: the size is also the stride
        // used for the rest pose below.
        if (buffer->getVertexType() == video::EVT_2TCOORDS) {
            id = EOC_VERTICES_2TCOORDS;
            vertexSize = sizeof(video::S3DVertex2TCoords);
        } else if (buffer->getVertexType() == video::EVT_TANGENTS) {
            id = EOC_VERTICES_TANGENTS;
            vertexSize = sizeof(video::S3DVertexTangents);
        }
        SSource::SRawChunk vertices{id, {}};
        vertices.Bytes.resize(static_cast<size_t>(buffer->getVertexCount()) * vertexSize);
        if (!vertices.Bytes.empty())
            std::memcpy(vertices.Bytes.data(), buffer->getVertices(), vertices.Bytes.size());
        // A skinned mesh's vertices may show a posed frame: the record keeps the rest pose.
        const auto* skinned = dynamic_cast<const CSkinnedMesh*>(mesh);
        // Only vertices named by a weight are overwritten. The others keep what the buffer holds.
        // A vertex with several weights is written once for each of them.
        if (skinned && skinned->isPreparedForSkinning()) {
            const core::array<ISkinnedMesh::SJoint*>& all = mesh->getAllJoints();
            for (u32 j = 0; j < all.size(); ++j)
                for (u32 w = 0; w < all[j]->Weights.size(); ++w) {
                    const ISkinnedMesh::SWeight& weight = all[j]->Weights[w];
                    // The bound on the vertex index keeps the two copies below inside the byte
                    // array.
                    if (weight.BufferIndex != b || weight.VertexIndex >= buffer->getVertexCount())
                        continue;
                    // The same offsets serve all three formats, which needs the position at offset
                    // 0 and the normal where S3DVertex has it. Texture coordinates, colour and
                    // tangents are left as copied.
                    u8* vertex = vertices.Bytes.data() + static_cast<size_t>(weight.VertexIndex) * vertexSize;
                    std::memcpy(vertex, &weight.RestPosition, sizeof(core::vector3df));
                    std::memcpy(vertex + offsetof(video::S3DVertex, Normal), &weight.RestNormal, sizeof(core::vector3df));
                }
            // The buffer's own box may fit a posed frame, so it is rebuilt from the rest
            // positions. The first vertex resets the box; otherwise the default extents of a new
            // box would remain part of the result.
            core::aabbox3df box;
            for (u32 v = 0; v < buffer->getVertexCount(); ++v) {
                core::vector3df p;
                std::memcpy(&p, vertices.Bytes.data() + static_cast<size_t>(v) * vertexSize, sizeof p);
                if (v == 0)
                    box.reset(p);
                else
                    box.addInternalPoint(p);
            }
            // A buffer without vertices keeps the box it reported.
            if (buffer->getVertexCount() > 0)
                out.Box = box;
        }
        out.Chunks.push_back(std::move(vertices));
        // The index is the list's size before the push, so the item has to be added before the
        // buffer itself. Joints and ranges follow the same pattern.
        source->Items.push_back({EOC_MESH_BUFFER, static_cast<u32>(source->Buffers.size())});
        source->Buffers.push_back(std::move(out));
    }
    const core::array<ISkinnedMesh::SJoint*>& joints = mesh->getAllJoints();
    for (u32 j = 0; j < joints.size(); ++j) {
        const ISkinnedMesh::SJoint* joint = joints[j];
        SSource::SJoint out;
        out.Name = joint->Name;
        out.LocalMatrix = joint->LocalMatrix;
        out.GlobalInverseMatrix = joint->BindInverseMatrix;
        // The parent's place in the joint list, or -1 for a root. read() looks up parents only
        // among the joints already made, so a parent has to come before its children.
        out.ParentIndex = joint->Parent ? joints.linear_search(joint->Parent) : -1;
        for (u32 i = 0; i < joint->AttachedMeshes.size(); ++i)
            out.AttachedBuffers.push_back(joint->AttachedMeshes[i]);
        for (u32 i = 0; i < joint->PositionKeys.size(); ++i)
            out.PositionKeys.push_back(joint->PositionKeys[i]);
        for (u32 i = 0; i < joint->ScaleKeys.size(); ++i)
            out.ScaleKeys.push_back(joint->ScaleKeys[i]);
        for (u32 i = 0; i < joint->RotationKeys.size(); ++i)
            out.RotationKeys.push_back(joint->RotationKeys[i]);
        // The cast to s16 loses nothing for 16-bit numbers, as read() casts back to u16: buffer
        // 40000 is stored as -25536 and returns as 40000.
        for (u32 i = 0; i < joint->Weights.size(); ++i)
            out.Weights.push_back({static_cast<s16>(joint->Weights[i].BufferIndex), joint->Weights[i].VertexIndex,
                                   joint->Weights[i].Strength});
        source->Items.push_back({EOC_JOINT, static_cast<u32>(source->Joints.size())});
        source->Joints.push_back(std::move(out));
    }
    for (u32 r = 0; r < mesh->getNamedAnimationRangeCount(); ++r) {
        const ISkinnedMesh::SNamedAnimationRange* range = mesh->getNamedAnimationRange(r);
        source->Items.push_back({EOC_ANIMATION_RANGE, static_cast<u32>(source->Ranges.size())});
        // The speed is stored as raw bits because SRange keeps it as an integer; read() turns it
        // back with bitsFloat.
        source->Ranges.push_back({range->Name, range->Begin, range->End, floatBits(range->Speed)});
    }
    return source;
}

// The record's bytes as writeSource produces them.
std::vector<u8> bytesOf(const SSource& source) {
    // Builds the full record in memory, so read() needs room for both the original bytes and this
    // copy while it compares them.
    RefPtr<io::COrvelMemoryWriteFile> file = RefPtr<io::COrvelMemoryWriteFile>::adopt(new io::COrvelMemoryWriteFile());
    {
        RefPtr<COrvelSerializer> writer = RefPtr<COrvelSerializer>::adopt(new COrvelSerializer(file.get()));
        writeSource(writer.get(), source);
    }
    return file->takeBytes();
}

} // namespace

CSkinnedMesh* COrvelAnimatedMeshRecord::read(COrvelDeserializer* reader, u32 size, video::IVideoDriver* driver) {
    if (!reader)
        return nullptr;
    // No path returns early after this point, so the new mesh always reaches the caller.
    CSkinnedMesh* mesh = new CSkinnedMesh();
    RefPtr<SSource> source = RefPtr<SSource>::adopt(new SSource());
    const long start = reader->getPos();
    long end = start + static_cast<long>(size);
    // size is the caller's claim; the end is pulled back to what the reader has left.
    if (static_cast<u64>(size) > static_cast<u64>(reader->getBytesLeft()))
        end = start + reader->getBytesLeft();
    // False when the end was pulled back. The chunk loop then does not start, and the mesh gets
    // just the speed, while the bytes are kept verbatim.
    bool exact = end - start == static_cast<long>(size);

    // The reserved word and the speed take 4 bytes each. A shorter record leaves both at 0.
    if (end - start >= 8) {
        source->Reserved = reader->readUInt();
        source->Speed = reader->readFloat();
    } else {
        exact = false;
    }
    mesh->setAnimationSpeed(source->Speed);

    // Joints in file order, so that a ParentIndex can be used directly as a position in this list.
    std::vector<ISkinnedMesh::SJoint*> joints;
    // A chunk that clears exact is the last one taken apart, but what it gave stays in the mesh.
    while (exact && reader->getPos() + static_cast<long>(CHUNK_HEADER_SIZE) <= end) {
        const u16 id = reader->readChunkHeader();
        long chunkEnd = reader->getChunkEnd();
        // The chunk must end inside the record, and its length must lead exactly to that end. If
        // content starts at 100 with length 50 but the end is 140, the chunk was cut and the
        // record is inexact.
        if (chunkEnd > end || reader->getPos() + static_cast<long>(reader->getChunkLength()) != chunkEnd) {
            exact = false;
            chunkEnd = std::min(chunkEnd, end);
        }
        switch (id) {
        case EOC_MESH_BUFFER: {
            SSource::SBuffer buffer;
            buffer.Box = reader->readBox();
            video::SMaterial material;
            bool hasMaterial = false;
            while (reader->getPos() + static_cast<long>(CHUNK_HEADER_SIZE) <= chunkEnd) {
                const u16 subId = reader->readChunkHeader();
                const long subEnd = std::min(reader->getChunkEnd(), chunkEnd);
                const long contentStart = reader->getPos();
                // The first material is read twice: once parsed for the mesh, once as raw bytes
                // for writing back.
                if (subId == EOC_MATERIAL && !hasMaterial) {
                    COrvelMaterialRecord::read(reader, driver, material);
                    hasMaterial = true;
                    // Without this, readRaw would start where the material reader stopped and miss
                    // the bytes already consumed.
                    reader->seek(contentStart);
                }
                SSource::SRawChunk chunk;
                readRaw(reader, subId, subEnd, chunk);
                buffer.Chunks.push_back(std::move(chunk));
                reader->seek(subEnd);
            }
            // One to five bytes after the last inner chunk have no field in SBuffer, so the parts
            // could not reproduce them.
            if (reader->getPos() != chunkEnd)
                exact = false;
            // The buffer exists once it has an index or vertex chunk.
            bool hasGeometry = false;
            // This test relies on the index and vertex ids forming an unbroken range with no other
            // id inside it.
            for (const SSource::SRawChunk& chunk : buffer.Chunks)
                hasGeometry = hasGeometry || (chunk.Id >= EOC_INDICES && chunk.Id <= EOC_VERTICES_TANGENTS);
            if (hasGeometry) {
                // A buffer chunk without geometry is kept in source but makes no mesh buffer, so
                // the two numberings can differ. If the second of three chunks has none, the third
                // is source buffer 2 but mesh buffer 1.
                SSkinMeshBuffer* skin = mesh->createBuffer();
                skin->Material = material;
                buildBuffer(buffer, skin);
            }
            source->Items.push_back({EOC_MESH_BUFFER, static_cast<u32>(source->Buffers.size())});
            source->Buffers.push_back(std::move(buffer));
            break;
        }
        case EOC_JOINT: {
            SSource::SJoint joint;
            // A joint that was cut short is still created, with the lists read so far.
            if (!readJoint(reader, joint))
                exact = false;
            ISkinnedMesh::SJoint* parent = nullptr;
            // Only joints already read can be parents: the joint with index 2 may name 0 or 1. Any
            // other value, such as -1 or its own index, makes it a root, while source keeps the
            // number as read.
            if (joint.ParentIndex >= 0 && static_cast<size_t>(joint.ParentIndex) < joints.size())
                parent = joints[static_cast<size_t>(joint.ParentIndex)];
            ISkinnedMesh::SJoint* made = mesh->createJoint(parent);
            made->Name = joint.Name;
            made->LocalMatrix = joint.LocalMatrix;
            made->BindInverseMatrix = joint.GlobalInverseMatrix;
            for (u32 index : joint.AttachedBuffers)
                made->AttachedMeshes.push_back(index);
            for (const ISkinnedMesh::SPositionKey& key : joint.PositionKeys)
                made->PositionKeys.push_back(key);
            for (const ISkinnedMesh::SScaleKey& key : joint.ScaleKeys)
                made->ScaleKeys.push_back(key);
            for (const ISkinnedMesh::SRotationKey& key : joint.RotationKeys)
                made->RotationKeys.push_back(key);
            for (const SSource::SJoint::SWeight& weight : joint.Weights) {
                ISkinnedMesh::SWeight* w = mesh->createWeight(made);
                w->BufferIndex = static_cast<u16>(weight.BufferIndex);
                w->VertexIndex = weight.VertexIndex;
                w->Strength = weight.Strength;
            }
            joints.push_back(made);
            source->Items.push_back({EOC_JOINT, static_cast<u32>(source->Joints.size())});
            source->Joints.push_back(std::move(joint));
            break;
        }
        case EOC_ANIMATION_RANGE: {
            SSource::SRange range;
            // A refused name stays empty, and the three values after it are still read.
            if (!reader->readString(range.Name))
                exact = false;
            range.Begin = reader->readFloat();
            range.End = reader->readFloat();
            range.Value = reader->readUInt();
            ISkinnedMesh::SNamedAnimationRange named;
            named.Name = range.Name;
            named.Begin = range.Begin;
            named.End = range.End;
            // Value stays an integer in source, so the exact bits are written back whatever float
            // they form.
            named.Speed = bitsFloat(range.Value);
            mesh->addNamedAnimationRange(named);
            source->Items.push_back({EOC_ANIMATION_RANGE, static_cast<u32>(source->Ranges.size())});
            source->Ranges.push_back(std::move(range));
            break;
        }
        default: {
            SSource::SRawChunk chunk;
            readRaw(reader, id, chunkEnd, chunk);
            source->Items.push_back({id, static_cast<u32>(source->Others.size())});
            source->Others.push_back(std::move(chunk));
            break;
        }
        }
        // Catches reads that ran past the chunk, as with a joint chunk too short for its matrices.
        // It has to come before the seek, which would hide the overrun.
        if (reader->getPos() > chunkEnd)
            exact = false;
        // Skips content that was not understood, so the next header is read from the right place.
        reader->seek(chunkEnd);
    }
    // The loop ended with exact still set, so at most 5 bytes are left here.
    if (exact && reader->getPos() < end) {
        source->Tail.resize(static_cast<size_t>(end - reader->getPos()));
        reader->readBytes(source->Tail.data(), static_cast<u32>(source->Tail.size()));
    }

    // The record is written back from its parts only when they give exactly the bytes read.
    std::vector<u8> original(static_cast<size_t>(end - start));
    reader->seek(start);
    if (!original.empty())
        reader->readBytes(original.data(), static_cast<u32>(original.size()));
    // The comparison finds what the flag misses: a joint chunk with 4 extra bytes parses cleanly
    // but is written back shorter. The record is rebuilt only when exact is still set.
    if (!exact || bytesOf(*source) != original) {
        os::log("Animated mesh record is damaged; what could be read is used", fileNameOf(reader), ELL_WARNING);
        // The parts stay filled in beside the verbatim bytes, so users of getSource may see an
        // incomplete list of items here.
        source->UseVerbatim = true;
        source->Verbatim = std::move(original);
    }
    // Puts the reader at the record's end whatever the parsing did, so the caller can go on from
    // there.
    reader->seek(end);

    // Comes after the last buffer, joint, weight and range has been added.
    mesh->finalize();
    // The local reference ends on return; from then on the mesh's hold on source is what keeps it
    // for write().
    mesh->setSourceData(source.get());
    return mesh;
}

const SOrvelAnimatedMeshSource* COrvelAnimatedMeshRecord::getSource(const ISkinnedMesh* mesh) {
    const CSkinnedMesh* skinned = dynamic_cast<const CSkinnedMesh*>(mesh);
    // A null mesh, a mesh of another class, and source data that is absent or of another type all
    // end as null, since dynamic_cast passes null through.
    return skinned ? dynamic_cast<const SOrvelAnimatedMeshSource*>(skinned->getSourceData()) : nullptr;
}

void COrvelAnimatedMeshRecord::write(COrvelSerializer* writer, const ISkinnedMesh* mesh) {
    if (!writer || !mesh)
        return;
    // The kept form wins over the mesh's current state. Changes made to the mesh after reading do
    // not reach the output as long as this source data is attached.
    if (const SOrvelAnimatedMeshSource* source = getSource(mesh)) {
        writeSource(writer, *source);
        return;
    }
    // Built anew for each call and not attached to the mesh, so later changes to such a mesh show
    // up in the next write.
    RefPtr<SSource> source = sourceOf(mesh);
    writeSource(writer, *source);
}

} // namespace scene
} // namespace krx
