// Materials written to attribute sets and read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CAttributes.h"
#include "CImage.h"
#include "CNullDriver.h"
#include "IMaterialRenderer.h"

using namespace krx;
using namespace krx::video;

namespace {

// The test framework builds a new fixture for every test, so textures and renderers registered in
// one test are not visible in the next.
class MaterialAttributes : public ::testing::Test {
protected:
    // The factory's result is cast down without a run-time check, so it must really be a
    // CNullDriver. The adopted reference is released with the fixture.
    MaterialAttributes()
        : Driver(adoptRef(static_cast<CNullDriver*>(createNullDriver(nullptr, core::dimension2d<s32>(8, 8))))) {}

    // The local image is let go on return. The texture pointer comes back without a reference for
    // the caller to release, so it should be used only while Driver lives.
    ITexture* texture(const char* name) {
        RefPtr<CImage> image = adoptRef(new CImage(ECF_A8R8G8B8, core::dimension2d<s32>(2, 2)));
        return Driver->addTexture(name, image.get());
    }

    RefPtr<CNullDriver> Driver;
};

} // namespace

TEST_F(MaterialAttributes, NamesInOrder) {
    RefPtr<io::IAttributes> attr = adoptRef(Driver->materialToAttributes(SMaterial()));
    std::vector<std::string> names;
    for (s32 i = 0; i < attr->getAttributeCount(); ++i)
        names.push_back(attr->getAttributeName(i));
    // There are 21 single names followed by 4 * 4 numbered ones, 37 in all. The numbered ones are
    // grouped by setting, not by layer: BilinearFilter1 to BilinearFilter4 come before
    // TrilinearFilter1. Since the order is compared too, a new attribute must be added here at its
    // exact place.
    std::vector<std::string> expected = {"Type",      "Ambient",  "Diffuse",  "Emissive", "Specular", "Shininess",
                                         "Param1",    "Param2",   "Texture1", "Texture2", "Texture3", "Texture4",
                                         "Wireframe", "GouraudShading", "Lighting", "ZWriteEnable", "ZBuffer",
                                         "BackfaceCulling", "FrontfaceCulling", "FogEnable", "NormalizeNormals"};
    for (const char* filter : {"BilinearFilter", "TrilinearFilter", "AnisotropicFilter", "TextureWrap"})
        for (int layer = 1; layer <= 4; ++layer)
            expected.push_back(filter + std::to_string(layer));
    EXPECT_EQ(names, expected);
    // Enumerated values are stored as names from the built-in tables, not as numbers.
    EXPECT_EQ(attr->getAsString("Type"), "solid");
    EXPECT_EQ(attr->getAsString("TextureWrap1"), "texture_clamp_repeat");
}

TEST_F(MaterialAttributes, RoundTripKeepsEveryField) {
    // Values are chosen away from the defaults, and the four colours differ from each other, so a
    // skipped or swapped attribute shows up. PointCloud and Thickness have no attribute in the
    // list above and keep their defaults here.
    SMaterial m;
    m.MaterialType = EMT_TRANSPARENT_VERTEX_ALPHA;
    m.AmbientColor = SColor(0x11223344);
    m.DiffuseColor = SColor(0x55667788);
    m.EmissiveColor = SColor(0x99AABBCC);
    m.SpecularColor = SColor(0xDDEEFF00);
    m.Shininess = 20.f;
    m.MaterialTypeParam = 0.25f;
    m.MaterialTypeParam2 = 0.75f;
    m.setTexture(0, texture("base.png"));
    m.setTexture(2, texture("light.png"));
    m.Wireframe = true;
    m.GouraudShading = false;
    m.Lighting = false;
    m.ZWriteEnable = false;
    // A value above 1 shows that the depth setting is saved as a number and not reduced to a bool.
    m.ZBuffer = 3;
    m.BackfaceCulling = false;
    m.FrontfaceCulling = true;
    m.FogEnable = true;
    m.NormalizeNormals = true;
    m.TextureLayer[1].BilinearFilter = false;
    m.TextureLayer[2].TrilinearFilter = true;
    m.TextureLayer[3].AnisotropicFilter = true;
    m.TextureLayer[0].TextureWrap = ETC_MIRROR;
    m.TextureLayer[3].TextureWrap = ETC_CLAMP_TO_EDGE;

    RefPtr<io::IAttributes> attr = adoptRef(Driver->materialToAttributes(m));
    SMaterial back;
    Driver->materialFromAttributes(back, attr.get());
    // Materials compare textures by pointer, so this also requires each saved name to lead back to
    // the same texture object in the driver.
    EXPECT_TRUE(back == m);
    EXPECT_EQ(back.getTexture(2)->getName(), "light.png");
}

TEST_F(MaterialAttributes, TypeIsMatchedAgainstRegisteredRendererNames) {
    RefPtr<IMaterialRenderer> renderer = adoptRef(new IMaterialRenderer());
    // The returned number is the material type under which the renderer was registered, and its
    // name becomes readable from attributes.
    const s32 custom = Driver->addMaterialRenderer(renderer.get(), "glow");
    RefPtr<io::IAttributes> attr = adoptRef(Driver->materialToAttributes(SMaterial()));
    SMaterial m;
    struct Case {
        const char* type;
        s32 expected;
    };
    // Matching is case-sensitive: "Trans_Add" is treated like an unknown name, and both fall back
    // to type 0.
    for (const Case& c : {Case{"trans_add", EMT_TRANSPARENT_ADD_COLOR}, Case{"glow", custom}, Case{"Trans_Add", 0},
                          Case{"nothing", 0}}) {
        attr->setString("Type", c.type);
        // The material is reused, so it gets a non-zero type before each read. A result of 0 then
        // comes from the read itself and is not a leftover.
        m.MaterialType = 7;
        Driver->materialFromAttributes(m, attr.get());
        EXPECT_EQ(m.MaterialType, c.expected) << c.type;
    }
}

TEST_F(MaterialAttributes, UnnumberedFilterAppliesToAllLayers) {
    RefPtr<io::IAttributes> attr = adoptRef(Driver->materialToAttributes(SMaterial()));
    // The set already holds TrilinearFilter1 to TrilinearFilter4 as false from the default
    // material; the unnumbered name still turns the filter on for all four layers.
    attr->addBool("TrilinearFilter", true);
    // Attribute numbers start at 1 while layers start at 0, so BilinearFilter2 belongs to
    // TextureLayer[1] and leaves its neighbours alone.
    attr->setBool("BilinearFilter2", false);
    SMaterial m;
    Driver->materialFromAttributes(m, attr.get());
    for (const SMaterialLayer& layer : m.TextureLayer)
        EXPECT_TRUE(layer.TrilinearFilter);
    EXPECT_FALSE(m.TextureLayer[1].BilinearFilter);
    EXPECT_TRUE(m.TextureLayer[0].BilinearFilter);
    // A null attribute set must be accepted without a crash.
    Driver->materialFromAttributes(m, nullptr);
}
