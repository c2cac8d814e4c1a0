// COrvelMaterialRecord: the material record of a document (the content of a material chunk):
// material type, the four colours, shininess and the two type parameters, the switches, the
// depth test mode and four texture layers (texture reference, three filters, wrap mode).
// The point-cloud switch and the line thickness are not stored.
#pragma once

#include "SMaterial.h"

namespace krx {
namespace video {
class IVideoDriver;
}
namespace scene {

class COrvelDeserializer;
class COrvelSerializer;

class COrvelMaterialRecord {
public:
    // Reads a material record into material, field by field; textures are found through driver
    // (no driver: every layer gets no texture). Fields the record does not hold keep their values.
    static void read(COrvelDeserializer* reader, video::IVideoDriver* driver, video::SMaterial& material);

    // A default material with the record read into it.
    static video::SMaterial read(COrvelDeserializer* reader, video::IVideoDriver* driver);

    // Writes material as a record (without the chunk header); textures by name.
    static void write(COrvelSerializer* writer, const video::SMaterial& material);
};

} // namespace scene
} // namespace krx
