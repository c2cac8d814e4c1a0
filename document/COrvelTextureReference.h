// COrvelTextureReference: names in a document that refer to textures and meshes. Reading
// resolves a relative name against the document's folder and finds the texture in the video
// driver (loading it by name when the driver has none) or the mesh in the mesh cache. Writing
// stores a texture's name, made relative to the document and recorded for embedding.
#pragma once

#include "krxString.h"

namespace krx {
namespace video {
class ITexture;
class IVideoDriver;
} // namespace video
namespace scene {

class COrvelDeserializer;
class COrvelSerializer;
class IAnimatedMesh;
class IMeshCache;

class COrvelTextureReference {
public:
    // Reads a string and resolves it against the document's file name (resolveName).
    static core::stringc readResolvedName(COrvelDeserializer* reader);

    // Reads a texture reference: null for an empty name or without a driver; otherwise the
    // driver's texture of that name, loaded by name when it has none (null when that fails).
    static video::ITexture* readTexture(COrvelDeserializer* reader, video::IVideoDriver* driver);

    // Reads a resolved name and looks it up in the mesh cache; never loads. Null when absent.
    static IAnimatedMesh* readMesh(COrvelDeserializer* reader, IMeshCache* meshCache);

    // Writes the texture's name (the empty string for null). A replacement name given to the
    // writer is used instead of the texture's own. Unless the writer keeps names, a light map
    // name ("#internal_lightmap...") is kept and any other name is made relative to the
    // document's folder; either is recorded for embedding with the texture's own name as the
    // path its bytes come from.
    static void write(COrvelSerializer* writer, const video::ITexture* texture);

    // A name as the document refers to it: names that are empty, begin with "#" (two or more
    // characters) or have ':' as their second character (three or more) are used as they are;
    // other names are prefixed with the folder part of documentFileName (backslashes read as
    // slashes, everything up to and including the last slash).
    static core::stringc resolveName(const core::stringc& name, const c8* documentFileName);

    // name made relative to the folder of documentFileName, by the text of the paths alone:
    // backslashes become slashes, a name inside the folder loses the folder part, a name in a
    // sibling branch of the same root gets "../" steps, a leading "./" is removed. Names that
    // share no root with the document are returned unchanged (with slashes).
    static core::stringc makeRelativeName(const core::stringc& name, const c8* documentFileName);
};

} // namespace scene
} // namespace krx
