// Static mesh records: buffers of the three vertex formats read straight from their chunks and
// written as raw little-endian arrays.
#include "COrvelMeshRecord.h"

#include <cstring>
#include <vector>

#include "CMeshBuffer.h"
#include "COrvelDeserializer.h"
#include "COrvelMaterialRecord.h"
#include "COrvelSerializer.h"
#include "EOrvelChunkIds.h"
#include "RefPtr.h"
#include "SMesh.h"
#include "krxByteSwap.h"
#include "krxLog.h"

namespace krx {
namespace scene {

namespace {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
// Converts meshes between engine objects and nested chunks. readMesh passes each buffer chunk to
// readMeshBuffer, which gathers material, indices and vertices in whatever order they come and
// joins them after its loop; writeMesh and writeMeshBuffer go the other way. Both reading loops
// note a chunk's end right after its header and seek there when done, so unknown or partly read
// content cannot put the reader out of step. Arrays are little-endian in the file, and the swap
// helpers come into play on big-endian hosts.
constexpr bool HOST_IS_LITTLE_ENDIAN = false;
#else
constexpr bool HOST_IS_LITTLE_ENDIAN = true;
#endif

// Every vertex field is a 4-byte float or colour, so a vertex array converts word by word.
void swapWords(void* data, u32 bytes) {
    u8* p = static_cast<u8*>(data);
    // A tail shorter than four bytes stays as it is: with 10 bytes, two words are swapped and the
    // last two bytes are left. Copying through a local word avoids alignment and aliasing trouble.
    for (u32 i = 0; i + 4 <= bytes; i += 4) {
        u32 w;
        std::memcpy(&w, p + i, 4);
        w = os::byteswap(w);
        std::memcpy(p + i, &w, 4);
    }
}

void swapShorts(u16* data, u32 count) {
    for (u32 i = 0; i < count; ++i)
        data[i] = os::byteswap(data[i]);
}

const c8* fileNameOf(COrvelDeserializer* reader) {
    io::IReadFile* file = reader->getReadFile();
    return file ? file->getFileName() : "";
}

// Reads a vertex chunk's content into a new buffer of vertex type T.
template <class T> RefPtr<CMeshBuffer<T>> readVertices(COrvelDeserializer* reader) {
    RefPtr<CMeshBuffer<T>> buffer = RefPtr<CMeshBuffer<T>>::adopt(new CMeshBuffer<T>());
    // The count is not stored but follows from the chunk length, rounded down: with 36-byte
    // vertices, a length of 100 gives 2.
    const u32 count = reader->getChunkLength() / static_cast<u32>(sizeof(T));
    // Tested before the array is sized, so a refused count allocates nothing. The result is then
    // an empty buffer and not null, which means readMeshBuffer still treats this format as
    // present.
    if (count == 0 || !reader->fitsInChunk(count, sizeof(T)))
        return buffer;
    buffer->Vertices.setUsed(count);
    const u32 bytes = count * static_cast<u32>(sizeof(T));
    // The bytes go straight into the vertex array, so the size and member order of T are part of
    // the file format.
    reader->readBytes(buffer->Vertices.pointer(), bytes);
    if (!HOST_IS_LITTLE_ENDIAN)
        swapWords(buffer->Vertices.pointer(), bytes);
    return buffer;
}

template <class T> void setIndices(CMeshBuffer<T>* buffer, const std::vector<u16>& indices) {
    if (!buffer)
        return;
    buffer->Indices.setUsed(static_cast<u32>(indices.size()));
    // data() of an empty vector may be null, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (!indices.empty())
        std::memcpy(buffer->Indices.pointer(), indices.data(), indices.size() * sizeof(u16));
}

void writeArray(COrvelSerializer* writer, const void* data, u32 bytes, bool words) {
    // On a little-endian host the memory already matches the file. An empty array takes this path
    // too, so the copy below has at least one byte.
    if (HOST_IS_LITTLE_ENDIAN || bytes == 0) {
        writer->writeBytes(data, bytes);
        return;
    }
    // Swapping is done on a copy because data belongs to a mesh that is being written and must not
    // change.
    std::vector<u8> copy(static_cast<const u8*>(data), static_cast<const u8*>(data) + bytes);
    if (words)
        swapWords(copy.data(), bytes);
    else
        swapShorts(reinterpret_cast<u16*>(copy.data()), bytes / 2);
    writer->writeBytes(copy.data(), bytes);
}

} // namespace

SMesh* COrvelMeshRecord::readMesh(COrvelDeserializer* reader, video::IVideoDriver* driver) {
    if (!reader)
        return nullptr;
    // Taken first, because after the next readChunkHeader the same call answers for the nested
    // chunk.
    const long end = reader->getChunkEnd();
    SMesh* mesh = new SMesh();
    mesh->BoundingBox = reader->readBox();
    while (!reader->isAtEnd() && reader->getPos() < end) {
        const u16 id = reader->readChunkHeader();
        const long chunkEnd = reader->getChunkEnd();
        if (id == EOC_MESH_BUFFER) {
            if (IMeshBuffer* buffer = readMeshBuffer(reader, driver)) {
                mesh->addMeshBuffer(buffer);
                // The mesh holds its own reference, so the one readMeshBuffer gave to its caller
                // is returned here.
                buffer->releaseReference();
            }
        }
        reader->seek(chunkEnd);
    }
    return mesh;
}

IMeshBuffer* COrvelMeshRecord::readMeshBuffer(COrvelDeserializer* reader, video::IVideoDriver* driver) {
    if (!reader)
        return nullptr;
    const long end = reader->getChunkEnd();
    const core::aabbox3df box = reader->readBox();
    video::SMaterial material;
    std::vector<u16> indices;
    bool haveIndices = false;
    RefPtr<SMeshBuffer> standard;
    RefPtr<SMeshBufferLightMap> twoCoords;
    RefPtr<SMeshBufferTangents> tangents;

    while (!reader->isAtEnd() && reader->getPos() < end) {
        const u16 id = reader->readChunkHeader();
        const long chunkEnd = reader->getChunkEnd();
        switch (id) {
        case EOC_MATERIAL: COrvelMaterialRecord::read(reader, driver, material); break;
        case EOC_INDICES:
            if (!haveIndices) {
                // Set before the fit test, so a first index chunk that is refused still keeps a
                // later one from being used.
                haveIndices = true;
                // Two bytes per index, rounded down: a length of 7 gives 3 indices.
                const u32 count = reader->getChunkLength() / 2;
                if (reader->fitsInChunk(count, 2)) {
                    indices.resize(count);
                    if (count)
                        reader->readBytes(indices.data(), count * 2);
                    if (!HOST_IS_LITTLE_ENDIAN)
                        swapShorts(indices.data(), count);
                }
            }
            break;
        // A second vertex chunk of the same format replaces the first. Different formats are held
        // apart until the loop is over, when one of them is chosen.
        case EOC_VERTICES_STANDARD: standard = readVertices<video::S3DVertex>(reader); break;
        case EOC_VERTICES_2TCOORDS: twoCoords = readVertices<video::S3DVertex2TCoords>(reader); break;
        case EOC_VERTICES_TANGENTS: tangents = readVertices<video::S3DVertexTangents>(reader); break;
        default: break;
        }
        reader->seek(chunkEnd);
    }

    IMeshBuffer* result = standard ? static_cast<IMeshBuffer*>(standard.get())
                          : twoCoords ? static_cast<IMeshBuffer*>(twoCoords.get())
                                      : static_cast<IMeshBuffer*>(tangents.get());
    if (!result)
        return nullptr;

    // This check has to wait until the loop is over, because the vertices may come after the
    // indices. With 4 vertices, index 3 passes, while a single index 4 clears the whole list.
    const u32 vertexCount = result->getVertexCount();
    for (u16 index : indices) {
        if (index >= vertexCount) {
            os::log("Mesh buffer indices name vertices it does not have; indices dropped", fileNameOf(reader),
                    ELL_WARNING);
            indices.clear();
            break;
        }
    }
    if (standard)
        setIndices(standard.get(), indices);
    else if (twoCoords)
        setIndices(twoCoords.get(), indices);
    else
        setIndices(tangents.get(), indices);

    result->getMaterial() = material;
    result->setBoundingBox(box);
    // The RefPtrs above release their references on return, so the caller's reference is added
    // here; without it the buffer would be destroyed before the caller got it.
    result->addReference();
    return result;
}

void COrvelMeshRecord::writeMesh(COrvelSerializer* writer, const IMesh* mesh) {
    if (!writer || !mesh)
        return;
    writer->writeBox(mesh->getBoundingBox());
    for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i) {
        const IMeshBuffer* buffer = mesh->getMeshBuffer(i);
        if (!buffer)
            continue;
        writer->beginChunk(EOC_MESH_BUFFER);
        writeMeshBuffer(writer, buffer, true);
        writer->endChunk(EOC_MESH_BUFFER);
    }
}

void COrvelMeshRecord::writeMeshBuffer(COrvelSerializer* writer, const IMeshBuffer* buffer, bool withMaterial) {
    if (!writer || !buffer)
        return;
    writer->writeBox(buffer->getBoundingBox());
    if (withMaterial) {
        writer->beginChunk(EOC_MATERIAL);
        COrvelMaterialRecord::write(writer, buffer->getMaterial());
        writer->endChunk(EOC_MATERIAL);
    }

    writer->beginChunk(EOC_INDICES);
    // Two bytes per index; the last argument selects 16-bit swapping, while the vertices below are
    // swapped in 32-bit words.
    writeArray(writer, buffer->getIndices(), buffer->getIndexCount() * 2, false);
    writer->endChunk(EOC_INDICES);

    u16 id = 0;
    switch (buffer->getVertexType()) {
    case video::EVT_STANDARD: id = EOC_VERTICES_STANDARD; break;
    case video::EVT_2TCOORDS: id = EOC_VERTICES_2TCOORDS; break;
    case video::EVT_TANGENTS: id = EOC_VERTICES_TANGENTS; break;
    // The box and indices are already written by now. readMeshBuffer returns null for such a
    // record, since it finds no vertex chunk.
    default: return;
    }
    // The pitch is in bytes: 3 vertices of 44 bytes make 132, which readVertices divides back into
    // 3.
    const u32 pitch = video::getVertexPitchFromType(buffer->getVertexType());
    writer->beginChunk(id);
    writeArray(writer, buffer->getVertices(), buffer->getVertexCount() * pitch, true);
    writer->endChunk(id);
}

} // namespace scene
} // namespace krx
