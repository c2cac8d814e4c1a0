// The null driver: material renderer table, lights, frame statistics, texture options, the
// generic drawing helpers, hardware-buffer bookkeeping, resizing and shader services.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CNullDriver.h"
#include "CRecordingDriver.h"
#include "IMaterialRenderer.h"
#include "VideoTestSupport.h"

using namespace krx;
using namespace krx::video;

namespace {

// The factory's pointer already carries one reference. adoptRef takes that one over without adding
// another, so the driver is freed when the test's RefPtr goes. The downcast is unchecked and holds
// only while the factory really makes a CNullDriver; the tests need it for methods of the concrete
// class. Passing null means there is no file system behind the driver.
RefPtr<CNullDriver> makeNullDriver() {
    return adoptRef(static_cast<CNullDriver*>(createNullDriver(nullptr, core::dimension2d<s32>(320, 200))));
}

// Counts the hardware links it makes and draws.
class CLinkingDriver : public CNullDriver {
public:
    CLinkingDriver() : CNullDriver(nullptr, core::dimension2d<s32>(8, 8)) {}
    // Links are removed here, while the object is still a CLinkingDriver. Once this destructor has
    // ended, virtual calls reach the base class versions, and the override that counts deletions
    // would be passed over.
    ~CLinkingDriver() override { removeAllHardwareBuffers(); }
    SHWBufferLink* createHardwareBuffer(const scene::IMeshBuffer* mb) override {
        ++Created;
        // The link takes its own reference to the mesh buffer, which the tests read back through
        // referenceCount().
        return new SHWBufferLink(mb);
    }
    void drawHardwareBuffer(SHWBufferLink* link) override {
        ++Drawn;
        // Zero marks the link as just used. The expiry test depends on this: without the reset, a
        // drawn buffer would age as fast as an idle one.
        link->LastUsed = 0;
    }
    void deleteHardwareBuffer(SHWBufferLink* link) override {
        ++Deleted;
        // The base class still disposes of the link and so gives back the mesh buffer's reference;
        // this override only adds the count.
        CNullDriver::deleteHardwareBuffer(link);
    }
    int Created = 0, Drawn = 0, Deleted = 0;
};

// A driver with a small primitive limit, as concrete drivers have.
class CLimitedDriver : public CNullDriver {
public:
    CLimitedDriver() : CNullDriver(nullptr, core::dimension2d<s32>(8, 8)) {}
    // checkPrimitiveCount compares against this virtual, so 100 primitives pass and 101 fail. The
    // using declarations below sit in the public part, which lets a test call these members on the
    // object directly.
    u32 getMaxPrimitiveCount() const override { return 100; }
    using CNullDriver::checkPrimitiveCount;
    using CNullDriver::isFeatureEnabled;
};

} // namespace

// Indices are given out in order of adding: the built-in renderers fill 0 to 23, so the first one
// added by a user must get 24. Material types are used as indices into this table, which is why
// the built-in order has to stay as it is.
TEST(NullDriver, BuiltInMaterialRenderersAndRenaming) {
    auto driver = makeNullDriver();
    ASSERT_EQ(driver->getMaterialRendererCount(), 24u);
    for (u32 i = 0; i < 24; ++i)
        EXPECT_STREQ(driver->getMaterialRendererName(i), sBuiltInMaterialTypeNames[i]);
    // One past the end gives null for both the name and the renderer, so callers can probe an
    // index without checking the count first.
    EXPECT_EQ(driver->getMaterialRendererName(24), nullptr);
    EXPECT_EQ(driver->getMaterialRenderer(24), nullptr);
    EXPECT_FALSE(driver->getMaterialRenderer(EMT_TRANSPARENT_ADD_COLOR)->isTransparent());
    // A null renderer is refused with -1 and takes no slot; otherwise the next one added would get
    // 25 and not 24.
    EXPECT_EQ(driver->addMaterialRenderer(nullptr, "none"), -1);

    RefPtr<IMaterialRenderer> renderer = adoptRef(new IMaterialRenderer());
    EXPECT_EQ(driver->addMaterialRenderer(renderer.get(), "mine"), 24);
    // The same renderer may be added twice. Each entry holds its own reference, so the count
    // becomes 1 for the test plus 2 for the table, 3 in all. With no name given, the entry's name
    // is an empty string and not null.
    EXPECT_EQ(driver->addMaterialRenderer(renderer.get()), 25);
    EXPECT_STREQ(driver->getMaterialRendererName(25), "");
    EXPECT_EQ(renderer->referenceCount(), 3);

    // Names of built-in entries are fixed: the call on index 5 is ignored without an error, while
    // index 24, a user's entry, takes the new name.
    driver->setMaterialRendererName(5, "renamed");
    EXPECT_STREQ(driver->getMaterialRendererName(5), "lightmap_m4");
    driver->setMaterialRendererName(24, "renamed");
    EXPECT_STREQ(driver->getMaterialRendererName(24), "renamed");
    // With 26 entries the valid indices end at 25. Both 26 and -1 are ignored, and neither call
    // adds an entry.
    driver->setMaterialRendererName(26, "beyond");
    driver->setMaterialRendererName(-1, "negative");
    EXPECT_EQ(driver->getMaterialRendererCount(), 26u);
}

TEST(NullDriver, DynamicLights) {
    auto driver = makeNullDriver();
    // The maximum of zero is no cap on the list: the driver still stores each light it is given,
    // as the count of 3 below shows.
    EXPECT_EQ(driver->getMaxDynamicLights(), 0u);
    SLight light;
    for (s32 type : {ELT_POINT, ELT_SPOT, ELT_DIRECTIONAL}) {
        light.Type = type;
        driver->addDynamicLight(light);
    }
    ASSERT_EQ(driver->getDynamicLightCount(), 3u);
    EXPECT_EQ(driver->getDynamicLight(1)->Type, ELT_SPOT);
    EXPECT_EQ(driver->getDynamicLight(3), nullptr);
    // Index 0 was valid before this call and gives null after it, so an index must not be kept
    // across a deletion.
    driver->deleteAllDynamicLights();
    EXPECT_EQ(driver->getDynamicLightCount(), 0u);
    EXPECT_EQ(driver->getDynamicLight(0), nullptr);
}

TEST(NullDriver, FrameStatisticsOverPeriodsOfOneAndAHalfSeconds) {
    u32 now = 1000;
    auto driver = makeNullDriver();
    // The lambda captures now by reference, so the test moves the clock just by assigning to the
    // variable and needs no waiting.
    driver->setRealTimeSource([&now] { return now; });
    // Before the first period is complete, the driver reports a preset 60 and not zero.
    EXPECT_EQ(driver->getFPS(), 60);
    for (int frame = 0; frame < 30; ++frame) {
        // Frames end at 1050, 1100 and so on up to 2500. The period counts from 1000, the clock's
        // value when the source was set, so only the thirtieth frame reaches 1500 ms; until then
        // the average stays 0.
        now = 1000 + 50 * u32(frame + 1);
        driver->beginScene();
        // Null vertices and indices do no harm here, since the null driver only adds the primitive
        // count to its statistics.
        driver->drawTriangleList(static_cast<const S3DVertex*>(nullptr), 0, nullptr, 10);
        driver->endScene();
        if (now - 1000 < 1500) {
            EXPECT_EQ(driver->getPrimitivesDrawn(1), 0u) << frame;
        }
    }
    // The argument picks the figure: 0 is the last frame (10), 2 the running total (30 * 10 = 300)
    // and 1 the average per second. A number outside these, such as 7, gives 0.
    EXPECT_EQ(driver->getPrimitivesDrawn(0), 10u);
    EXPECT_EQ(driver->getPrimitivesDrawn(2), 300u);
    EXPECT_EQ(driver->getPrimitivesDrawn(1), 200u);  // 300 primitives in 1500 ms
    // 30 frames in 1500 ms give 30 * 1000 / 1500 = 20.
    EXPECT_EQ(driver->getFPS(), 20);
    EXPECT_EQ(driver->getPrimitivesDrawn(7), 0u);
}

TEST(NullDriver, FpsAndAverageRoundUp) {
    u32 now = 100000;
    auto driver = makeNullDriver();
    driver->setRealTimeSource([&now] { return now; });
    for (int frame = 1; frame <= 40; ++frame) {
        // Frames of 45 ms do not divide the period evenly: 33 frames make 1485 ms, still too
        // short, and the 34th makes 1530 ms. The results are therefore worked out over 1530 ms and
        // 34 * 3 = 102 primitives. The last six frames add only 270 ms, so they start a new period
        // without changing the reported values.
        now = 100000 + 45 * u32(frame);
        driver->beginScene();
        driver->drawPrimitives(nullptr, 0, nullptr, 3, EVT_STANDARD, EPT_TRIANGLES, EIT_16BIT);
        driver->endScene();
    }
    EXPECT_EQ(driver->getFPS(), 23);                // ceil(1000 * 34 / 1530)
    EXPECT_EQ(driver->getPrimitivesDrawn(1), 67u);  // ceil(1000 * 102 / 1530)
}

TEST(NullDriver, ExclusiveTextureOptions) {
    auto driver = makeNullDriver();
    // These two are switched on in a fresh driver, so the checks further down show a real change
    // and not just the starting state.
    EXPECT_TRUE(driver->getTextureOption(ETCF_ALWAYS_32_BIT));
    EXPECT_TRUE(driver->getTextureOption(ETCF_CREATE_MIP_MAPS));
    driver->setTextureOption(ETCF_ALWAYS_16_BIT, true);
    // The 16-bit, 32-bit, quality and speed options form one group in which setting one clears the
    // others. Quality is set last, so it alone remains, while the mip map option lies outside the
    // group and keeps its value.
    driver->setTextureOption(ETCF_OPTIMIZED_FOR_QUALITY, true);
    EXPECT_FALSE(driver->getTextureOption(ETCF_ALWAYS_16_BIT));
    EXPECT_FALSE(driver->getTextureOption(ETCF_ALWAYS_32_BIT));
    EXPECT_FALSE(driver->getTextureOption(ETCF_OPTIMIZED_FOR_SPEED));
    EXPECT_TRUE(driver->getTextureOption(ETCF_OPTIMIZED_FOR_QUALITY));
    EXPECT_TRUE(driver->getTextureOption(ETCF_CREATE_MIP_MAPS));
    // The alpha option does not belong to the group either, so setting it must leave quality on.
    driver->setTextureOption(ETCF_NO_ALPHA_CHANNEL, true);
    EXPECT_TRUE(driver->getTextureOption(ETCF_OPTIMIZED_FOR_QUALITY));
    driver->setTextureOption(ETCF_CREATE_MIP_MAPS, false);
    EXPECT_FALSE(driver->getTextureOption(ETCF_CREATE_MIP_MAPS));
}

TEST(NullDriver, DrawingHelpersForwardToThePrimitiveCalls) {
    RefPtr<CRecordingDriver> driver = adoptRef(CRecordingDriver::create());
    S3DVertex v[3];
    S3DVertex2TCoords v2[3];
    S3DVertexTangents vt[3];
    const u16 indices[3] = {0, 1, 2};
    driver->drawTriangleList(vt, 3, indices, 1);
    driver->drawTriangleList(v2, 3, indices, 1);
    driver->drawTriangleList(v, 3, indices, 1);
    driver->drawTriangleFan(v2, 3, indices, 1);
    driver->drawTriangleFan(v, 3, indices, 1);
    // The vertex type in each string comes from the overload chosen by the array: 0 for v, 1 for
    // v2 and 2 for vt. Primitive 6 is a triangle list and 5 a fan, and index 0 stands for 16-bit
    // indices. Order counts, as the whole list is compared.
    const std::vector<std::string> expected = {
        "drawPrimitives 3 vertices 1 primitives type 2 primitive 6 index 0",
        "drawPrimitives 3 vertices 1 primitives type 1 primitive 6 index 0",
        "drawPrimitives 3 vertices 1 primitives type 0 primitive 6 index 0",
        "drawPrimitives 3 vertices 1 primitives type 1 primitive 5 index 0",
        "drawPrimitives 3 vertices 1 primitives type 0 primitive 5 index 0",
    };
    EXPECT_EQ(driver->Calls, expected);

    driver->clearCalls();
    // A triangle becomes its three edges, each starting where the last one ended, and the third
    // closes the outline at the first corner.
    driver->draw3DTriangle(core::triangle3df(core::vector3df(0, 0, 0), core::vector3df(1, 0, 0),
                                             core::vector3df(0, 1, 0)),
                           SColor(0xFFFF0000));
    EXPECT_EQ(driver->Calls, (std::vector<std::string>{"draw3DLine (0,0,0)-(1,0,0) ffff0000",
                                                       "draw3DLine (1,0,0)-(0,1,0) ffff0000",
                                                       "draw3DLine (0,1,0)-(0,0,0) ffff0000"}));
    driver->clearCalls();
    driver->draw3DBox(core::aabbox3df(0, 0, 0, 1, 2, 3));
    // A box has 12 edges, and only their number is checked, so the order in which they are drawn
    // may change.
    EXPECT_EQ(driver->count("draw3DLine"), 12u);

    driver->clearCalls();
    // Corners lie at x + r * sin(a) and y + r * cos(a), with a going up by 120 degrees for three
    // corners. The second is 10 + 4.33 and 10 - 2.5, which is cut to 14,7; the third is 5.67 and
    // 7.5, cut to 5,7.
    driver->draw2DPolygon(core::position2di(10, 10), 5.f, SColor(0xFFFFFFFF), 3);
    EXPECT_EQ(driver->Calls, (std::vector<std::string>{"draw2DLine 10,15-14,7 ffffffff", "draw2DLine 14,7-5,7 ffffffff",
                                                       "draw2DLine 5,7-10,15 ffffffff"}));
    driver->clearCalls();
    // One corner gives no line at all, not a line of zero length.
    driver->draw2DPolygon(core::position2di(0, 0), 5.f, SColor(0xFFFFFFFF), 1);
    EXPECT_TRUE(driver->Calls.empty());

    driver->draw2DRectangle(SColor(0xFF00FF00), core::rect<s32>(1, 2, 3, 4));
    EXPECT_EQ(driver->Calls.back(), "draw2DRectangle 1,2,3,4 ff00ff00");
}

TEST(NullDriver, BatchedImageDrawAdvancesByWidthAndKerning) {
    RefPtr<CRecordingDriver> driver = adoptRef(CRecordingDriver::create());
    core::array<core::rect<s32>> rects;
    rects.push_back(core::rect<s32>(0, 0, 5, 8));
    rects.push_back(core::rect<s32>(5, 0, 12, 8));
    core::array<s32> indices;
    for (s32 i : {1, 0, 7, -1, 1})
        indices.push_back(i);  // 7 and -1 are out of range and skipped
    // Each drawn rectangle moves x on by its width plus the kerning: 100 + 7 + 2 = 109, then 109 +
    // 5 + 2 = 116. Skipped indices must not move it, or the third image would land further right.
    driver->draw2DImage(nullptr, core::position2di(100, 50), rects, indices, 2);
    EXPECT_EQ(driver->Calls, (std::vector<std::string>{"draw2DImage null at 100,50 source 5,0,12,8",
                                                       "draw2DImage null at 109,50 source 0,0,5,8",
                                                       "draw2DImage null at 116,50 source 5,0,12,8"}));
    driver->clearCalls();
    RefPtr<IImage> image = adoptRef(driver->createImage(ECF_A8R8G8B8, core::dimension2d<s32>(6, 3)));
    ITexture* texture = driver->addTexture("sprite", image.get());
    driver->draw2DImage(texture, core::position2di(4, 4));
    // The source rectangle comes from the texture's size, so a null texture leaves nothing to draw
    // and no call is recorded. The batched form above takes its rectangles from the caller and
    // does pass null on.
    driver->draw2DImage(nullptr, core::position2di(4, 4));
    EXPECT_EQ(driver->Calls, (std::vector<std::string>{"draw2DImage sprite at 4,4 source 0,0,6,3"}));
}

TEST(NullDriver, MeshBuffersUseHardwareLinksFromFiveHundredVertices) {
    RefPtr<CLinkingDriver> driver = adoptRef(new CLinkingDriver());
    RefPtr<test::CTestMeshBuffer> small = adoptRef(new test::CTestMeshBuffer(499, 6));
    RefPtr<test::CTestMeshBuffer> large = adoptRef(new test::CTestMeshBuffer(500, 9));
    RefPtr<test::CTestMeshBuffer> never = adoptRef(new test::CTestMeshBuffer(900, 3));
    // A hint is needed as well as enough vertices. Here small has the hint but is one vertex
    // short, never is large but has no hint, and large meets both conditions with a hint for its
    // indices alone.
    small->setMappingHint(scene::EHM_STATIC, scene::EBT_VERTEX_AND_INDEX);
    large->setMappingHint(scene::EHM_STATIC, scene::EBT_INDEX);

    EXPECT_EQ(driver->getBufferLink(small.get()), nullptr);
    EXPECT_EQ(driver->getBufferLink(never.get()), nullptr);
    EXPECT_EQ(driver->getBufferLink(nullptr), nullptr);
    CNullDriver::SHWBufferLink* link = driver->getBufferLink(large.get());
    ASSERT_NE(link, nullptr);
    // Asking again must find the existing link. A second one would raise Created to 2 and hold the
    // buffer twice.
    EXPECT_EQ(driver->getBufferLink(large.get()), link);
    EXPECT_EQ(driver->Created, 1);
    EXPECT_EQ(large->referenceCount(), 2);  // the link holds the buffer

    driver->beginScene();
    // The large buffer goes to drawHardwareBuffer, which adds nothing to the statistics in this
    // class. The 2 primitives counted below are the 6 indices of the small buffer, and the null
    // buffer is ignored.
    driver->drawMeshBuffer(large.get());
    driver->drawMeshBuffer(small.get());
    driver->drawMeshBuffer(nullptr);
    driver->endScene();
    EXPECT_EQ(driver->Drawn, 1);
    EXPECT_EQ(driver->getPrimitivesDrawn(0), 2u);  // the small buffer drawn from memory

    driver->removeHardwareBuffer(large.get());
    EXPECT_EQ(driver->getHardwareBufferCount(), 0u);
    EXPECT_EQ(large->referenceCount(), 1);
}

TEST(NullDriver, UnusedHardwareLinksExpire) {
    RefPtr<CLinkingDriver> driver = adoptRef(new CLinkingDriver());
    RefPtr<test::CTestMeshBuffer> used = adoptRef(new test::CTestMeshBuffer(600, 3));
    RefPtr<test::CTestMeshBuffer> idle = adoptRef(new test::CTestMeshBuffer(600, 3));
    used->setMappingHint(scene::EHM_DYNAMIC, scene::EBT_VERTEX);
    idle->setMappingHint(scene::EHM_DYNAMIC, scene::EBT_VERTEX);
    driver->getBufferLink(used.get());
    driver->getBufferLink(idle.get());
    // Each update ages both links by one. After exactly the maximum number of updates the idle
    // link is at the limit but not over it, so both remain; the extra update after the loop takes
    // it over.
    for (u32 frame = 0; frame < CNullDriver::HARDWARE_BUFFER_MAX_UNUSED_FRAMES; ++frame) {
        // Drawing resets the age of the used link, so at the end it is 10000 updates younger than
        // the idle one and survives.
        if (frame == 10000)
            driver->drawMeshBuffer(used.get());
        driver->updateAllHardwareBuffers();
    }
    EXPECT_EQ(driver->getHardwareBufferCount(), 2u);
    driver->updateAllHardwareBuffers();
    EXPECT_EQ(driver->getHardwareBufferCount(), 1u);
    EXPECT_EQ(driver->Deleted, 1);
    driver->removeAllHardwareBuffers();
    // The expired link and the one removed by hand both go through deleteHardwareBuffer, so a
    // driver can free its own resources there.
    EXPECT_EQ(driver->Deleted, 2);
    EXPECT_EQ(idle->referenceCount(), 1);
}

TEST(NullDriver, ResizeMovesAFullScreenViewPortOnly) {
    auto driver = makeNullDriver();
    EXPECT_EQ(driver->getViewPort(), core::rect<s32>(0, 0, 320, 200));
    // The view port equals the whole 320 x 200 screen at this point, and that is why it grows with
    // the resize. The render target size follows too, as no other target has been set.
    driver->handleResize(core::dimension2d<s32>(640, 480));
    EXPECT_EQ(driver->getViewPort(), core::rect<s32>(0, 0, 640, 480));
    EXPECT_EQ(driver->getScreenSize(), core::dimension2d<s32>(640, 480));
    EXPECT_EQ(driver->getCurrentRenderTargetSize(), core::dimension2d<s32>(640, 480));
}

TEST(NullDriver, FixedAnswersAndStoredSettings) {
    auto driver = makeNullDriver();
    EXPECT_EQ(driver->getDriverType(), EDT_NULL);
    // Wrapping the name in a wstring compares the characters; two bare pointers would be compared
    // by address.
    EXPECT_EQ(std::wstring(driver->getName()), L"Krellix NullDevice");
    EXPECT_EQ(driver->getColorFormat(), ECF_R5G6B5);
    EXPECT_EQ(driver->getMaxPrimitiveCount(), 0xFFFFFFFFu);
    EXPECT_EQ(driver->getVendorInfo(), "Not available on this driver.");
    EXPECT_FALSE(driver->queryFeature(EVDF_STENCIL_BUFFER));
    EXPECT_FALSE(driver->checkDriverReset());
    EXPECT_FALSE(driver->setClipPlane(0, core::plane3df()));
    // Null is a regular answer from these three getters, so code that works with any driver has to
    // check for it.
    EXPECT_EQ(driver->captureScreen(), nullptr);
    EXPECT_EQ(driver->getShaderServices(), nullptr);
    EXPECT_EQ(driver->getMeshManipulator(), nullptr);

    SColor color;
    bool linear, pixel, range;
    f32 start, end, density;
    // The variables above have no starting values, so getFog must write all seven of them through
    // its references.
    driver->getFog(color, linear, start, end, density, pixel, range);
    EXPECT_EQ(color.color, 0x00FFFFFFu);
    EXPECT_TRUE(linear);
    EXPECT_EQ(start, 50.f);
    EXPECT_EQ(end, 100.f);
    driver->setFog(SColor(0xFF102030), false, 1.f, 2.f, 0.5f, true, true);
    driver->getFog(color, linear, start, end, density, pixel, range);
    EXPECT_EQ(color.color, 0xFF102030u);
    EXPECT_FALSE(linear);
    EXPECT_EQ(density, 0.5f);
    EXPECT_TRUE(pixel && range);

    driver->setTextureBaseDirectory("media/");
    EXPECT_EQ(driver->getTextureBaseDirectory(), "media/");
    driver->setText2DMode(true);
    EXPECT_TRUE(driver->getText2DMode());
    driver->setAllowZWriteOnTransparent(true);
    EXPECT_TRUE(driver->getAllowZWriteOnTransparent());
}

TEST(NullDriver, ShaderServicesLogAndFail) {
    // The logger has to exist before the calls whose messages it is meant to catch.
    test::CCapturingLogger log;
    auto driver = makeNullDriver();
    // Failure is reported as -1, which can never be a material type, since those are indices from
    // 0 up.
    EXPECT_EQ(driver->addShaderMaterial("!!ARBvp1.0", nullptr), -1);
    EXPECT_TRUE(log.has("Shader materials not implemented yet in this driver, sorry.", ELL_INFORMATION));
    EXPECT_EQ(driver->addHighLevelShaderMaterial("void main(){}", "main", EVST_VS_1_1, nullptr, "main", EPST_PS_1_1),
              -1);
    EXPECT_TRUE(log.has("High level shader materials not available (yet) in this driver, sorry", ELL_INFORMATION));
    EXPECT_EQ(driver->addShaderMaterialFromFiles("/nonexistent/vs.txt", nullptr), -1);
    EXPECT_TRUE(log.has("Could not open vertex shader program file: /nonexistent/vs.txt", ELL_WARNING));
    // A null vertex file name means there is no vertex shader and is not an error, so the message
    // is about the pixel shader file.
    EXPECT_EQ(driver->addHighLevelShaderMaterialFromFiles(nullptr, "main", EVST_VS_1_1, "/nonexistent/ps.txt", "main",
                                                          EPST_PS_1_1),
              -1);
    EXPECT_TRUE(log.has("Could not open pixel shader program file", ELL_WARNING));
}

TEST(NullDriver, RecordingDriverKeepsTransformsAndMaterials) {
    RefPtr<CRecordingDriver> driver = adoptRef(CRecordingDriver::create());
    core::matrix4 m;
    m[12] = 5.f;
    driver->setTransform(ETS_WORLD, m);
    SMaterial material;
    material.MaterialType = EMT_TRANSPARENT_ALPHA_CHANNEL;
    driver->setMaterial(material);
    EXPECT_EQ(driver->getTransform(ETS_WORLD)[12], 5.f);
    // Each transform state has its own matrix, so setting the world matrix leaves the view matrix
    // at identity.
    EXPECT_TRUE(driver->getTransform(ETS_VIEW).isIdentityMatrix());
    EXPECT_EQ(driver->LastMaterial.MaterialType, EMT_TRANSPARENT_ALPHA_CHANNEL);
    // Only the two setters appear: reading a transform back is not recorded. Type 13 is the number
    // of the material type set above.
    EXPECT_EQ(driver->Calls, (std::vector<std::string>{"setTransform world", "setMaterial type 13"}));
}

TEST(NullDriver, PrimitiveLimitAndDisabledFeatures) {
    test::CCapturingLogger log;
    RefPtr<CLimitedDriver> driver = adoptRef(new CLimitedDriver());
    EXPECT_TRUE(driver->checkPrimitiveCount(100));
    EXPECT_FALSE(driver->checkPrimitiveCount(101));
    EXPECT_TRUE(log.has("Could not draw triangles, too many primitives(101), maxium is 100.", ELL_ERROR));

    EXPECT_TRUE(driver->isFeatureEnabled(EVDF_MULTITEXTURE));
    // isFeatureEnabled follows the switch set here, and passing false as the second argument turns
    // the feature on again.
    driver->disableFeature(EVDF_MULTITEXTURE);
    EXPECT_FALSE(driver->isFeatureEnabled(EVDF_MULTITEXTURE));
    driver->disableFeature(EVDF_MULTITEXTURE, false);
    EXPECT_TRUE(driver->isFeatureEnabled(EVDF_MULTITEXTURE));
    // EVDF_COUNT marks the end of the list and is no feature, so it must be accepted without harm
    // and reads as not enabled.
    driver->disableFeature(EVDF_COUNT);
    EXPECT_FALSE(driver->isFeatureEnabled(EVDF_COUNT));
}
