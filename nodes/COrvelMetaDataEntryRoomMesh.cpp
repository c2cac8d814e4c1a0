// Room-mesh entry data: u32 0, u32 width, u32 height, the cells row after row (only for a
// non-empty grid), 21 texture references (the first unused), u32 style, one texture reference,
// a float and a vector.
#include "COrvelMetaDataEntryRoomMesh.h"

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "COrvelTextureReference.h"
#include "ITexture.h"
#include "krxLog.h"

namespace krx {
namespace scene {

// Keeps a room grid with its textures, style and values, and moves them to and from a flat record
// without field names, so writeToDocument and readFromDocument must keep the same order and
// widths. Cells lie row by row in one byte vector whose size is Width times Height. Copies
// duplicate the grid but share the textures and the borrowed driver.
IOrvelMetaDataEntry* COrvelMetaDataEntryRoomMesh::createCopy() const {
    auto* copy = new COrvelMetaDataEntryRoomMesh(Driver);
    copy->Width = Width;
    copy->Height = Height;
    copy->Grid = Grid;
    for (u32 i = 0; i < TEXTURE_COUNT; ++i)
        copy->Textures[i] = Textures[i];
    copy->Style = Style;
    copy->StyleTexture = StyleTexture;
    copy->Value = Value;
    copy->Vector = Vector;
    return copy;
}

void COrvelMetaDataEntryRoomMesh::setGridSize(u32 width, u32 height) {
    if (width == 0 || height == 0 || (width == Width && height == Height))
        return;
    Width = width;
    Height = height;
    // Cells of the old size are dropped, not rearranged; a call with the current size has already
    // returned and keeps them.
    Grid.assign(static_cast<size_t>(width) * height, 0);
}

u8 COrvelMetaDataEntryRoomMesh::getCell(u32 x, u32 y) const {
    if (x >= Width || y >= Height || Grid.empty())
        return 0;
    // Row after row: with Width 4, cell (2, 1) is at 1 * 4 + 2 = 6.
    return Grid[static_cast<size_t>(y) * Width + x];
}

void COrvelMetaDataEntryRoomMesh::setCell(u32 x, u32 y, u8 value) {
    if (x < Width && y < Height && !Grid.empty())
        Grid[static_cast<size_t>(y) * Width + x] = value;
}

video::ITexture* COrvelMetaDataEntryRoomMesh::getTexture(u32 index) const {
    return index < TEXTURE_COUNT ? Textures[index].get() : nullptr;
}

void COrvelMetaDataEntryRoomMesh::setTexture(u32 index, video::ITexture* texture) {
    if (index < TEXTURE_COUNT)
        Textures[index].resetGrab(texture);
}

void COrvelMetaDataEntryRoomMesh::setStyle(u32 style) {
    if (style <= 2)
        Style = style;
}

void COrvelMetaDataEntryRoomMesh::writeToDocument(COrvelSerializer* writer) {
    if (!writer)
        return;
    writer->writeUInt(0);
    writer->writeUInt(Width);
    writer->writeUInt(Height);
    // The product is taken in 64 bits because 65536 by 65536 would wrap to 0 in 32 bits and pass
    // for an empty grid.
    if (static_cast<u64>(Width) * Height != 0 && Grid.size() == static_cast<size_t>(Width) * Height)
        writer->writeBytes(Grid.data(), static_cast<u32>(Grid.size()));
    COrvelTextureReference::write(writer, nullptr);
    for (const RefPtr<video::ITexture>& texture : Textures)
        COrvelTextureReference::write(writer, texture.get());
    writer->writeUInt(Style);
    COrvelTextureReference::write(writer, StyleTexture.get());
    writer->writeFloat(Value);
    writer->writeVector3(Vector);
}

void COrvelMetaDataEntryRoomMesh::readFromDocument(COrvelDeserializer* reader) {
    if (!reader)
        return;
    reader->readUInt();
    const u32 width = reader->readUInt();
    const u32 height = reader->readUInt();
    const u64 cells = static_cast<u64>(width) * height;
    if (cells != 0) {
        // Checked before any member changes or memory is reserved, so a size the chunk cannot hold
        // leaves the entry as it was.
        if (!reader->fitsInChunk(cells, 1)) {
            const io::IReadFile* file = reader->getReadFile();
            os::log("Room grid larger than its metadata entry; entry not read", file ? file->getFileName() : "",
                ELL_WARNING);
            return;
        }
        Width = width;
        Height = height;
        Grid.assign(static_cast<size_t>(cells), 0);
        reader->readBytes(Grid.data(), static_cast<u32>(cells));
    } else {
        // A size such as 5 by 0 is kept so that it is written back the same, while getCell answers
        // 0 everywhere.
        Width = width;
        Height = height;
        Grid.clear();
    }
    // Steps over the leading reference that the writer fills with null, without looking up a
    // texture.
    core::stringc unused;
    reader->readString(unused);
    for (RefPtr<video::ITexture>& texture : Textures)
        texture.resetGrab(COrvelTextureReference::readTexture(reader, Driver));
    const u32 style = reader->readUInt();
    // A style above 2 is consumed from the record, but the current one stays.
    if (style <= 2)
        Style = style;
    StyleTexture.resetGrab(COrvelTextureReference::readTexture(reader, Driver));
    Value = reader->readFloat();
    Vector = reader->readVector3();
}

} // namespace scene
} // namespace krx
