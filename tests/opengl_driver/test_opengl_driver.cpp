// The OpenGL driver on a real context (SDL's offscreen driver, Mesa): feature queries, what
// vertex arrays, buffer objects, 2D images and rectangles, lights and fog put into the frame
// buffer, view-port conversion, screenshots and render targets with and without frame-buffer
// objects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <GL/gl.h>

#include "CImage.h"
#include "CMeshBuffer.h"
#include "COpenGLDriver.h"
#include "CSoftwareTexture.h"
#include "CLogRecorder.h"
#include "IShaderConstantSetCallBack.h"
#include "KrellixDevice.h"

namespace krx {
namespace {

using video::SColor;

// The tests draw small shapes into a 160 x 120 window and compare single pixels read back from the
// frame buffer. One device serves the whole suite; SetUp begins a cleared frame with identity
// transforms and an unlit material, and TearDown ends it. With identity transforms, vertex
// coordinates from -1 to 1 span the window, so a pixel's position can be worked out by hand.
// Because the driver is shared, a test that disables a feature enables it again at its end.
constexpr s32 W = 160;
constexpr s32 H = 120;

struct SRGB {
    s32 R, G, B;
};

// The device and the log recorder are static and live for the whole suite, while the driver
// pointer is fetched anew for each test and owns nothing. It stays null when there is no context,
// which is how TearDown knows that no scene was begun.
class OpenGLDriver : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Has to be set before the device is created, since SDL picks its video driver when it
        // starts. The last argument replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDeviceParameters parameters;
        parameters.DriverType = video::EDT_OPENGL;
        parameters.WindowSize = core::dimension2d<s32>(W, H);
        parameters.Bits = 32;
        parameters.ZBufferBits = 24;
        parameters.Stencilbuffer = true;
        // The recorder is handed over at creation so that it also gets the driver's log messages,
        // which the test for foreign textures looks up.
        parameters.EventReceiver = &recorder;
        device = RefPtr<KrellixDevice>::adopt(createDeviceEx(parameters));
    }
    // Releases the device while the recorder it reports to still exists.
    static void TearDownTestSuite() { device.reset(); }

    void SetUp() override {
        // Without a context the test is skipped rather than failed. GoogleTest still calls
        // TearDown afterwards.
        if (!device || !device->getVideoDriver())
            GTEST_SKIP() << "no OpenGL context on this machine";
        driver = static_cast<video::COpenGLDriver*>(device->getVideoDriver());
        // Drops messages of earlier tests, so a logged text found later comes from the running
        // test.
        recorder.Logs.clear();
        driver->beginScene(true, true, SColor(255, 0, 0, 0));
        driver->setTransform(video::ETS_PROJECTION, core::matrix4());
        driver->setTransform(video::ETS_VIEW, core::matrix4());
        driver->setTransform(video::ETS_WORLD, core::matrix4());
        driver->setMaterial(unlit());
    }
    void TearDown() override {
        if (driver)
            driver->endScene();
    }

    // Without lighting the vertex colours reach the frame buffer as they are, which lets the tests
    // expect plain red or green.
    static video::SMaterial unlit() {
        video::SMaterial material;
        material.Lighting = false;
        return material;
    }

    // The pixel at (x, y) from the top left of what is being drawn into.
    static SRGB pixel(s32 x, s32 y, s32 height = H) {
        unsigned char rgb[3] = {0, 0, 0};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // OpenGL counts rows from the bottom, so y is turned round: y = 0 in a height of 120 reads
        // row 119. A render target of another height needs that height passed in.
        glReadPixels(x, height - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return {rgb[0], rgb[1], rgb[2]};
    }

    // The default tolerance of 8 leaves room for rounding in 3D drawing; the 2D tests pass 0 and
    // want exact colours.
    static void expectColor(SRGB got, SRGB want, const std::string& where, s32 tolerance = 8) {
        EXPECT_NEAR(got.R, want.R, tolerance) << where;
        EXPECT_NEAR(got.G, want.G, tolerance) << where;
        EXPECT_NEAR(got.B, want.B, tolerance) << where;
    }

    // A triangle over the middle of the screen, clockwise as the driver's front faces are.
    template <class V> static std::vector<V> triangle(SColor color, f32 z = 0.0f) {
        std::vector<V> v(3);
        const f32 xy[3][2] = {{-0.8f, -0.8f}, {0.0f, 0.8f}, {0.8f, -0.8f}};
        for (u32 i = 0; i < 3; ++i) {
            v[i].Pos = core::vector3df(xy[i][0], xy[i][1], z);
            // The normal points against the direction (0, 0, 1) of the test light, so the triangle
            // gets the full diffuse light.
            v[i].Normal = core::vector3df(0.0f, 0.0f, -1.0f);
            v[i].Color = color;
        }
        return v;
    }

    // Declared before the device, so at program end it is also destroyed after it.
    static inline CLogRecorder recorder;
    static inline RefPtr<KrellixDevice> device;
    video::COpenGLDriver* driver = nullptr;
};

TEST_F(OpenGLDriver, AnswersFeatureQueries) {
    // The first eight rows are fixed answers. The others depend on the machine, so their expected
    // value comes from the extension or version the driver reports, and the test checks that both
    // agree.
    struct SCase {
        video::E_VIDEO_DRIVER_FEATURE Feature;
        bool Expected;
    } cases[] = {
        {video::EVDF_RENDER_TO_TARGET, true},
        {video::EVDF_BILINEAR_FILTER, true},
        {video::EVDF_MIP_MAP, true},
        {video::EVDF_TEXTURE_NSQUARE, true},
        {video::EVDF_HARDWARE_TL, false},
        {video::EVDF_HLSL, false},
        {video::EVDF_PIXEL_SHADER_2_0, false},
        {video::EVDF_STENCIL_BUFFER, true},
        {video::EVDF_MULTITEXTURE, driver->hasMultiTextureExtension()},
        {video::EVDF_FRAMEBUFFER_OBJECT, driver->queryOpenGLFeature(video::KRX_EXT_framebuffer_object)},
        {video::EVDF_VERTEX_BUFFER_OBJECT, driver->queryOpenGLFeature(video::KRX_ARB_vertex_buffer_object)},
        {video::EVDF_TEXTURE_NPOT, driver->queryOpenGLFeature(video::KRX_ARB_texture_non_power_of_two)},
        {video::EVDF_ARB_GLSL, driver->getOpenGLVersion() >= 200},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(driver->queryFeature(c.Feature), c.Expected) << "feature " << c.Feature;

    // A disabled feature is reported as absent even though the context still has it; passing false
    // lifts the block again.
    driver->disableFeature(video::EVDF_RENDER_TO_TARGET);
    EXPECT_FALSE(driver->queryFeature(video::EVDF_RENDER_TO_TARGET));
    driver->disableFeature(video::EVDF_RENDER_TO_TARGET, false);
    EXPECT_TRUE(driver->queryFeature(video::EVDF_RENDER_TO_TARGET));

    EXPECT_EQ(driver->getDriverType(), video::EDT_OPENGL);
    EXPECT_EQ(driver->getMaxPrimitiveCount(), 0x7FFFFFFFu);
    // A result of 0 from rfind with start 0 means that the name begins with this text.
    EXPECT_EQ(std::wstring(driver->getName()).rfind(L"OpenGL ", 0), 0u);
    // The prefix has 7 characters, so the search starts behind it: any further space would mean
    // that something follows the version.
    EXPECT_EQ(std::wstring(driver->getName()).find(L' ', 7), std::wstring::npos) << "vendor suffix dropped";
    EXPECT_GE(driver->getOpenGLVersion(), 102);
    EXPECT_GE(driver->getMaxTextureUnits(), 1u);
    EXPECT_LE(driver->getMaxTextureUnits(), 4u);
    EXPECT_EQ(driver->getShaderServices(), static_cast<video::IGPUProgrammingServices*>(driver));
    EXPECT_EQ(driver->getColorFormat(), video::ECF_A8R8G8B8);
}

TEST_F(OpenGLDriver, DrawsEveryVertexTypeIndexTypeAndPrimitiveType) {
    struct SCase {
        video::E_VERTEX_TYPE VertexType;
        video::E_INDEX_TYPE IndexType;
        video::E_PRIMITIVE_TYPE PrimitiveType;
        // A polygon counts its corners, hence 3 in the last row; the other kinds count triangles,
        // and the same three indices make one.
        u32 Primitives;
    } cases[] = {
        {video::EVT_STANDARD, video::EIT_16BIT, video::EPT_TRIANGLES, 1},
        {video::EVT_2TCOORDS, video::EIT_16BIT, video::EPT_TRIANGLES, 1},
        {video::EVT_TANGENTS, video::EIT_16BIT, video::EPT_TRIANGLES, 1},
        {video::EVT_STANDARD, video::EIT_32BIT, video::EPT_TRIANGLES, 1},
        {video::EVT_STANDARD, video::EIT_16BIT, video::EPT_TRIANGLE_FAN, 1},
        {video::EVT_STANDARD, video::EIT_32BIT, video::EPT_TRIANGLE_STRIP, 1},
        {video::EVT_STANDARD, video::EIT_16BIT, video::EPT_POLYGON, 3},
    };
    const u16 indices16[] = {0, 1, 2};
    const u32 indices32[] = {0, 1, 2};
    const auto standard = triangle<video::S3DVertex>(SColor(255, 255, 0, 0));
    const auto two = triangle<video::S3DVertex2TCoords>(SColor(255, 255, 0, 0));
    const auto tangents = triangle<video::S3DVertexTangents>(SColor(255, 255, 0, 0));
    for (const SCase& c : cases) {
        // Clears the previous case's triangle, otherwise a case that draws nothing would still
        // find red in the centre.
        driver->beginScene(true, true, SColor(255, 0, 0, 0));
        const void* vertices = c.VertexType == video::EVT_STANDARD   ? static_cast<const void*>(standard.data())
                               : c.VertexType == video::EVT_2TCOORDS ? static_cast<const void*>(two.data())
                                                                     : static_cast<const void*>(tangents.data());
        const void* indices = c.IndexType == video::EIT_32BIT ? static_cast<const void*>(indices32)
                                                              : static_cast<const void*>(indices16);
        // The vertices and indices are passed as untyped pointers, so the vertex and index type
        // arguments must match the arrays chosen above; they alone tell the driver how to step
        // through the data.
        driver->drawPrimitives(vertices, 3, indices, c.Primitives, c.VertexType, c.PrimitiveType, c.IndexType);
        const std::string where = "vertex type " + std::to_string(c.VertexType) + ", index type " +
                                  std::to_string(c.IndexType) + ", primitive type " +
                                  std::to_string(c.PrimitiveType);
        expectColor(pixel(W / 2, H / 2), {255, 0, 0}, where + " centre");
        // Pixel (2, 2) is outside the triangle, whose corners stay within -0.8 and 0.8, and shows
        // that only the triangle was filled.
        expectColor(pixel(2, 2), {0, 0, 0}, where + " corner");
        // Reading the error also resets it, so an error is reported for the case that caused it.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << where;
    }
}

TEST_F(OpenGLDriver, DrawsNothingForZeroPrimitivesOrMissingVertices) {
    // Valid data, so that each call below fails on one thing only: no primitives, a vertex count
    // of zero, or a null vertex pointer.
    const auto vertices = triangle<video::S3DVertex>(SColor(255, 255, 0, 0));
    const u16 indices[] = {0, 1, 2};
    driver->drawPrimitives(vertices.data(), 3, indices, 0, video::EVT_STANDARD, video::EPT_TRIANGLES,
                           video::EIT_16BIT);
    driver->drawPrimitives(vertices.data(), 0, indices, 1, video::EVT_STANDARD, video::EPT_TRIANGLES,
                           video::EIT_16BIT);
    driver->drawPrimitives(nullptr, 3, indices, 1, video::EVT_STANDARD, video::EPT_TRIANGLES, video::EIT_16BIT);
    expectColor(pixel(W / 2, H / 2), {0, 0, 0}, "centre");
}

TEST_F(OpenGLDriver, DrawsStaticMeshBuffersFromBufferObjectsAndUploadsChanges) {
    if (!driver->queryFeature(video::EVDF_VERTEX_BUFFER_OBJECT))
        GTEST_SKIP() << "no vertex buffer objects";
    auto buffer = RefPtr<scene::CMeshBuffer<video::S3DVertex>>::adopt(new scene::CMeshBuffer<video::S3DVertex>());
    const auto corners = triangle<video::S3DVertex>(SColor(255, 255, 0, 0));
    // The three corners repeat through all 600 vertices, but the indices 0 to 2 draw only the
    // first triangle.
    for (u32 i = 0; i < 600; ++i)
        buffer->Vertices.push_back(corners[i % 3]);
    for (u16 i = 0; i < 3; ++i)
        buffer->Indices.push_back(i);
    buffer->Material = unlit();
    // The static hint is set before the first draw, which then creates the one hardware buffer
    // counted below.
    buffer->setMappingHint(scene::EHM_STATIC);

    driver->drawMeshBuffer(buffer.get());
    EXPECT_EQ(driver->getHardwareBufferCount(), 1u);
    expectColor(pixel(W / 2, H / 2), {255, 0, 0}, "first upload");

    for (u32 i = 0; i < buffer->Vertices.size(); ++i)
        buffer->Vertices[i].Color = SColor(255, 0, 255, 0);
    // Marks the vertices as changed so that the next draw uploads the green colours; the buffer
    // object would otherwise go on holding the red ones.
    buffer->setDirty(scene::EBT_VERTEX);
    driver->drawMeshBuffer(buffer.get());
    expectColor(pixel(W / 2, H / 2), {0, 255, 0}, "after the change");

    // Removes only the driver's hardware copy. The mesh buffer keeps its vertices and is drawn
    // again below.
    driver->removeHardwareBuffer(buffer.get());
    EXPECT_EQ(driver->getHardwareBufferCount(), 0u);

    driver->disableFeature(video::EVDF_VERTEX_BUFFER_OBJECT);
    // The screen is already green from the draw before, so it is cleared to make the last colour
    // check mean something.
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    driver->drawMeshBuffer(buffer.get());
    EXPECT_EQ(driver->getHardwareBufferCount(), 0u);
    // With buffer objects disabled the same mesh buffer is drawn straight from its arrays, and the
    // count stays at 0.
    expectColor(pixel(W / 2, H / 2), {0, 255, 0}, "from memory");
    driver->disableFeature(video::EVDF_VERTEX_BUFFER_OBJECT, false);
}

TEST_F(OpenGLDriver, Draws2DRectanglesClippedAndLines) {
    // The right and bottom edges are exclusive: pixel (49, 39) is red and (50, 40) stays black.
    driver->draw2DRectangle(SColor(255, 255, 0, 0), core::rect<s32>(10, 10, 50, 40));
    const core::rect<s32> clip(0, 0, 30, 120);
    // The clip ends at x = 30 and cuts the rectangle from 10..50 down to 10..30, so (20, 70) is
    // blue and (40, 70) stays black.
    driver->draw2DRectangle(SColor(255, 0, 0, 255), core::rect<s32>(10, 60, 50, 90), &clip);
    driver->draw2DLine(core::position2di(0, 100), core::position2di(W, 100), SColor(255, 0, 255, 0));
    driver->drawPixel(150, 5, SColor(255, 255, 255, 0));
    // At x = 165 this is right of the 160 pixel wide screen and must not disturb the pixels
    // checked below.
    driver->drawPixel(W + 5, 5, SColor(255, 255, 255, 255));
    struct SCase {
        s32 X, Y;
        SRGB Color;
    } cases[] = {
        {10, 10, {255, 0, 0}}, {49, 39, {255, 0, 0}}, {50, 40, {0, 0, 0}}, {9, 10, {0, 0, 0}},
        {20, 70, {0, 0, 255}}, {40, 70, {0, 0, 0}},   {80, 100, {0, 255, 0}}, {150, 5, {255, 255, 0}},
    };
    for (const SCase& c : cases)
        expectColor(pixel(c.X, c.Y), c.Color, "at " + std::to_string(c.X) + "," + std::to_string(c.Y), 0);
}

// A 4 x 4 texture: red, green / blue, white quarters.
video::ITexture* quarterTexture(video::IVideoDriver* driver, const c8* name) {
    auto image = RefPtr<video::CImage>::adopt(new video::CImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(4, 4)));
    for (s32 y = 0; y < 4; ++y)
        for (s32 x = 0; x < 4; ++x)
            image->setPixel(x, y,
                            y < 2 ? (x < 2 ? SColor(255, 255, 0, 0) : SColor(255, 0, 255, 0))
                                  : (x < 2 ? SColor(255, 0, 0, 255) : SColor(255, 255, 255, 255)));
    // The driver keeps the texture; a test gives it back with removeTexture because the driver
    // outlives the test.
    return driver->addTexture(name, image.get());
}

TEST_F(OpenGLDriver, Draws2DImagesAtTheirPixels) {
    video::ITexture* texture = quarterTexture(driver, "quarters");
    ASSERT_NE(texture, nullptr);
    driver->draw2DImage(texture, core::position2di(20, 30));
    // The clip leaves two of the image's four columns, 100 and 101. Column 102 would be green
    // without it and is expected black.
    const core::rect<s32> clip(100, 0, 102, 120);
    driver->draw2DImage(texture, core::position2di(100, 30), core::rect<s32>(0, 0, 4, 4), &clip);
    // Stretches the white 2 x 2 quarter to 8 x 8 pixels. Its first and last pixels, (40, 30) and
    // (47, 37), must both be pure white, so nothing from the neighbouring quarters may be mixed
    // in.
    driver->draw2DImage(texture, core::rect<s32>(40, 30, 48, 38), core::rect<s32>(2, 2, 4, 4));
    struct SCase {
        s32 X, Y;
        SRGB Color;
    } cases[] = {
        {20, 30, {255, 0, 0}},  {23, 30, {0, 255, 0}},     {20, 33, {0, 0, 255}}, {23, 33, {255, 255, 255}},
        {24, 30, {0, 0, 0}},    {101, 30, {255, 0, 0}},    {102, 30, {0, 0, 0}},  {40, 30, {255, 255, 255}},
        {47, 37, {255, 255, 255}},
    };
    for (const SCase& c : cases)
        expectColor(pixel(c.X, c.Y), c.Color, "at " + std::to_string(c.X) + "," + std::to_string(c.Y), 0);
    driver->removeTexture(texture);
}

TEST_F(OpenGLDriver, ConvertsViewPortsToTheBottomLeftOrigin) {
    struct SCase {
        // Area is given from the top left, while OpenGL wants the lower edge from the bottom:
        // 20..50 becomes y = 120 - 50 = 70 with height 30. An area that starts at -10 is first cut
        // at the screen edge.
        core::rect<s32> Area;
        core::rect<s32> Stored;
        GLint Expected[4];  // unchanged from the full screen when nothing remains
    } cases[] = {
        {{10, 20, 60, 50}, {10, 20, 60, 50}, {10, H - 50, 50, 30}},
        {{-10, -10, 40, 30}, {0, 0, 40, 30}, {0, H - 30, 40, 30}},
        {{200, 200, 300, 300}, {200, 200, 200, 200}, {0, 0, W, H}},
    };
    for (const auto& c : cases) {
        // Starts each case from the full screen, because the third one lies outside and must leave
        // OpenGL's view port as it was.
        driver->setViewPort(core::rect<s32>(0, 0, W, H));
        driver->setViewPort(c.Area);
        GLint viewPort[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewPort);
        for (u32 i = 0; i < 4; ++i)
            EXPECT_EQ(viewPort[i], c.Expected[i]) << "component " << i;
        // Compares only the size of the area, which is 0 for the case that lies outside.
        EXPECT_EQ(driver->getViewPort().getArea(), c.Stored.getArea());
    }
    driver->setViewPort(core::rect<s32>(0, 0, W, H));
}

TEST_F(OpenGLDriver, LightsLitMaterialsAndKeepsToTheMaximumLightCount) {
    video::SMaterial material;
    material.Lighting = true;
    driver->setMaterial(material);
    // No ambient light, so the triangle is black until a light is added.
    driver->setAmbientLight(video::SColorf(0.0f, 0.0f, 0.0f, 0.0f));
    const auto vertices = triangle<video::S3DVertex>(SColor(255, 255, 0, 0));
    const u16 indices[] = {0, 1, 2};
    driver->drawTriangleList(vertices.data(), 3, indices, 1);
    expectColor(pixel(W / 2, H / 2), {0, 0, 0}, "without lights");

    video::SLight light;
    light.Type = video::ELT_DIRECTIONAL;
    light.Direction = core::vector3df(0.0f, 0.0f, 1.0f);
    // The vertices are red, and red under a green light would come out black. The expected green
    // shows that a lit surface takes its colour from the material, not from the vertices.
    light.DiffuseColor = video::SColorf(0.0f, 1.0f, 0.0f);
    driver->addDynamicLight(light);
    // Lies at the same depth as the first triangle with no clear between them, so it shows only
    // because the depth test lets equal values pass.
    driver->drawTriangleList(vertices.data(), 3, indices, 1);
    expectColor(pixel(W / 2, H / 2), {0, 255, 0}, "with a green light");

    const u32 maximum = driver->getMaxDynamicLights();
    ASSERT_GT(maximum, 0u);
    // One light exists already, so this loop asks for one more than the maximum and the last must
    // be turned away.
    for (u32 i = 1; i <= maximum; ++i)
        driver->addDynamicLight(light);
    EXPECT_EQ(driver->getDynamicLightCount(), maximum);
    driver->deleteAllDynamicLights();
    EXPECT_EQ(driver->getDynamicLightCount(), 0u);
    GLboolean enabled = GL_TRUE;
    // Deleting the lights must also switch them off in OpenGL, not just empty the driver's list.
    // The variable starts as true so that a query without effect would fail.
    glGetBooleanv(GL_LIGHT0, &enabled);
    EXPECT_EQ(enabled, GL_FALSE);
}

TEST_F(OpenGLDriver, FogsFragmentsByDepth) {
    driver->setFog(SColor(255, 0, 0, 255), true, 0.0f, 1.0f);
    // At depth 0.9 in a linear fog from 0 to 1, a tenth of the red remains: about 25 red and 230
    // blue. The limits 60 and 180 leave room for differences between implementations.
    const auto vertices = triangle<video::S3DVertex>(SColor(255, 255, 0, 0), 0.9f);
    const u16 indices[] = {0, 1, 2};
    for (bool fog : {false, true}) {
        driver->beginScene(true, true, SColor(255, 0, 0, 0));
        video::SMaterial material = unlit();
        // The fog itself stays set for both passes; only the material decides whether it is
        // applied.
        material.FogEnable = fog;
        driver->setMaterial(material);
        driver->drawTriangleList(vertices.data(), 3, indices, 1);
        const SRGB got = pixel(W / 2, H / 2);
        if (fog) {
            EXPECT_LT(got.R, 60);
            EXPECT_GT(got.B, 180);
        } else {
            expectColor(got, {255, 0, 0}, "without fog");
        }
    }
    driver->setMaterial(unlit());
}

TEST_F(OpenGLDriver, CapturesTheScreenTopRowFirst) {
    driver->draw2DRectangle(SColor(255, 255, 0, 0), core::rect<s32>(0, 0, W, 10));
    driver->draw2DRectangle(SColor(255, 0, 0, 255), core::rect<s32>(0, H - 10, W, H));
    // The frame is finished before it is captured.
    driver->endScene();
    // The caller owns the captured image, so it is adopted without adding a reference.
    auto image = RefPtr<video::IImage>::adopt(driver->captureScreen());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getColorFormat(), video::ECF_R8G8B8);
    EXPECT_EQ(image->getDimension(), core::dimension2d<s32>(W, H));
    // Red was drawn at the top and must be in row 0, although OpenGL delivers the bottom row
    // first.
    EXPECT_EQ(image->getPixel(5, 0), SColor(255, 255, 0, 0));
    EXPECT_EQ(image->getPixel(5, H - 1), SColor(255, 0, 0, 255));
    EXPECT_EQ(image->getPixel(5, H / 2), SColor(255, 0, 0, 0));
    // Opens a new scene to match the endScene call in TearDown.
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
}

// Draws a red upper-left quarter into target on green, then the target as a 2D image at (10, 10).
void drawThroughTarget(video::COpenGLDriver* driver, video::ITexture* target) {
    const core::dimension2d<s32> size = target->getSize();
    // A failed assertion leaves only this helper; the calling test goes on to its own pixel
    // checks.
    ASSERT_TRUE(driver->setRenderTarget(target, true, true, SColor(255, 0, 255, 0)));
    EXPECT_EQ(driver->getCurrentRenderTargetSize(), size);
    driver->draw2DRectangle(SColor(255, 255, 0, 0), core::rect<s32>(0, 0, size.Width / 2, size.Height / 2));
    // A null target leads back to the screen, and clearing it to black keeps the target's red and
    // green distinct from the background.
    ASSERT_TRUE(driver->setRenderTarget(nullptr, true, true, SColor(255, 0, 0, 0)));
    EXPECT_EQ(driver->getCurrentRenderTargetSize(), core::dimension2d<s32>(W, H));
    driver->draw2DImage(target, core::position2di(10, 10));
}

TEST_F(OpenGLDriver, RendersIntoFrameBufferObjectsSharingDepthBuffers) {
    if (!driver->queryFeature(video::EVDF_FRAMEBUFFER_OBJECT))
        GTEST_SKIP() << "no frame-buffer objects";
    // The counts below are compared with this starting value rather than with fixed numbers.
    const u32 depthTextures = driver->getDepthTextureCount();
    video::ITexture* target = driver->addRenderTargetTexture(core::dimension2d<s32>(64, 64));
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->isRenderTarget());
    EXPECT_EQ(target->getName(), "rt");
    drawThroughTarget(driver, target);
    // Screen pixel (12, 12) is pixel (2, 2) of the target, drawn at (10, 10). If the target came
    // out upside down, green would be here.
    expectColor(pixel(12, 12), {255, 0, 0}, "upper left of the target", 0);
    expectColor(pixel(10 + 60, 10 + 60), {0, 255, 0}, "lower right of the target", 0);
    // Green here shows that the red covers only the left half.
    expectColor(pixel(10 + 60, 12), {0, 255, 0}, "upper right of the target", 0);

    video::ITexture* second = driver->addRenderTargetTexture(core::dimension2d<s32>(64, 64), "second");
    EXPECT_EQ(driver->getDepthTextureCount(), depthTextures + 1) << "same size, one depth buffer";
    video::ITexture* third = driver->addRenderTargetTexture(core::dimension2d<s32>(32, 32), "third");
    EXPECT_EQ(driver->getDepthTextureCount(), depthTextures + 2);
    driver->removeTexture(target);
    driver->removeTexture(second);
    driver->removeTexture(third);
    // The shared depth buffer may go only after both 64 x 64 targets are removed, and the 32 x 32
    // one goes with its single user.
    EXPECT_EQ(driver->getDepthTextureCount(), depthTextures);
}

TEST_F(OpenGLDriver, RendersIntoCopiedTexturesWithoutFrameBufferObjects) {
    // Must come before the targets are added, as it decides how they are made and why their size
    // is limited by the screen.
    driver->disableFeature(video::EVDF_FRAMEBUFFER_OBJECT);
    struct SCase {
        core::dimension2d<s32> Requested, Made;
    } cases[] = {
        {{100, 60}, {100, 60}},   // not powers of two: only limited by the screen
        {{64, 64}, {64, 64}},     // fits
        {{256, 256}, {128, 64}},  // limited to 160 x 120, then powers of two
    };
    for (const SCase& c : cases) {
        video::ITexture* target = driver->addRenderTargetTexture(c.Requested, "copied");
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->getOriginalSize(), c.Made);
        EXPECT_TRUE(target->isRenderTarget());
        driver->removeTexture(target);
    }
    video::ITexture* target = driver->addRenderTargetTexture(core::dimension2d<s32>(64, 64), "copied");
    drawThroughTarget(driver, target);
    expectColor(pixel(12, 12), {255, 0, 0}, "upper left of the target", 0);
    // The copied picture must have the same orientation as the one drawn through a frame-buffer
    // object, so the same helper and pixels are used.
    expectColor(pixel(10 + 60, 10 + 60), {0, 255, 0}, "lower right of the target", 0);
    driver->removeTexture(target);
    driver->disableFeature(video::EVDF_FRAMEBUFFER_OBJECT, false);
}

TEST_F(OpenGLDriver, RefusesTexturesOfOtherDrivers) {
    auto image = RefPtr<video::CImage>::adopt(new video::CImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(2, 2)));
    // A texture of another driver class, which this driver must recognise and refuse both as a
    // texture and as a render target.
    auto foreign = RefPtr<video::CSoftwareTexture>::adopt(new video::CSoftwareTexture(image.get(), "soft"));
    EXPECT_FALSE(driver->setActiveTexture(0, foreign.get()));
    EXPECT_TRUE(recorder.logged("Fatal Error: Tried to set a texture not owned by this driver."));
    EXPECT_FALSE(driver->setRenderTarget(foreign.get()));
    // The four stages are 0 to 3, so 4 is refused even for a null texture, while null on stage 0
    // is valid and clears it.
    EXPECT_FALSE(driver->setActiveTexture(4, nullptr));
    EXPECT_TRUE(driver->setActiveTexture(0, nullptr));
}

TEST_F(OpenGLDriver, ClipsWithUserClipPlanes) {
    const auto vertices = triangle<video::S3DVertex>(SColor(255, 255, 0, 0));
    const u16 indices[] = {0, 1, 2};
    // An index beyond the available planes is refused.
    EXPECT_FALSE(driver->setClipPlane(1000, core::plane3df(1.0f, 0.0f, 0.0f, 0.0f), true));
    // The plane x = 0 with its normal along +x keeps the right half. Pixel 64 lies at about x =
    // -0.2 and is cut off, pixel 96 at about 0.2 and stays.
    ASSERT_TRUE(driver->setClipPlane(0, core::plane3df(1.0f, 0.0f, 0.0f, 0.0f), true));
    driver->drawTriangleList(vertices.data(), 3, indices, 1);
    expectColor(pixel(64, H / 2), {0, 0, 0}, "left of the plane");
    expectColor(pixel(96, H / 2), {255, 0, 0}, "right of the plane");
    // Also needed for the tests that follow, since the plane belongs to the shared driver.
    driver->enableClipPlane(0, false);
    driver->drawTriangleList(vertices.data(), 3, indices, 1);
    expectColor(pixel(64, H / 2), {255, 0, 0}, "plane switched off");
}

// Sets the colour the test shaders draw with, by name or by register.
class CTintCallback : public video::IShaderConstantSetCallBack {
public:
    explicit CTintCallback(bool byName) : ByName(byName) {}
    void onSetConstants(video::IMaterialRendererServices* services, s32) override {
        // Blue is in none of the vertices, so a blue pixel proves that the constant reached the
        // shader. By name the count is 4 floats; by register it is one register of four floats,
        // starting at 0.
        const f32 tint[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        if (ByName)
            services->setPixelShaderConstant("tint", tint, 4);
        else
            services->setPixelShaderConstant(tint, 0, 1);
    }
    bool ByName;
};

TEST_F(OpenGLDriver, AddsShaderMaterialsThatDrawAndRejectsBrokenPrograms) {
    video::IGPUProgrammingServices* gpu = driver->getShaderServices();
    // Both vertex programs use the fixed transform, so the triangle covers the same pixels as
    // without a shader.
    const c8* glslVertex = "void main() { gl_Position = ftransform(); }";
    const c8* glslPixel = "uniform vec4 tint; void main() { gl_FragColor = tint; }";
    const c8* arbVertex = "!!ARBvp1.0\nOPTION ARB_position_invariant;\nEND\n";
    // Reads local parameter 0, the register that the callback fills when it does not go by name.
    const c8* arbPixel = "!!ARBfp1.0\nMOV result.color, program.local[0];\nEND\n";
    struct SCase {
        bool HighLevel;
        const c8* Vertex;
        const c8* Pixel;
        bool Works;
    } cases[] = {
        {true, glslVertex, glslPixel, true},
        {true, glslVertex, "void main() { gl_FragColor = nonsense; }", false},
        {false, arbVertex, arbPixel, true},
        {false, arbVertex, "!!ARBfp1.0\nBAD result.color;\nEND\n", false},
    };
    const auto vertices = triangle<video::S3DVertex>(SColor(255, 255, 0, 0));
    const u16 indices[] = {0, 1, 2};
    for (const SCase& c : cases) {
        // A kind of shader that the machine lacks is passed over, and the other kind is still
        // tested.
        if (c.HighLevel ? !driver->queryFeature(video::EVDF_ARB_GLSL)
                        : !driver->queryFeature(video::EVDF_ARB_FRAGMENT_PROGRAM_1))
            continue;
        auto callback = RefPtr<CTintCallback>::adopt(new CTintCallback(c.HighLevel));
        const s32 type = c.HighLevel ? gpu->addHighLevelShaderMaterial(c.Vertex, "main", video::EVST_VS_1_1, c.Pixel,
                                                                       "main", video::EPST_PS_1_1, callback.get())
                                     : gpu->addShaderMaterial(c.Vertex, c.Pixel, callback.get());
        if (!c.Works) {
            // A program that does not compile gives -1 and no material type.
            EXPECT_EQ(type, -1) << c.Pixel;
            continue;
        }
        // New materials are numbered after the built-in ones, so a valid type is never below this
        // count.
        ASSERT_GE(type, video::EMT_BUILT_IN_COUNT) << c.Pixel;
        driver->beginScene(true, true, SColor(255, 0, 0, 0));
        video::SMaterial material = unlit();
        material.MaterialType = type;
        driver->setMaterial(material);
        driver->drawTriangleList(vertices.data(), 3, indices, 1);
        expectColor(pixel(W / 2, H / 2), {0, 0, 255}, c.Pixel);
        driver->setMaterial(unlit());
        // Red again shows that the shader is unbound when the material changes; if it stayed
        // active, this triangle would be blue too.
        driver->drawTriangleList(vertices.data(), 3, indices, 1);
        expectColor(pixel(W / 2, H / 2), {255, 0, 0}, std::string("back to solid after ") + c.Pixel);
    }
}

} // namespace
} // namespace krx
