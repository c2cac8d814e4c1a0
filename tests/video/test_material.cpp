// Materials: defaults, flags, comparisons and texture matrices; vertex sizes.
#include <gtest/gtest.h>

#include "S3DVertex.h"
#include "SMaterial.h"

using namespace krx;
using namespace krx::video;

TEST(Material, DefaultsAndBuiltInNames) {
    const SMaterial m;
    EXPECT_EQ(m.MaterialType, EMT_SOLID);
    EXPECT_EQ(m.AmbientColor.color, 0xFFFFFFFFu);
    EXPECT_EQ(m.EmissiveColor.color, 0u);
    EXPECT_EQ(m.Thickness, 1.f);
    EXPECT_TRUE(m.GouraudShading && m.Lighting && m.ZWriteEnable && m.BackfaceCulling);
    EXPECT_FALSE(m.Wireframe || m.PointCloud || m.FrontfaceCulling || m.FogEnable || m.NormalizeNormals);
    EXPECT_EQ(m.ZBuffer, 1);
    // A layer without a matrix reports none, which is a different state from holding an identity
    // matrix.
    for (const SMaterialLayer& layer : m.TextureLayer) {
        EXPECT_EQ(layer.Texture, nullptr);
        EXPECT_TRUE(layer.BilinearFilter);
        EXPECT_FALSE(layer.TrilinearFilter || layer.AnisotropicFilter || layer.hasTextureMatrix());
        EXPECT_EQ(layer.TextureWrap, ETC_REPEAT);
    }
    EXPECT_STREQ(sBuiltInMaterialTypeNames[EMT_TRANSPARENT_ADD_COLOR], "trans_add");
    EXPECT_STREQ(sBuiltInMaterialTypeNames[EMT_ONETEXTURE_BLEND], "onetexture_blend");
    // The name table has one entry more than there are built-in types, a null that lets a search
    // stop without knowing the count.
    EXPECT_EQ(sBuiltInMaterialTypeNames[EMT_BUILT_IN_COUNT], nullptr);
    EXPECT_STREQ(aTextureClampNames[ETC_MIRROR], "texture_clamp_mirror");
}

TEST(Material, SetFlagChangesTheNamedField) {
    struct Case {
        E_MATERIAL_FLAG flag;
        // A pointer to member lets one loop pair each flag with the field it must change.
        bool SMaterial::*field;
    };
    const Case cases[] = {
        {EMF_WIREFRAME, &SMaterial::Wireframe},
        {EMF_POINTCLOUD, &SMaterial::PointCloud},
        {EMF_GOURAUD_SHADING, &SMaterial::GouraudShading},
        {EMF_LIGHTING, &SMaterial::Lighting},
        {EMF_ZWRITE_ENABLE, &SMaterial::ZWriteEnable},
        {EMF_BACK_FACE_CULLING, &SMaterial::BackfaceCulling},
        {EMF_FRONT_FACE_CULLING, &SMaterial::FrontfaceCulling},
        {EMF_FOG_ENABLE, &SMaterial::FogEnable},
        {EMF_NORMALIZE_NORMALS, &SMaterial::NormalizeNormals},
    };
    for (const Case& c : cases) {
        // Both values are needed because the defaults differ: Lighting starts true, so setting it
        // to true alone would prove nothing.
        for (const bool value : {true, false}) {
            SMaterial m;
            SMaterial expected;
            m.setFlag(c.flag, value);
            // Writing the field directly and then comparing whole materials also catches a flag
            // that changes some other compared field.
            expected.*c.field = value;
            EXPECT_TRUE(m == expected) << "flag " << c.flag;
            EXPECT_EQ(m.getFlag(c.flag), value) << "flag " << c.flag;
        }
    }
}

TEST(Material, LayerFlagsReachAllFourLayers) {
    SMaterial m;
    // Each value here is the opposite of the default, so a layer that setFlag missed would fail
    // the loop below.
    m.setFlag(EMF_BILINEAR_FILTER, false);
    m.setFlag(EMF_TRILINEAR_FILTER, true);
    m.setFlag(EMF_ANISOTROPIC_FILTER, true);
    // The flag can express only two wrap modes, clamp for true and repeat for false. Others, such
    // as mirror, have to be set on the layer itself.
    m.setFlag(EMF_TEXTURE_WRAP, true);
    for (const SMaterialLayer& layer : m.TextureLayer) {
        EXPECT_FALSE(layer.BilinearFilter);
        EXPECT_TRUE(layer.TrilinearFilter);
        EXPECT_TRUE(layer.AnisotropicFilter);
        EXPECT_EQ(layer.TextureWrap, ETC_CLAMP);
    }
    m.setFlag(EMF_TEXTURE_WRAP, false);
    EXPECT_EQ(m.TextureLayer[3].TextureWrap, ETC_REPEAT);

    // ZBuffer is a number, and the flag reaches only 0 and 1; other values need a direct
    // assignment.
    m.setFlag(EMF_ZBUFFER, false);
    EXPECT_EQ(m.ZBuffer, 0);
    m.setFlag(EMF_ZBUFFER, true);
    EXPECT_EQ(m.ZBuffer, 1);

    const SMaterial before = m;
    // Neither number belongs to a flag, and such a call must leave the material as it was.
    m.setFlag(static_cast<E_MATERIAL_FLAG>(14), true);
    m.setFlag(static_cast<E_MATERIAL_FLAG>(-1), true);
    EXPECT_TRUE(m == before);
}

TEST(Material, ComparisonCoversEveryField) {
    // Each entry moves one field away from its default. The texture pointer is merely a non-null
    // address: it is compared but must never be dereferenced. Changes to layers 1, 2 and 3 show
    // that the comparison goes past the first layer.
    std::vector<void (*)(SMaterial&)> changes = {
        [](SMaterial& m) { m.MaterialType = 3; },
        [](SMaterial& m) { m.DiffuseColor = SColor(0xFF00FF00); },
        [](SMaterial& m) { m.Shininess = 2.f; },
        [](SMaterial& m) { m.MaterialTypeParam2 = 0.5f; },
        [](SMaterial& m) { m.Thickness = 3.f; },
        [](SMaterial& m) { m.ZBuffer = 2; },
        [](SMaterial& m) { m.TextureLayer[2].Texture = reinterpret_cast<ITexture*>(&m); },
        [](SMaterial& m) { m.TextureLayer[1].TextureWrap = ETC_MIRROR; },
        [](SMaterial& m) { m.TextureLayer[3].AnisotropicFilter = true; },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        // A fresh pair for each change keeps an earlier difference from hiding a field that is not
        // compared.
        SMaterial a, b;
        changes[i](b);
        EXPECT_TRUE(a != b) << i;
        EXPECT_FALSE(a == b) << i;
    }
}

TEST(Material, TextureMatricesCompareOnlyWhenBothPresent) {
    SMaterial a, b;
    core::matrix4 scaled;
    scaled[0] = 2.f;
    a.setTextureMatrix(0, scaled);
    EXPECT_TRUE(a == b);  // b has no matrix: not compared
    // The call is made for its side effect: on a non-const material it creates an identity matrix
    // when the layer has none. As a missing matrix matches anything, equality is not transitive: a
    // material without one equals both a scaled and an identity one, though those two differ.
    b.getTextureMatrix(0);
    EXPECT_TRUE(a != b);  // identity vs scaled
    b.setTextureMatrix(0, scaled);
    EXPECT_TRUE(a == b);

    // Copies are deep.
    SMaterial c = a;
    c.getTextureMatrix(0)[0] = 5.f;
    EXPECT_EQ(a.getTextureMatrix(0)[0], 2.f);
    c = SMaterial();
    EXPECT_FALSE(c.TextureLayer[0].hasTextureMatrix());
    // The const reference selects the const overload; calling through c would create a matrix in
    // the layer.
    const SMaterial& constC = c;
    EXPECT_TRUE(constC.getTextureMatrix(0).isIdentityMatrix());
}

TEST(Material, TextureAccessOutOfRangeIsIgnored) {
    SMaterial m;
    // The layers are numbered 0 to 3, so 4 is the first index past the end. The address is
    // non-null so that a stray store could be noticed.
    m.setTexture(4, reinterpret_cast<ITexture*>(&m));
    EXPECT_EQ(m.getTexture(4), nullptr);
    EXPECT_TRUE(m == SMaterial());
}

TEST(Vertex, SizesAndPitches) {
    // These are the byte steps from one vertex to the next in a raw buffer, so adding or
    // reordering fields with padding breaks code that relies on them. An unknown type gives 0,
    // which a caller must not divide by.
    EXPECT_EQ(getVertexPitchFromType(EVT_STANDARD), 36u);
    EXPECT_EQ(getVertexPitchFromType(EVT_2TCOORDS), 44u);
    EXPECT_EQ(getVertexPitchFromType(EVT_TANGENTS), 60u);
    EXPECT_EQ(getVertexPitchFromType(static_cast<E_VERTEX_TYPE>(7)), 0u);
    EXPECT_EQ(S3DVertexTangents::getType(), EVT_TANGENTS);
}
