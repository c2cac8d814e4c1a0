// SMaterial: the render state of one mesh buffer or draw call (material type, colours,
// texture layers and switches), with the material types and material flags.
#pragma once

#include "SColor.h"
#include "SMaterialLayer.h"

namespace krx {
namespace video {

// Index of a material renderer; the built-in renderers occupy 0..23, added ones follow.
enum E_MATERIAL_TYPE : s32 {
    EMT_SOLID = 0,
    EMT_SOLID_2_LAYER,
    EMT_LIGHTMAP,
    EMT_LIGHTMAP_ADD,
    EMT_LIGHTMAP_M2,
    EMT_LIGHTMAP_M4,
    EMT_LIGHTMAP_LIGHTING,
    EMT_LIGHTMAP_LIGHTING_M2,
    EMT_LIGHTMAP_LIGHTING_M4,
    EMT_DETAIL_MAP,
    EMT_SPHERE_MAP,
    EMT_REFLECTION_2_LAYER,
    EMT_TRANSPARENT_ADD_COLOR,
    EMT_TRANSPARENT_ALPHA_CHANNEL,
    EMT_TRANSPARENT_ALPHA_CHANNEL_REF,
    EMT_TRANSPARENT_VERTEX_ALPHA,
    EMT_TRANSPARENT_REFLECTION_2_LAYER,
    EMT_NORMAL_MAP_SOLID,
    EMT_NORMAL_MAP_TRANSPARENT_ADD_COLOR,
    EMT_NORMAL_MAP_TRANSPARENT_VERTEX_ALPHA,
    EMT_PARALLAX_MAP_SOLID,
    EMT_PARALLAX_MAP_TRANSPARENT_ADD_COLOR,
    EMT_PARALLAX_MAP_TRANSPARENT_VERTEX_ALPHA,
    EMT_ONETEXTURE_BLEND,
    EMT_BUILT_IN_COUNT  // 24: the first index of added renderers
};

// Names of the built-in material renderers, in index order, null terminated; they are also
// the literals of the "Type" material attribute.
inline const c8* const sBuiltInMaterialTypeNames[] = {
    "solid", "solid_2layer", "lightmap", "lightmap_add", "lightmap_m2", "lightmap_m4", "lightmap_light",
    "lightmap_light_m2", "lightmap_light_m4", "detail_map", "sphere_map", "reflection_2layer", "trans_add",
    "trans_alphach", "trans_alphach_ref", "trans_vertex_alpha", "trans_reflection_2layer", "normalmap_solid",
    "normalmap_trans_add", "normalmap_trans_vertexalpha", "parallaxmap_solid", "parallaxmap_trans_add",
    "parallaxmap_trans_vertexalpha", "onetexture_blend", nullptr};

// Switches that SMaterial::setFlag (and the meshes' and nodes' setMaterialFlag) change.
enum E_MATERIAL_FLAG : s32 {
    EMF_WIREFRAME = 0,
    EMF_POINTCLOUD = 1,
    EMF_GOURAUD_SHADING = 2,
    EMF_LIGHTING = 3,
    EMF_ZBUFFER = 4,
    EMF_ZWRITE_ENABLE = 5,
    EMF_BACK_FACE_CULLING = 6,
    EMF_FRONT_FACE_CULLING = 7,
    EMF_BILINEAR_FILTER = 8,
    EMF_TRILINEAR_FILTER = 9,
    EMF_ANISOTROPIC_FILTER = 10,
    EMF_FOG_ENABLE = 11,
    EMF_NORMALIZE_NORMALS = 12,
    EMF_TEXTURE_WRAP = 13
};

// Number of texture layers of a material.
constexpr u32 MATERIAL_MAX_TEXTURES = 4;

class SMaterial {
public:
    SMaterial() = default;

    // The texture of layer i (null beyond the last layer).
    ITexture* getTexture(u32 i) const { return i < MATERIAL_MAX_TEXTURES ? TextureLayer[i].Texture : nullptr; }
    // Sets the texture of layer i (ignored beyond the last layer); the texture is not grabbed.
    void setTexture(u32 i, ITexture* texture) {
        if (i < MATERIAL_MAX_TEXTURES)
            TextureLayer[i].Texture = texture;
    }

    // The texture matrix of layer i, allocated on first use (layer 0 beyond the last layer).
    core::matrix4& getTextureMatrix(u32 i) { return TextureLayer[i < MATERIAL_MAX_TEXTURES ? i : 0].getTextureMatrix(); }
    const core::matrix4& getTextureMatrix(u32 i) const {
        return TextureLayer[i < MATERIAL_MAX_TEXTURES ? i : 0].getTextureMatrix();
    }
    void setTextureMatrix(u32 i, const core::matrix4& matrix) {
        if (i < MATERIAL_MAX_TEXTURES)
            TextureLayer[i].setTextureMatrix(matrix);
    }

    // Changes the field the flag names (the filters and the wrap mode on all layers);
    // an unknown flag changes nothing.
    void setFlag(E_MATERIAL_FLAG flag, bool value) {
        switch (flag) {
        case EMF_WIREFRAME: Wireframe = value; break;
        case EMF_POINTCLOUD: PointCloud = value; break;
        case EMF_GOURAUD_SHADING: GouraudShading = value; break;
        case EMF_LIGHTING: Lighting = value; break;
        case EMF_ZBUFFER: ZBuffer = value ? 1 : 0; break;
        case EMF_ZWRITE_ENABLE: ZWriteEnable = value; break;
        case EMF_BACK_FACE_CULLING: BackfaceCulling = value; break;
        case EMF_FRONT_FACE_CULLING: FrontfaceCulling = value; break;
        case EMF_BILINEAR_FILTER:
            for (SMaterialLayer& layer : TextureLayer)
                layer.BilinearFilter = value;
            break;
        case EMF_TRILINEAR_FILTER:
            for (SMaterialLayer& layer : TextureLayer)
                layer.TrilinearFilter = value;
            break;
        case EMF_ANISOTROPIC_FILTER:
            for (SMaterialLayer& layer : TextureLayer)
                layer.AnisotropicFilter = value;
            break;
        case EMF_FOG_ENABLE: FogEnable = value; break;
        case EMF_NORMALIZE_NORMALS: NormalizeNormals = value; break;
        case EMF_TEXTURE_WRAP:
            for (SMaterialLayer& layer : TextureLayer)
                layer.TextureWrap = value ? ETC_CLAMP : ETC_REPEAT;
            break;
        default: break;
        }
    }

    // The state of a flag (the filters and the wrap mode as in layer 0); false for unknown flags.
    bool getFlag(E_MATERIAL_FLAG flag) const {
        switch (flag) {
        case EMF_WIREFRAME: return Wireframe;
        case EMF_POINTCLOUD: return PointCloud;
        case EMF_GOURAUD_SHADING: return GouraudShading;
        case EMF_LIGHTING: return Lighting;
        case EMF_ZBUFFER: return ZBuffer != 0;
        case EMF_ZWRITE_ENABLE: return ZWriteEnable;
        case EMF_BACK_FACE_CULLING: return BackfaceCulling;
        case EMF_FRONT_FACE_CULLING: return FrontfaceCulling;
        case EMF_BILINEAR_FILTER: return TextureLayer[0].BilinearFilter;
        case EMF_TRILINEAR_FILTER: return TextureLayer[0].TrilinearFilter;
        case EMF_ANISOTROPIC_FILTER: return TextureLayer[0].AnisotropicFilter;
        case EMF_FOG_ENABLE: return FogEnable;
        case EMF_NORMALIZE_NORMALS: return NormalizeNormals;
        case EMF_TEXTURE_WRAP: return TextureLayer[0].TextureWrap != ETC_REPEAT;
        default: return false;
        }
    }

    // True when any field differs (layers compared as SMaterialLayer does).
    bool operator!=(const SMaterial& b) const {
        if (MaterialType != b.MaterialType || AmbientColor != b.AmbientColor || DiffuseColor != b.DiffuseColor ||
            EmissiveColor != b.EmissiveColor || SpecularColor != b.SpecularColor || Shininess != b.Shininess ||
            MaterialTypeParam != b.MaterialTypeParam || MaterialTypeParam2 != b.MaterialTypeParam2 ||
            Thickness != b.Thickness || Wireframe != b.Wireframe || PointCloud != b.PointCloud ||
            GouraudShading != b.GouraudShading || Lighting != b.Lighting || ZWriteEnable != b.ZWriteEnable ||
            BackfaceCulling != b.BackfaceCulling || FrontfaceCulling != b.FrontfaceCulling ||
            FogEnable != b.FogEnable || NormalizeNormals != b.NormalizeNormals || ZBuffer != b.ZBuffer)
            return true;
        for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
            if (TextureLayer[i] != b.TextureLayer[i])
                return true;
        return false;
    }
    bool operator==(const SMaterial& b) const { return !(b != *this); }

    s32 MaterialType = EMT_SOLID;
    SColor AmbientColor = SColor(0xFFFFFFFF);
    SColor DiffuseColor = SColor(0xFFFFFFFF);
    SColor EmissiveColor = SColor(0x00000000);
    SColor SpecularColor = SColor(0xFFFFFFFF);
    f32 Shininess = 0.f;
    f32 MaterialTypeParam = 0.f;
    f32 MaterialTypeParam2 = 0.f;
    // Line width and point size.
    f32 Thickness = 1.f;
    SMaterialLayer TextureLayer[MATERIAL_MAX_TEXTURES];
    bool Wireframe = false;
    bool PointCloud = false;
    bool GouraudShading = true;
    bool Lighting = true;
    bool ZWriteEnable = true;
    bool BackfaceCulling = true;
    bool FrontfaceCulling = false;
    bool FogEnable = false;
    bool NormalizeNormals = false;
    // Depth comparison; 0 switches the depth test off.
    u8 ZBuffer = 1;
};

} // namespace video
} // namespace krx
