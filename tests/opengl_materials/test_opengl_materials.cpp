// OpenGL material renderers: what each built-in material type makes of a textured quad over a
// known background, the normal map lit by a light (and its fall-back to the solid look when
// ARB programs are off), and shader materials added from program texts.
#include "COpenGLMaterialRenderers.h"
#include "COpenGLNormalMapRenderer.h"
#include "COpenGLSLMaterialRenderer.h"
#include "COpenGLShaderMaterialRenderer.h"
#include "OpenGLTestKit.h"
#include "SLight.h"

namespace krx {
namespace {

using video::SColor;

// Lends the shared driver to each test and undoes what the test changed on it. The device lives
// for the whole suite, so a feature left disabled or a light left in place would alter the results
// of the tests that follow.
class OpenGLMaterials : public OpenGLFixture {
protected:
    void TearDown() override {
        // GoogleTest runs TearDown even after SetUp has skipped the test, and then driver is still
        // null.
        if (!driver)
            return;
        // The second argument false lifts the disabling again;
        // NormalMapWithoutProgramsDrawsLikeItsBase turns the vertex programs off and relies on
        // this to bring them back.
        driver->disableFeature(video::EVDF_ARB_VERTEX_PROGRAM_1, false);
        driver->disableFeature(video::EVDF_ARB_FRAGMENT_PROGRAM_1, false);
        driver->deleteAllDynamicLights();
    }

    // A quad of tangent vertices facing -z with tangent +x and binormal +y, lit by a point
    // light at lightZ on the axis (radius |lightZ|, half-bright white, so that attenuation is
    // about 1 all over the quad); returns the middle pixel.
    SRGB drawNormalMapped(s32 materialType, f32 lightZ, video::ITexture* colorMap, video::ITexture* normalMap) {
        video::SMaterial material = unlitMaterial(materialType);
        material.setTexture(0, colorMap);
        material.setTexture(1, normalMap);
        driver->beginScene(true, true, SColor(255, 0, 0, 0));
        // Projection, view and world are all identity, so the quad's corners at -1 and 1 are
        // clip-space corners and the light position needs no conversion.
        driver->setTransform(video::ETS_PROJECTION, core::matrix4());
        driver->setTransform(video::ETS_VIEW, core::matrix4());
        video::SLight light;
        light.Position = core::vector3df(0.f, 0.f, lightZ);
        light.DiffuseColor = video::SColorf(0.5f, 0.5f, 0.5f, 1.f);
        // The radius has to be positive on either side, so -100 and 100 both give 100. A corner is
        // sqrt(100*100 + 1 + 1), about 100.01, from the light and the middle is 100, so distance
        // hardly changes the brightness across the quad.
        light.Radius = lightZ < 0.f ? -lightZ : lightZ;
        driver->addDynamicLight(light);
        driver->setTransform(video::ETS_WORLD, core::matrix4());
        driver->setMaterial(material);
        const f32 xy[4][2] = {{-1.f, -1.f}, {-1.f, 1.f}, {1.f, 1.f}, {1.f, -1.f}};
        video::S3DVertexTangents v[4];
        for (u32 i = 0; i < 4; ++i) {
            v[i].Pos = core::vector3df(xy[i][0], xy[i][1], 0.f);
            v[i].Normal = core::vector3df(0.f, 0.f, -1.f);
            v[i].Color = SColor(255, 255, 255, 255);
            // Maps corner (-1, 1) to (0, 0) and (1, -1) to (1, 1); v is flipped because y grows
            // upwards here while image rows count downwards.
            v[i].TCoords = core::vector2df((xy[i][0] + 1.f) / 2.f, (1.f - xy[i][1]) / 2.f);
            // Tangent, binormal and normal are the axes into which the normal map is decoded. A
            // texel pointing straight out in tangent space therefore ends up along -z, towards a
            // light with negative z.
            v[i].Tangent = core::vector3df(1.f, 0.f, 0.f);
            v[i].Binormal = core::vector3df(0.f, 1.f, 0.f);
        }
        // Both triangles share the diagonal from corner 0 to corner 2. The pixel read below has
        // its centre at (32.5, 31.5) counted from the bottom left, so it falls in the second
        // triangle.
        const u16 indices[6] = {0, 1, 2, 0, 2, 3};
        driver->drawPrimitives(v, 4, indices, 2, video::EVT_TANGENTS, video::EPT_TRIANGLES, video::EIT_16BIT);
        // Read before endScene, because a back buffer has no defined contents once it has been
        // swapped.
        const SRGB middle = pixel(W / 2, H / 2);
        // Removing the light here lets one test call this several times, each draw being lit by
        // its own light alone.
        driver->deleteAllDynamicLights();
        driver->endScene();
        return middle;
    }
};

// A material type is used directly as an index into the driver's renderer list, so a built-in
// renderer registered out of order would make materials draw with the wrong one. Names, sharing
// and transparency are checked against that index.
TEST_F(OpenGLMaterials, RegistersTheBuiltInRenderersInTypeOrder) {
    ASSERT_GE(driver->getMaterialRendererCount(), static_cast<u32>(video::EMT_BUILT_IN_COUNT));
    for (u32 i = 0; i < static_cast<u32>(video::EMT_BUILT_IN_COUNT); ++i) {
        // An assertion rather than an expectation, since the later loops call through these
        // pointers.
        ASSERT_NE(driver->getMaterialRenderer(i), nullptr) << i;
        EXPECT_STREQ(driver->getMaterialRendererName(i), video::sBuiltInMaterialTypeNames[i]);
    }
    // One renderer serves the whole lightmap family.
    for (u32 i = video::EMT_LIGHTMAP_ADD; i <= video::EMT_LIGHTMAP_LIGHTING_M4; ++i)
        EXPECT_EQ(driver->getMaterialRenderer(i), driver->getMaterialRenderer(video::EMT_LIGHTMAP));
    // Types that must report themselves as transparent. EMT_TRANSPARENT_ALPHA_CHANNEL_REF and
    // EMT_ONETEXTURE_BLEND are not listed, so the loop below requires false from both of them.
    const u32 transparent[] = {video::EMT_TRANSPARENT_ADD_COLOR,
                               video::EMT_TRANSPARENT_ALPHA_CHANNEL,
                               video::EMT_TRANSPARENT_VERTEX_ALPHA,
                               video::EMT_TRANSPARENT_REFLECTION_2_LAYER,
                               video::EMT_NORMAL_MAP_TRANSPARENT_ADD_COLOR,
                               video::EMT_NORMAL_MAP_TRANSPARENT_VERTEX_ALPHA,
                               video::EMT_PARALLAX_MAP_TRANSPARENT_ADD_COLOR,
                               video::EMT_PARALLAX_MAP_TRANSPARENT_VERTEX_ALPHA};
    // Goes over all built-in types and not just the listed ones, so a type that wrongly claims to
    // be transparent fails as well.
    for (u32 i = 0; i < static_cast<u32>(video::EMT_BUILT_IN_COUNT); ++i) {
        bool expected = false;
        for (u32 t : transparent)
            expected = expected || t == i;
        EXPECT_EQ(driver->getMaterialRenderer(i)->isTransparent(), expected) << i;
    }
    // Each program family compiles its programs once and shares them.
    for (u32 first : {video::EMT_NORMAL_MAP_SOLID, video::EMT_PARALLAX_MAP_SOLID}) {
        auto* family = dynamic_cast<video::COpenGLShaderMaterialRenderer*>(driver->getMaterialRenderer(first));
        ASSERT_NE(family, nullptr) << first;
        EXPECT_TRUE(family->hasPrograms()) << first;
        // 0 means that the renderer can work in full; the same call gives 1 when vertex programs
        // are disabled, as a later test shows.
        EXPECT_EQ(family->getRenderCapability(), 0) << first;
        // Looks at first + 1 and first + 2, which relies on the enum placing the two transparent
        // variants directly after the solid type of each family.
        for (u32 i = first + 1; i < first + 3; ++i) {
            auto* member = dynamic_cast<video::COpenGLShaderMaterialRenderer*>(driver->getMaterialRenderer(i));
            ASSERT_NE(member, nullptr) << i;
            // Equal handles show that the programs are shared. Members without programs could
            // compare equal too, which is why hasPrograms is checked on the family first.
            EXPECT_EQ(member->getVertexProgram(), family->getVertexProgram()) << i;
            EXPECT_EQ(member->getFragmentProgram(), family->getFragmentProgram()) << i;
        }
    }
    // The two families must not share with each other, or parallax materials would run the normal
    // map's vertex program.
    EXPECT_NE(dynamic_cast<video::COpenGLShaderMaterialRenderer*>(
                  driver->getMaterialRenderer(video::EMT_NORMAL_MAP_SOLID))->getVertexProgram(),
              dynamic_cast<video::COpenGLShaderMaterialRenderer*>(
                  driver->getMaterialRenderer(video::EMT_PARALLAX_MAP_SOLID))->getVertexProgram());
}

// Draws one quad for each table row and compares the middle pixel with a colour worked out by
// hand. All textures are of a single colour, so texture coordinates, filtering and mip levels
// cannot influence the outcome.
TEST_F(OpenGLMaterials, EachTypeCombinesTexturesVertexColourAndBackground) {
    const SColor background(255, 40, 80, 120);
    RefPtr<video::ITexture> base = makeTexture("base", SColor(255, 200, 100, 50));
    RefPtr<video::ITexture> grey = makeTexture("grey", SColor(255, 128, 128, 128));
    RefPtr<video::ITexture> mid = makeTexture("mid", SColor(255, 100, 100, 100));
    // Lies 32 above, at and 32 below 128, so an add-signed combine (sum minus about 128) turns
    // mid's 100 into 132, 100 and 68.
    RefPtr<video::ITexture> detail = makeTexture("detail", SColor(255, 160, 128, 96));
    RefPtr<video::ITexture> second = makeTexture("second", SColor(255, 0, 200, 100));
    RefPtr<video::ITexture> dark = makeTexture("dark", SColor(255, 100, 50, 0));
    // This texture, clear and strong have base's colour with alpha 100, 0 and 200, which puts them
    // on different sides of an alpha test at half.
    RefPtr<video::ITexture> faint = makeTexture("faint", SColor(100, 200, 100, 50));
    RefPtr<video::ITexture> clear = makeTexture("clear", SColor(0, 200, 100, 50));
    RefPtr<video::ITexture> strong = makeTexture("strong", SColor(200, 200, 100, 50));
    RefPtr<video::ITexture> dim = makeTexture("dim", SColor(255, 60, 40, 20));

    // One draw and its expected pixel. The layers are borrowed pointers, kept alive by the RefPtrs
    // above until the test ends.
    struct SCase {
        const c8* Name;
        s32 Type;
        video::ITexture* Layer0;
        video::ITexture* Layer1;
        SColor Vertex;
        f32 Param;
        SRGB Expected;
    };
    const SColor white(255, 255, 255, 255);
    // Three small integers packed into one number and carried in the float MaterialTypeParam. The
    // results, 67079 here and 131329 below, are under 2^24, so a float holds them exactly and no
    // bits are lost.
    const f32 blend67 = static_cast<f32>((1 << 16) | (6 << 8) | 7);
    const f32 addTwice = static_cast<f32>((2 << 16) | (1 << 8) | 1);
    // Alpha blending of base colour (200, 100, 50) at alpha 100/255 over the background.
    const SRGB blended = {103, 88, 92};
    // Order matters: some rows check that state set by an earlier row is undone. Samples:
    // solid_2layer weights layer 0 by 64/255, so green is 100 * 0.25 + 200 * 0.75 = 175.
    // lightmap_m4 gives red 200 * 0.5 * 4 = 400, clamped to 255. trans_add gives red 100 + 40 * (1
    // - 100/255) = 124, not 140. trans_vertex_alpha leaves the source unscaled, so red is 200 + 40
    // * (1 - 128/255) = 220. The last blend doubles 60 to 120 and adds 40, making 160.
    const SCase cases[] = {
        {"solid", video::EMT_SOLID, base.get(), nullptr, white, 0.f, {200, 100, 50}},
        {"solid modulates vertex colour", video::EMT_SOLID, base.get(), nullptr, SColor(255, 128, 128, 128), 0.f,
         {100, 50, 25}},
        {"solid_2layer by vertex alpha", video::EMT_SOLID_2_LAYER, base.get(), second.get(), SColor(64, 255, 255, 255),
         0.f, {50, 175, 88}},
        {"lightmap", video::EMT_LIGHTMAP, base.get(), grey.get(), SColor(255, 0, 0, 0), 0.f, {100, 50, 25}},
        {"lightmap_m2", video::EMT_LIGHTMAP_M2, base.get(), grey.get(), white, 0.f, {200, 100, 50}},
        {"lightmap_m4", video::EMT_LIGHTMAP_M4, base.get(), grey.get(), white, 0.f, {255, 200, 100}},
        {"lightmap_add", video::EMT_LIGHTMAP_ADD, mid.get(), detail.get(), white, 0.f, {132, 100, 68}},
        {"lightmap_light modulates", video::EMT_LIGHTMAP_LIGHTING, base.get(), grey.get(),
         SColor(255, 128, 128, 128), 0.f, {50, 25, 13}},
        {"lightmap_light_m4", video::EMT_LIGHTMAP_LIGHTING_M4, base.get(), grey.get(), SColor(255, 128, 128, 128),
         0.f, {201, 100, 50}},
        {"detail_map add-signed", video::EMT_DETAIL_MAP, mid.get(), detail.get(), white, 0.f, {132, 100, 68}},
        {"sphere_map", video::EMT_SPHERE_MAP, base.get(), nullptr, white, 0.f, {200, 100, 50}},
        {"reflection_2layer", video::EMT_REFLECTION_2_LAYER, base.get(), grey.get(), white, 0.f, {100, 50, 25}},
        {"trans_add", video::EMT_TRANSPARENT_ADD_COLOR, dark.get(), nullptr, white, 0.f, {124, 114, 120}},
        {"trans_alphach drops alpha at or below 0.5", video::EMT_TRANSPARENT_ALPHA_CHANNEL, faint.get(), nullptr,
         white, 0.5f, {40, 80, 120}},
        {"trans_alphach with 0 blends", video::EMT_TRANSPARENT_ALPHA_CHANNEL, faint.get(), nullptr, white, 0.f,
         blended},
        {"trans_alphach with 0 drops alpha 0", video::EMT_TRANSPARENT_ALPHA_CHANNEL, clear.get(), nullptr, white, 0.f,
         {40, 80, 120}},
        {"trans_alphach_ref drops low alpha", video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF, faint.get(), nullptr, white,
         0.f, {40, 80, 120}},
        {"trans_alphach_ref replaces", video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF, strong.get(), nullptr,
         SColor(255, 128, 128, 128), 0.f, {200, 100, 50}},
        {"sphere_map after trans_alphach_ref modulates again", video::EMT_SPHERE_MAP, base.get(), nullptr,
         SColor(255, 128, 128, 128), 0.f, {100, 50, 25}},
        {"trans_vertex_alpha", video::EMT_TRANSPARENT_VERTEX_ALPHA, base.get(), nullptr, SColor(128, 255, 255, 255),
         0.f, {220, 140, 110}},
        {"trans_reflection_2layer", video::EMT_TRANSPARENT_REFLECTION_2_LAYER, base.get(), grey.get(), white, 0.f,
         {124, 114, 133}},
        {"onetexture_blend source alpha", video::EMT_ONETEXTURE_BLEND, faint.get(), nullptr, white, blend67, blended},
        {"onetexture_blend add, modulate 2", video::EMT_ONETEXTURE_BLEND, dim.get(), nullptr, white, addTwice,
         {160, 160, 160}},
        {"solid again after the transparent ones", video::EMT_SOLID, base.get(), nullptr, white, 0.f, {200, 100, 50}},
    };
    // Rows with two layers need a second texture unit; without one their expected colours could
    // not come out.
    ASSERT_TRUE(driver->queryFeature(video::EVDF_MULTITEXTURE));
    for (const SCase& c : cases) {
        video::SMaterial material = unlitMaterial(c.Type);
        material.setTexture(0, c.Layer0);
        material.setTexture(1, c.Layer1);
        material.MaterialTypeParam = c.Param;
        // The default tolerance of 6 absorbs rounding: lightmap_light_m4 works out at about 201.6
        // for red, against 201 in the table.
        expectColor(drawQuad(material, c.Vertex, background), c.Expected, c.Name);
    }
    // SetUp emptied the error queue, so an error found here was raised during this test; it may
    // come from any row.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Checks that brightness follows the angle between the mapped normal and the light, for the normal
// map and the parallax map alike.
TEST_F(OpenGLMaterials, NormalMapIsLitFromTheFrontOnly) {
    RefPtr<video::ITexture> colorMap = makeTexture("color", SColor(255, 200, 100, 50));
    // Normal (0, 0, 1) in tangent space, that is along the surface normal.
    RefPtr<video::ITexture> normalMap = makeTexture("normal", SColor(255, 128, 128, 255));
    // The parallax type may shift its texture coordinates, but on single-colour textures this does
    // not show, so both types share the same expected colours.
    const s32 types[] = {video::EMT_NORMAL_MAP_SOLID, video::EMT_PARALLAX_MAP_SOLID};
    for (s32 type : types) {
        const std::string name = driver->getMaterialRendererName(static_cast<u32>(type));
        // The light at z = -100 faces the normal (0, 0, -1), so the cosine is 1 and the
        // half-bright light halves the colour map: 200, 100, 50 become 100, 50, 25. From z = 100
        // the cosine is negative and counts as 0, which leaves black.
        expectColor(drawNormalMapped(type, -100.f, colorMap.get(), normalMap.get()), {100, 50, 25},
                    name + " lit from the front");
        expectColor(drawNormalMapped(type, 100.f, colorMap.get(), normalMap.get()), {0, 0, 0},
                    name + " lit from behind");
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Covers both a renderer created before the feature was switched off and one created after it.
TEST_F(OpenGLMaterials, NormalMapWithoutProgramsDrawsLikeItsBase) {
    driver->disableFeature(video::EVDF_ARB_VERTEX_PROGRAM_1);
    // This renderer was built with its programs, so the changed answer shows that the capability
    // depends on the present feature state and not only on what was compiled.
    EXPECT_EQ(driver->getMaterialRenderer(video::EMT_NORMAL_MAP_SOLID)->getRenderCapability(), 1);

    // The constructor writes the new material type through this variable. It starts at an invalid
    // value, so the range check below fails if no type was assigned.
    s32 type = -1;
    // Has to be created while vertex programs are disabled, since the test needs a renderer
    // without programs. The solid renderer passed in supplies the look it falls back to.
    RefPtr<video::COpenGLNormalMapRenderer> renderer = adoptRef(
        new video::COpenGLNormalMapRenderer(driver, type, driver->getMaterialRenderer(video::EMT_SOLID)));
    ASSERT_GE(type, static_cast<s32>(video::EMT_BUILT_IN_COUNT));
    EXPECT_FALSE(renderer->hasPrograms());
    EXPECT_EQ(renderer->getRenderCapability(), 1);

    RefPtr<video::ITexture> colorMap = makeTexture("color", SColor(255, 200, 100, 50));
    RefPtr<video::ITexture> normalMap = makeTexture("normal", SColor(255, 128, 128, 255));
    // Lit from behind it would be black; the solid look ignores lights and the normal map.
    expectColor(drawNormalMapped(type, 100.f, colorMap.get(), normalMap.get()), {200, 100, 50}, "fallback");
}

// Records what setting a known and an unknown uniform returned, so that the test can check both
// after drawing.
class CColorConstant : public video::IShaderConstantSetCallBack {
public:
    void onSetConstants(video::IMaterialRendererServices* services, s32 userData) override {
        // userData is the number given to the renderer's constructor. With 128 the green part is
        // 128/255, about 0.5, which reads back as 128 and proves that the number arrived.
        const f32 color[4] = {0.f, static_cast<f32>(userData) / 255.f, 1.f, 1.f};
        Found = services->setPixelShaderConstant("tint", color, 4);
        Missing = services->setPixelShaderConstant("absent", color, 4);
    }
    // Both flags start at the opposite of the expected answer, so the test also fails if the
    // callback is never run.
    bool Found = false;
    bool Missing = true;
};

// Takes ARB and GLSL materials through the same steps: a working program is drawn and its colour
// checked, then a broken one must yield type -1 and a log entry. A fixed-function draw at the end
// checks what state they leave behind.
TEST_F(OpenGLMaterials, ShaderMaterialsCompileDrawAndReportErrors) {
    RefPtr<video::ITexture> base = makeTexture("base", SColor(255, 200, 100, 50));
    video::SMaterial material = unlitMaterial(video::EMT_SOLID);
    material.setTexture(0, base.get());

    // An ARB fragment program writing local parameter 0, which its callback sets to cyan.
    class CSetCyan : public video::IShaderConstantSetCallBack {
    public:
        void onSetConstants(video::IMaterialRendererServices* services, s32) override {
            const f32 c[4] = {0.f, 1.f, 1.f, 1.f};
            // Sets one register of four floats beginning at local parameter 0, the one the program
            // text reads. The overload used for GLSL takes a name instead and counts single
            // floats.
            services->setPixelShaderConstant(c, 0, 1);
        }
    };
    RefPtr<CSetCyan> setCyan = adoptRef(new CSetCyan);
    s32 withCallback = -1;
    // Without a vertex program, the vertices go through the fixed-function pipeline and only the
    // fragment stage is replaced.
    RefPtr<video::COpenGLShaderMaterialRenderer> arb2 = adoptRef(new video::COpenGLShaderMaterialRenderer(
        driver, withCallback, nullptr, "!!ARBfp1.0\nMOV result.color, program.local[0];\nEND\n", setCyan.get(),
        driver->getMaterialRenderer(video::EMT_SOLID), 0));
    ASSERT_GE(withCallback, static_cast<s32>(video::EMT_BUILT_IN_COUNT));
    material.MaterialType = withCallback;
    // The bound texture is (200, 100, 50), so cyan can only come from the program's parameter.
    expectColor(drawQuad(material, SColor(255, 255, 255, 255), SColor(255, 0, 0, 0)), {0, 255, 255}, "ARB");

    // Starts at 0, which is itself a valid type, so the -1 expected below must have been written
    // by the constructor.
    s32 bad = 0;
    RefPtr<video::COpenGLShaderMaterialRenderer> broken = adoptRef(new video::COpenGLShaderMaterialRenderer(
        driver, bad, "!!ARBvp1.0\nNOT_AN_OPCODE result.position;\nEND\n", nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(bad, -1);
    // The recorder is the device's event receiver and is cleared in SetUp, so the message stems
    // from this test.
    EXPECT_TRUE(recorder.logged("Vertex shader compilation failed at position"));

    // GLSL: the callback sets a uniform by name; unknown names are refused.
    RefPtr<CColorConstant> callback = adoptRef(new CColorConstant);
    s32 glsl = -1;
    RefPtr<video::COpenGLSLMaterialRenderer> renderer = adoptRef(new video::COpenGLSLMaterialRenderer(
        driver, glsl, "void main() { gl_Position = ftransform(); }", "main", video::EVST_VS_1_1,
        "uniform vec4 tint;\nvoid main() { gl_FragColor = tint; }", "main", video::EPST_PS_1_1, callback.get(),
        driver->getMaterialRenderer(video::EMT_SOLID), 128));
    ASSERT_GE(glsl, static_cast<s32>(video::EMT_BUILT_IN_COUNT));
    material.MaterialType = glsl;
    expectColor(drawQuad(material, SColor(255, 255, 255, 255), SColor(255, 0, 0, 0)), {0, 128, 255}, "GLSL");
    EXPECT_TRUE(callback->Found);
    EXPECT_FALSE(callback->Missing);

    s32 failed = 0;
    // The undeclared identifier breaks the vertex shader at compilation, before there is anything
    // to link.
    RefPtr<video::COpenGLSLMaterialRenderer> brokenGlsl = adoptRef(new video::COpenGLSLMaterialRenderer(
        driver, failed, "void main() { gl_Position = undefined_thing; }", "main", video::EVST_VS_1_1, nullptr, "main",
        video::EPST_PS_1_1, nullptr, nullptr, 0));
    EXPECT_EQ(failed, -1);
    EXPECT_TRUE(recorder.logged("GLSL shader failed to compile"));

    // Back to a fixed-function material: the programs are switched off again.
    material = unlitMaterial(video::EMT_SOLID);
    // The assignment above replaced the whole material, texture included, so the texture must be
    // set again.
    material.setTexture(0, base.get());
    // Had the GLSL program stayed active, this would show its tint (0, 128, 255) instead of the
    // texture.
    expectColor(drawQuad(material, SColor(255, 255, 255, 255), SColor(255, 0, 0, 0)), {200, 100, 50}, "solid after");
}

} // namespace
} // namespace krx
