// IGPUProgrammingServices: adds shader-based material renderers from program texts or files.
// Each add returns the new material type, or -1 when the driver cannot make it.
#pragma once

#include "SMaterial.h"

namespace krx {
namespace io {
// A forward declaration is enough because the interface only passes IReadFile by pointer; code
// that opens or reads such a file needs the full definition.
class IReadFile;
}
namespace video {

// Used only as a pointer that defaults to null, so a material can be added without a callback and
// this header needs no definition of it.
class IShaderConstantSetCallBack;

// Only the first value is written out and the rest count up from it, so EVST_VS_3_0 is 3.
// Inserting an entry in the middle would renumber those after it and shift any table indexed by
// these values.
enum E_VERTEX_SHADER_TYPE : s32 {
    EVST_VS_1_1 = 0,
    EVST_VS_2_0,
    EVST_VS_2_a,
    EVST_VS_3_0
};

// Numbered separately from the vertex targets: EPST_PS_2_0 is 4 while EVST_VS_2_0 is 1, and
// EPST_PS_3_0 is 7 while EVST_VS_3_0 is 3. A number must therefore not be carried over from one
// enumeration to the other by a cast.
enum E_PIXEL_SHADER_TYPE : s32 {
    EPST_PS_1_1 = 0,
    EPST_PS_1_2,
    EPST_PS_1_3,
    EPST_PS_1_4,
    EPST_PS_2_0,
    EPST_PS_2_a,
    EPST_PS_2_b,
    EPST_PS_3_0
};

// The two addShaderMaterialFromFiles overloads differ only in their first two parameters, so a
// call with nullptr for both is ambiguous; at least one must be a typed pointer. Default arguments
// are taken from the static type of the object, so an override should repeat the same defaults. To
// choose baseMaterial or userData a caller must also pass callback, if only as nullptr.
class IGPUProgrammingServices {
public:
    // Virtual so that deleting an implementation through this interface runs its own destructor.
    // This class does not derive from IReferenceCounted, so it offers no grab or drop by itself.
    virtual ~IGPUProgrammingServices() = default;

    // High-level (shading-language) programs given as text.
    virtual s32 addHighLevelShaderMaterial(const c8* vertexShaderProgram, const c8* vertexShaderEntryPointName,
                                           E_VERTEX_SHADER_TYPE vsCompileTarget, const c8* pixelShaderProgram,
                                           const c8* pixelShaderEntryPointName, E_PIXEL_SHADER_TYPE psCompileTarget,
                                           IShaderConstantSetCallBack* callback = nullptr,
                                           E_MATERIAL_TYPE baseMaterial = EMT_SOLID, s32 userData = 0) = 0;
    // The same, programs read from named files.
    virtual s32 addHighLevelShaderMaterialFromFiles(const c8* vertexShaderProgramFileName,
                                                    const c8* vertexShaderEntryPointName,
                                                    E_VERTEX_SHADER_TYPE vsCompileTarget,
                                                    const c8* pixelShaderProgramFileName,
                                                    const c8* pixelShaderEntryPointName,
                                                    E_PIXEL_SHADER_TYPE psCompileTarget,
                                                    IShaderConstantSetCallBack* callback = nullptr,
                                                    E_MATERIAL_TYPE baseMaterial = EMT_SOLID, s32 userData = 0) = 0;
    // The same, programs read from open files.
    virtual s32 addHighLevelShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram,
                                                    const c8* vertexShaderEntryPointName,
                                                    E_VERTEX_SHADER_TYPE vsCompileTarget,
                                                    io::IReadFile* pixelShaderProgram,
                                                    const c8* pixelShaderEntryPointName,
                                                    E_PIXEL_SHADER_TYPE psCompileTarget,
                                                    IShaderConstantSetCallBack* callback = nullptr,
                                                    E_MATERIAL_TYPE baseMaterial = EMT_SOLID, s32 userData = 0) = 0;

    // Low-level (assembly) programs given as text.
    virtual s32 addShaderMaterial(const c8* vertexShaderProgram = nullptr, const c8* pixelShaderProgram = nullptr,
                                  IShaderConstantSetCallBack* callback = nullptr,
                                  E_MATERIAL_TYPE baseMaterial = EMT_SOLID, s32 userData = 0) = 0;
    // The same, programs read from open files.
    virtual s32 addShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram, io::IReadFile* pixelShaderProgram,
                                           IShaderConstantSetCallBack* callback = nullptr,
                                           E_MATERIAL_TYPE baseMaterial = EMT_SOLID, s32 userData = 0) = 0;
    // The same, programs read from named files.
    virtual s32 addShaderMaterialFromFiles(const c8* vertexShaderProgramFileName,
                                           const c8* pixelShaderProgramFileName,
                                           IShaderConstantSetCallBack* callback = nullptr,
                                           E_MATERIAL_TYPE baseMaterial = EMT_SOLID, s32 userData = 0) = 0;
};

} // namespace video
} // namespace krx
