// Material records, read into and written from the engine material field by field.
#include "COrvelMaterialRecord.h"

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "COrvelTextureReference.h"

namespace krx {
namespace scene {

// Moves an engine material to and from a flat run of fields without tags or counts. The read that
// fills a material and write therefore have to handle the same fields in the same order and
// widths; a field added on one side alone shifts everything after it. The run goes from the type
// through colours, parameters and switches to one block per texture layer, where
// COrvelTextureReference handles the texture.
void COrvelMaterialRecord::read(COrvelDeserializer* reader, video::IVideoDriver* driver, video::SMaterial& material) {
    if (!reader)
        return;
    // The type is stored unsigned and cast back here, the mirror of the cast in write, so -1
    // travels as 0xFFFFFFFF and returns as -1.
    material.MaterialType = static_cast<s32>(reader->readUInt());
    material.AmbientColor = reader->readColor();
    material.DiffuseColor = reader->readColor();
    material.EmissiveColor = reader->readColor();
    material.SpecularColor = reader->readColor();
    material.Shininess = reader->readFloat();
    material.MaterialTypeParam = reader->readFloat();
    material.MaterialTypeParam2 = reader->readFloat();
    material.Wireframe = reader->readBool();
    material.GouraudShading = reader->readBool();
    material.Lighting = reader->readBool();
    material.ZWriteEnable = reader->readBool();
    // A byte and not a bool like its neighbours, because it holds a mode; a bool could not tell
    // modes above 1 apart.
    material.ZBuffer = reader->readByte();
    material.BackfaceCulling = reader->readBool();
    material.FrontfaceCulling = reader->readBool();
    material.FogEnable = reader->readBool();
    material.NormalizeNormals = reader->readBool();
    // The layer count is not stored. The loop follows the size of TextureLayer, so changing that
    // size changes the record's length.
    for (video::SMaterialLayer& layer : material.TextureLayer) {
        layer.Texture = COrvelTextureReference::readTexture(reader, driver);
        layer.BilinearFilter = reader->readBool();
        layer.TrilinearFilter = reader->readBool();
        layer.AnisotropicFilter = reader->readBool();
        layer.TextureWrap = static_cast<s32>(reader->readShort());
    }
}

video::SMaterial COrvelMaterialRecord::read(COrvelDeserializer* reader, video::IVideoDriver* driver) {
    video::SMaterial material;
    // With a null reader this returns at once and the caller gets the default material.
    read(reader, driver, material);
    return material;
}

void COrvelMaterialRecord::write(COrvelSerializer* writer, const video::SMaterial& material) {
    if (!writer)
        return;
    writer->writeUInt(static_cast<u32>(material.MaterialType));
    writer->writeColor(material.AmbientColor);
    writer->writeColor(material.DiffuseColor);
    writer->writeColor(material.EmissiveColor);
    writer->writeColor(material.SpecularColor);
    writer->writeFloat(material.Shininess);
    writer->writeFloat(material.MaterialTypeParam);
    writer->writeFloat(material.MaterialTypeParam2);
    writer->writeBool(material.Wireframe);
    writer->writeBool(material.GouraudShading);
    writer->writeBool(material.Lighting);
    writer->writeBool(material.ZWriteEnable);
    writer->writeByte(material.ZBuffer);
    writer->writeBool(material.BackfaceCulling);
    writer->writeBool(material.FrontfaceCulling);
    writer->writeBool(material.FogEnable);
    writer->writeBool(material.NormalizeNormals);
    for (const video::SMaterialLayer& layer : material.TextureLayer) {
        COrvelTextureReference::write(writer, layer.Texture);
        writer->writeBool(layer.BilinearFilter);
        writer->writeBool(layer.TrilinearFilter);
        writer->writeBool(layer.AnisotropicFilter);
        // Narrowed to 16 bits, so a wrap mode has to fit in s16 to survive the round trip.
        writer->writeShort(static_cast<s16>(layer.TextureWrap));
    }
}

} // namespace scene
} // namespace krx
