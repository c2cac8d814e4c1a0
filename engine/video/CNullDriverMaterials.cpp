// CNullDriver: materials as attribute sets, and the shader services a driver without shaders
// offers (each logs and fails).
#include <string>

#include "CAttributes.h"
#include "CNullDriver.h"
#include "IReadFile.h"
#include "krxLog.h"

namespace krx {
namespace video {

namespace {

// name followed by the layer number 1..4.
core::stringc layerName(const c8* name, u32 layer) {
    // Layers are indexed from 0 in code and from 1 in attribute names, so layerName("Texture", 0)
    // gives "Texture1" and index 3 gives "Texture4". Writing and reading of materials both build
    // their names here, so a change to the scheme affects both sides and also sets that were
    // stored earlier.
    core::stringc result(name);
    result += static_cast<u32>(layer + 1);
    return result;
}

// The whole of file as zero-terminated text; false when it cannot be read.
bool readWholeFile(io::IReadFile* file, std::string& text) {
    // Shader programs are small texts; anything larger is not one.
    constexpr long MAX_PROGRAM_BYTES = 16L << 20;
    const long size = file->getSize();
    // A negative size is the failure case. The upper bound is 16 * 1048576 = 16777216 bytes, and a
    // file of exactly that size still passes. The bound also keeps the later casts to size_t and
    // u32 lossless.
    if (size < 0 || size > MAX_PROGRAM_BYTES) {
        os::log("Shader program file too large or unreadable", file->getFileName(), ELL_ERROR);
        return false;
    }
    text.assign(static_cast<size_t>(size), '\0');
    // The caller may hand over a file that was already partly read, so reading starts again at the
    // beginning.
    file->seek(0);
    // An empty file skips the read and succeeds with empty text, which the callers pass on as ""
    // and not as a null program.
    const s32 read = size ? file->read(&text[0], static_cast<u32>(size)) : 0;
    if (read < 0)
        return false;
    // A short read cuts the text to what arrived: with a size of 100 and 80 bytes read, the text
    // has 80 characters and no trail of zero bytes.
    text.resize(static_cast<size_t>(read));
    return true;
}

} // namespace

// Writes the material under fixed names that materialFromAttributes reads back, so a name changed
// in one of the two must be changed in the other. Per-layer values get numbered names from
// layerName. Nothing here releases the set, so the reference created by new passes to the caller.
io::IAttributes* CNullDriver::materialToAttributes(const SMaterial& material) {
    io::CAttributes* attr = new io::CAttributes(this);
    attr->addEnum("Type", material.MaterialType, sBuiltInMaterialTypeNames);
    attr->addColor("Ambient", material.AmbientColor);
    attr->addColor("Diffuse", material.DiffuseColor);
    attr->addColor("Emissive", material.EmissiveColor);
    attr->addColor("Specular", material.SpecularColor);
    attr->addFloat("Shininess", material.Shininess);
    attr->addFloat("Param1", material.MaterialTypeParam);
    attr->addFloat("Param2", material.MaterialTypeParam2);
    // The temporary string from layerName lives until the end of the full call expression, so its
    // charData() is valid during the add call but must not be kept in a variable beyond it.
    for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
        attr->addTexture(layerName("Texture", i).charData(), material.TextureLayer[i].Texture);
    attr->addBool("Wireframe", material.Wireframe);
    attr->addBool("GouraudShading", material.GouraudShading);
    attr->addBool("Lighting", material.Lighting);
    attr->addBool("ZWriteEnable", material.ZWriteEnable);
    attr->addInt("ZBuffer", material.ZBuffer);
    attr->addBool("BackfaceCulling", material.BackfaceCulling);
    attr->addBool("FrontfaceCulling", material.FrontfaceCulling);
    attr->addBool("FogEnable", material.FogEnable);
    attr->addBool("NormalizeNormals", material.NormalizeNormals);
    for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
        attr->addBool(layerName("BilinearFilter", i).charData(), material.TextureLayer[i].BilinearFilter);
    for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
        attr->addBool(layerName("TrilinearFilter", i).charData(), material.TextureLayer[i].TrilinearFilter);
    for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
        attr->addBool(layerName("AnisotropicFilter", i).charData(), material.TextureLayer[i].AnisotropicFilter);
    // The wrap mode is stored as a literal from aTextureClampNames, the same table the reading
    // side uses to turn the literal back into an index.
    for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
        attr->addEnum(layerName("TextureWrap", i).charData(), material.TextureLayer[i].TextureWrap, aTextureClampNames);
    return attr;
}

// Overwrites the material field by field from the set. The assignments are unconditional, so an
// attribute that is absent does not preserve what the material held before; to change a single
// value, start from a full set such as the one materialToAttributes builds. A null set leaves the
// material untouched.
void CNullDriver::materialFromAttributes(SMaterial& material, io::IAttributes* attr) {
    if (!attr)
        return;
    // This is the fallback: a type name that matches no registered renderer leaves the material
    // solid.
    material.MaterialType = EMT_SOLID;
    const core::stringc type = attr->getAsEnumeration("Type");
    // The material type is the index of the renderer in MaterialRenderers, so the name is looked
    // up there and not in the built-in name table. This also finds renderers registered beyond the
    // built-in ones. If two share a name, the one with the lower index wins.
    for (u32 i = 0; i < MaterialRenderers.size(); ++i) {
        if (MaterialRenderers[i].Name == type) {
            material.MaterialType = static_cast<s32>(i);
            break;
        }
    }
    material.AmbientColor = attr->getAsColor("Ambient");
    material.DiffuseColor = attr->getAsColor("Diffuse");
    material.EmissiveColor = attr->getAsColor("Emissive");
    material.SpecularColor = attr->getAsColor("Specular");
    material.Shininess = attr->getAsFloat("Shininess");
    material.MaterialTypeParam = attr->getAsFloat("Param1");
    material.MaterialTypeParam2 = attr->getAsFloat("Param2");
    for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
        material.TextureLayer[i].Texture = attr->getAsTexture(layerName("Texture", i).charData());
    material.Wireframe = attr->getAsBool("Wireframe");
    material.GouraudShading = attr->getAsBool("GouraudShading");
    material.Lighting = attr->getAsBool("Lighting");
    material.ZWriteEnable = attr->getAsBool("ZWriteEnable");
    // ZBuffer is written as an int but held in a byte, so only the low 8 bits of the attribute
    // survive: 256 would become 0.
    material.ZBuffer = static_cast<u8>(attr->getAsInt("ZBuffer"));
    material.BackfaceCulling = attr->getAsBool("BackfaceCulling");
    material.FrontfaceCulling = attr->getAsBool("FrontfaceCulling");
    material.FogEnable = attr->getAsBool("FogEnable");
    material.NormalizeNormals = attr->getAsBool("NormalizeNormals");

    // A filter given without a layer number applies to every layer.
    struct SFilter {
        const c8* name;
        // A pointer to member lets one loop serve the three filter flags; in "layer.*filter.field"
        // the member access filter.field binds first, then .* applies it to the layer.
        bool SMaterialLayer::*field;
    };
    const SFilter filters[] = {{"BilinearFilter", &SMaterialLayer::BilinearFilter},
                               {"TrilinearFilter", &SMaterialLayer::TrilinearFilter},
                               {"AnisotropicFilter", &SMaterialLayer::AnisotropicFilter}};
    for (const SFilter& filter : filters) {
        // The unnumbered name takes precedence: when "BilinearFilter" exists, "BilinearFilter1" to
        // "BilinearFilter4" are not read at all. Sets from materialToAttributes carry just the
        // numbered names, so they take the other branch and keep separate values per layer.
        if (attr->existsAttribute(filter.name)) {
            const bool value = attr->getAsBool(filter.name);
            for (SMaterialLayer& layer : material.TextureLayer)
                layer.*filter.field = value;
        } else {
            for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
                material.TextureLayer[i].*filter.field = attr->getAsBool(layerName(filter.name, i).charData());
        }
    }
    for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i) {
        const s32 wrap = attr->getAsEnumeration(layerName("TextureWrap", i).charData(), aTextureClampNames);
        // A negative index stands for no usable wrap literal, and the layer then falls back to
        // repeating.
        material.TextureLayer[i].TextureWrap = wrap < 0 ? ETC_REPEAT : wrap;
    }
}

// ---- Shader services ----

s32 CNullDriver::addHighLevelShaderMaterial(const c8*, const c8*, E_VERTEX_SHADER_TYPE, const c8*, const c8*,
                                            E_PIXEL_SHADER_TYPE, IShaderConstantSetCallBack*, E_MATERIAL_TYPE, s32) {
    // Arguments are ignored, so the callback is neither called nor kept. The overloads that load
    // from files end here once their programs are read, unless a subclass supplies its own
    // version.
    os::log("High level shader materials not available (yet) in this driver, sorry", ELL_INFORMATION);
    return -1;
}

s32 CNullDriver::addShaderMaterial(const c8*, const c8*, IShaderConstantSetCallBack*, E_MATERIAL_TYPE, s32) {
    os::log("Shader materials not implemented yet in this driver, sorry.", ELL_INFORMATION);
    // The result is otherwise a material type number, an index from 0 upwards, so -1 cannot be
    // mistaken for one.
    return -1;
}

// Reads the given programs into memory and forwards them as text. The files stay owned by the
// caller. A null file means that the stage is not used, while a file that cannot be read aborts
// the whole call with -1.
s32 CNullDriver::addHighLevelShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram,
                                                     const c8* vertexShaderEntryPointName,
                                                     E_VERTEX_SHADER_TYPE vsCompileTarget,
                                                     io::IReadFile* pixelShaderProgram,
                                                     const c8* pixelShaderEntryPointName,
                                                     E_PIXEL_SHADER_TYPE psCompileTarget,
                                                     IShaderConstantSetCallBack* callback,
                                                     E_MATERIAL_TYPE baseMaterial, s32 userData) {
    std::string vs, ps;
    if (vertexShaderProgram && !readWholeFile(vertexShaderProgram, vs))
        return -1;
    if (pixelShaderProgram && !readWholeFile(pixelShaderProgram, ps))
        return -1;
    // Null is passed for an absent stage so that it stays distinct from an empty program. The text
    // pointers belong to the local strings and die on return, so the receiving method must copy
    // whatever it wants to keep.
    return addHighLevelShaderMaterial(vertexShaderProgram ? vs.c_str() : nullptr, vertexShaderEntryPointName,
                                      vsCompileTarget, pixelShaderProgram ? ps.c_str() : nullptr,
                                      pixelShaderEntryPointName, psCompileTarget, callback, baseMaterial, userData);
}

// Opens the named files and hands them to the overload above, which takes file objects. A null
// name leaves its file pointer null, and that overload reads this as a stage not in use.
s32 CNullDriver::addHighLevelShaderMaterialFromFiles(const c8* vertexShaderProgramFileName,
                                                     const c8* vertexShaderEntryPointName,
                                                     E_VERTEX_SHADER_TYPE vsCompileTarget,
                                                     const c8* pixelShaderProgramFileName,
                                                     const c8* pixelShaderEntryPointName,
                                                     E_PIXEL_SHADER_TYPE psCompileTarget,
                                                     IShaderConstantSetCallBack* callback,
                                                     E_MATERIAL_TYPE baseMaterial, s32 userData) {
    RefPtr<io::IReadFile> vs, ps;
    if (vertexShaderProgramFileName) {
        // The open call returns a new reference, which resetAdopt takes over without adding
        // another; the file is then released on every return path. Without a file system the file
        // is opened directly by name.
        vs.resetAdopt(FileSystem ? FileSystem->openFileForReading(vertexShaderProgramFileName)
                                 : io::createReadFile(vertexShaderProgramFileName));
        // A name that was given but cannot be opened is an error, not an absent stage. Returning
        // here means the pixel shader file is not even tried.
        if (!vs) {
            os::log("Could not open vertex shader program file", vertexShaderProgramFileName, ELL_WARNING);
            return -1;
        }
    }
    if (pixelShaderProgramFileName) {
        ps.resetAdopt(FileSystem ? FileSystem->openFileForReading(pixelShaderProgramFileName)
                                 : io::createReadFile(pixelShaderProgramFileName));
        if (!ps) {
            os::log("Could not open pixel shader program file", pixelShaderProgramFileName, ELL_WARNING);
            return -1;
        }
    }
    // The arguments are file pointers, so this selects the file overload and does not recurse.
    // Both files stay open until it returns.
    return addHighLevelShaderMaterialFromFiles(vs.get(), vertexShaderEntryPointName, vsCompileTarget, ps.get(),
                                               pixelShaderEntryPointName, psCompileTarget, callback, baseMaterial,
                                               userData);
}

// Same loading rules as the high level variant, but without entry points and compile targets: null
// skips a stage, a failed read returns -1.
s32 CNullDriver::addShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram, io::IReadFile* pixelShaderProgram,
                                            IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial,
                                            s32 userData) {
    std::string vs, ps;
    if (vertexShaderProgram && !readWholeFile(vertexShaderProgram, vs))
        return -1;
    if (pixelShaderProgram && !readWholeFile(pixelShaderProgram, ps))
        return -1;
    // Both strings must outlive this call, since only their character pointers are passed.
    return addShaderMaterial(vertexShaderProgram ? vs.c_str() : nullptr, pixelShaderProgram ? ps.c_str() : nullptr,
                             callback, baseMaterial, userData);
}

s32 CNullDriver::addShaderMaterialFromFiles(const c8* vertexShaderProgramFileName,
                                            const c8* pixelShaderProgramFileName,
                                            IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial,
                                            s32 userData) {
    RefPtr<io::IReadFile> vs, ps;
    if (vertexShaderProgramFileName) {
        // As in the high level variant, the RefPtr adopts the freshly opened file and closes the
        // reference on return.
        vs.resetAdopt(FileSystem ? FileSystem->openFileForReading(vertexShaderProgramFileName)
                                 : io::createReadFile(vertexShaderProgramFileName));
        if (!vs) {
            os::log("Could not open vertex shader program file", vertexShaderProgramFileName, ELL_WARNING);
            return -1;
        }
    }
    if (pixelShaderProgramFileName) {
        ps.resetAdopt(FileSystem ? FileSystem->openFileForReading(pixelShaderProgramFileName)
                                 : io::createReadFile(pixelShaderProgramFileName));
        if (!ps) {
            os::log("Could not open pixel shader program file", pixelShaderProgramFileName, ELL_WARNING);
            return -1;
        }
    }
    return addShaderMaterialFromFiles(vs.get(), ps.get(), callback, baseMaterial, userData);
}

} // namespace video
} // namespace krx
