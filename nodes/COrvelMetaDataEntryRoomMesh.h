// COrvelMetaDataEntryRoomMesh: the editor's room description attached to a mesh node: a grid of
// cells, texture choices, a style and a few values. The player only keeps it and writes it back.
#pragma once

#include <vector>

#include "IOrvelMetaDataContainer.h"
#include "ITexture.h"
#include "RefPtr.h"
#include "vector3d.h"

namespace krx {
namespace scene {

class COrvelMetaDataEntryRoomMesh : public IOrvelMetaDataEntry {
public:
    // Number of texture references kept (the record holds one more, unused, before them).
    static constexpr u32 TEXTURE_COUNT = 20;

    // driver: where texture references are found while reading (borrowed; may be null).
    explicit COrvelMetaDataEntryRoomMesh(video::IVideoDriver* driver = nullptr) : Driver(driver) {}

    u32 getEntryType() const override { return EOMDT_ROOM_MESH; }
    IOrvelMetaDataEntry* createCopy() const override;

    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

    u32 getGridWidth() const { return Width; }
    u32 getGridHeight() const { return Height; }
    // A new size (both positive and different from the current one) gives a zero-filled grid;
    // other sizes change nothing.
    void setGridSize(u32 width, u32 height);
    // Cell (x, y); 0 outside the grid.
    u8 getCell(u32 x, u32 y) const;
    // Ignored outside the grid.
    void setCell(u32 x, u32 y, u8 value);

    // Texture i (borrowed; null beyond TEXTURE_COUNT).
    video::ITexture* getTexture(u32 index) const;
    // Keeps a reference; ignored beyond TEXTURE_COUNT.
    void setTexture(u32 index, video::ITexture* texture);

    u32 getStyle() const { return Style; }
    // 0, 1 or 2; other values change nothing.
    void setStyle(u32 style);
    video::ITexture* getStyleTexture() const { return StyleTexture.get(); }
    void setStyleTexture(video::ITexture* texture) { StyleTexture.resetGrab(texture); }
    f32 getValue() const { return Value; }
    void setValue(f32 value) { Value = value; }
    const core::vector3df& getVector() const { return Vector; }
    void setVector(const core::vector3df& vector) { Vector = vector; }

private:
    video::IVideoDriver* Driver;
    u32 Width = 0;
    u32 Height = 0;
    std::vector<u8> Grid;
    RefPtr<video::ITexture> Textures[TEXTURE_COUNT];
    u32 Style = 0;
    RefPtr<video::ITexture> StyleTexture;
    f32 Value = 1.5f;
    core::vector3df Vector;
};

} // namespace scene
} // namespace krx
