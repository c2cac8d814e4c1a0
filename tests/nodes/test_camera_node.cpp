// Document camera: payload round trip and the screen-following aspect ratio, the document
// attribute set with its aspect ratio choices and field of view in degrees, registration in and
// out of an editing environment, and drawing only as the active camera.
#include <cmath>

#include <gtest/gtest.h>

#include "COrvelCameraSceneNode.h"
#include "NodeTestKit.h"

using namespace krx;
using namespace krx::scene;
using namespace qs_test;

namespace {

// Drives the camera node with a recording driver and a scene manager that logs registrations, so
// results appear as bytes, attributes, matrices or call lists. Two tests carry state through a
// payload chunk into another camera, one goes through attribute sets, and the last registers and
// renders by hand. The aspect ratio links them: a fixed value is stored as it is, while automatic
// mode goes into the payload as 0 and is worked out from the screen on reading.
class CameraNodeTest : public ::testing::Test {
protected:
    RefPtr<video::CRecordingDriver> driver = adoptRef(createFlagDriver()); // 640 x 480
    // Built from the driver's pointer, so the driver has to stay declared first: members are
    // initialised in declaration order.
    PassSceneManager manager{driver.get()};

    // The owner is a parameter because the automatic aspect ratio depends on its driver's screen:
    // tests also pass a manager without a driver and one with a 0 x 0 screen. The returned handle
    // takes over the creation reference.
    RefPtr<COrvelCameraSceneNode> makeCamera(ISceneManager* owner) {
        return adoptRef(new COrvelCameraSceneNode(nullptr, owner, 4, core::vector3df(1, 2, 3), core::vector3df(1, 2, 13)));
    }
};

TEST_F(CameraNodeTest, PayloadRoundTripKeepsEveryField) {
    auto camera = makeCamera(&manager);
    camera->setTarget(core::vector3df(4, 5, 6));
    camera->setUpVector(core::vector3df(0, 0, 1));
    camera->setFOV(0.75f);
    camera->setAutoAspect(false);
    camera->setAspectRatio(2.0f);
    camera->setNearValue(0.5f);
    camera->setFarValue(900.0f);
    camera->setActive(true);
    const Bytes bytes = writePayloadChunk(camera.get());
    // 6 bytes of chunk header, 24 for the box, 12 each for target and up vector, four floats and
    // one byte for the active flag: 71. No room is left for the automatic aspect flag, so the
    // reader infers it from the ratio, here 2 and therefore fixed.
    EXPECT_EQ(bytes.size(), 6u + 24 + 12 + 12 + 4 * 4 + 1);

    auto copy = makeCamera(&manager);
    readPayloadChunk(bytes, copy.get());
    EXPECT_EQ(copy->getBoundingBox(), camera->getBoundingBox());
    EXPECT_FLOAT_EQ(copy->getBoundingBox().MaxEdge.X, 10.0f / 3.0f);
    EXPECT_EQ(copy->getTarget(), core::vector3df(4, 5, 6));
    EXPECT_EQ(copy->getUpVector(), core::vector3df(0, 0, 1));
    EXPECT_EQ(copy->getFOV(), 0.75f);
    EXPECT_EQ(copy->getAspectRatio(), 2.0f);
    EXPECT_FALSE(copy->isAutoAspect());
    EXPECT_EQ(copy->getNearValue(), 0.5f);
    EXPECT_EQ(copy->getFarValue(), 900.0f);
    EXPECT_TRUE(copy->isActive());
    // The matrix is not among the 71 bytes, so equality shows that reading rebuilds it from the
    // restored values.
    EXPECT_TRUE(copy->getProjectionMatrix().equals(camera->getProjectionMatrix()));
    EXPECT_EQ(writePayloadChunk(copy.get()), bytes);

    forEveryTruncation(bytes, [&](const Bytes& part) {
        // No expectations follow: the point is that reading a cut chunk returns. A new camera per
        // part keeps the parts independent.
        auto partial = makeCamera(&manager);
        readPayloadChunk(part, partial.get());
    });
}

TEST_F(CameraNodeTest, ZeroAspectFollowsTheScreenOrFallsBack) {
    auto camera = makeCamera(&manager);
    camera->setAutoAspect(true);
    camera->setAspectRatio(2.0f);
    const Bytes bytes = writePayloadChunk(camera.get()); // aspect written as 0

    auto withScreen = makeCamera(&manager);
    readPayloadChunk(bytes, withScreen.get());
    EXPECT_TRUE(withScreen->isAutoAspect());
    EXPECT_FLOAT_EQ(withScreen->getAspectRatio(), 640.0f / 480.0f);
    // Element 0 of the projection is cot(fov / 2) divided by the aspect ratio, so this catches a
    // ratio that changed without the matrix being rebuilt.
    const f32 h = 1.0f / std::tan(withScreen->getFOV() / 2);
    EXPECT_FLOAT_EQ(withScreen->getProjectionMatrix()[0], h / (640.0f / 480.0f));

    PassSceneManager noDriver;
    auto fallback = makeCamera(&noDriver);
    // 3 differs from the expected 4:3, so a ratio that was merely left alone would fail here.
    fallback->setAspectRatio(3.0f);
    readPayloadChunk(bytes, fallback.get());
    EXPECT_TRUE(fallback->isAutoAspect());
    EXPECT_FLOAT_EQ(fallback->getAspectRatio(), 1.3333334f);
    EXPECT_TRUE(std::isfinite(fallback->getProjectionMatrix()[0]));

    // Dividing these sides would give 0 / 0, a NaN that would spread into the matrix; the ratio
    // falls back to 4:3 instead.
    RefPtr<video::CRecordingDriver> flat = adoptRef(new video::CRecordingDriver(nullptr, core::dimension2d<s32>(0, 0)));
    PassSceneManager flatManager(flat.get());
    auto zero = makeCamera(&flatManager);
    zero->updateAspectFromScreen();
    EXPECT_FLOAT_EQ(zero->getAspectRatio(), 1.3333334f);
    EXPECT_TRUE(std::isfinite(zero->getProjectionMatrix()[0]));
}

TEST_F(CameraNodeTest, DocumentAttributes) {
    auto camera = makeCamera(&manager);
    camera->setName("cam");
    auto attributes = adoptRef(new io::CAttributes());
    camera->writeAttributes(attributes.get());
    const std::vector<std::string> expected = {"Name", "Position", "Rotation", "Scale", "Visible", "Target",
                                               "UpVector", "FieldOfView_Degrees", "AspectRatio", "NearPlane",
                                               "FarPlane", "Active"};
    ASSERT_EQ(attributes->getAttributeCount(), static_cast<s32>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(attributes->getAttributeName(static_cast<s32>(i)), expected[i]);
    EXPECT_STREQ(attributes->getAsEnumeration("AspectRatio").charData(), "Auto (screen resolution)");
    // The node holds the angle in radians, about 1.2566 here, so the conversion to degrees needs a
    // tolerance.
    EXPECT_NEAR(attributes->getAsFloat("FieldOfView_Degrees"), 72.0f, 0.0001f);

    // A fixed ratio turns the screen-following off and is written back by its index.
    attributes->setEnum("AspectRatio", "16:9", nullptr);
    attributes->setFloat("FieldOfView_Degrees", 90.0f);
    attributes->setFloat("NearPlane", 2.0f);
    attributes->setBool("Active", true);
    camera->readAttributes(attributes.get());
    EXPECT_FALSE(camera->isAutoAspect());
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), 1.7777778f);
    EXPECT_FLOAT_EQ(camera->getFOV(), 90.0f * 0.017453292f);
    EXPECT_EQ(camera->getNearValue(), 2.0f);
    EXPECT_TRUE(camera->isActive());
    // At 90 degrees the half angle is 45 and h is about 1, which puts element 0 near 0.5625.
    const f32 h = 1.0f / std::tan(camera->getFOV() / 2);
    EXPECT_FLOAT_EQ(camera->getProjectionMatrix()[5], h);
    EXPECT_FLOAT_EQ(camera->getProjectionMatrix()[0], h / 1.7777778f);

    auto again = adoptRef(new io::CAttributes());
    camera->writeAttributes(again.get());
    EXPECT_EQ(again->getAsEnumeration("AspectRatio", OrvelCameraAspectRatioNames), 2);

    // An unknown literal changes nothing; "Auto" follows the screen again.
    again->setEnum("AspectRatio", "5:4", nullptr);
    camera->readAttributes(again.get());
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), 1.7777778f);
    again->setEnum("AspectRatio", "Auto (screen resolution)", nullptr);
    camera->readAttributes(again.get());
    EXPECT_TRUE(camera->isAutoAspect());
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), 640.0f / 480.0f);

    io::SAttributeReadWriteOptions engine;
    engine.Flags = io::EARWF_ENGINE_SET;
    auto engineSet = adoptRef(new io::CAttributes());
    camera->writeAttributes(engineSet.get(), &engine);
    EXPECT_TRUE(engineSet->existsAttribute("Fovy"));
    EXPECT_FALSE(engineSet->existsAttribute("AspectRatio"));
}

TEST_F(CameraNodeTest, OnlyTheActiveCameraDrawsAndEditorsGetTheIconPass) {
    auto camera = makeCamera(&manager);
    // Culling starts switched off so that the box mode seen below must come from registration,
    // which sets it even though the camera enrols in no pass.
    camera->setAutomaticCulling(EAC_OFF);
    auto other = makeCamera(&manager);
    manager.setActiveCamera(other.get());

    camera->registerForRendering();
    EXPECT_EQ(camera->getAutomaticCulling(), EAC_BOX);
    EXPECT_TRUE(manager.Registered.empty());
    driver->clearCalls();
    camera->render();
    EXPECT_TRUE(driver->Calls.empty());

    manager.setActiveCamera(camera.get());
    camera->registerForRendering();
    ASSERT_EQ(manager.Registered.size(), 1u);
    EXPECT_EQ(manager.Registered[0].second, ESNRP_CAMERA);
    camera->render();
    // The list was last cleared before the inactive render, so this also shows that registering
    // made no driver calls.
    EXPECT_EQ(driver->Calls, (std::vector<std::string>{"setTransform projection", "setTransform view"}));

    manager.Registered.clear();
    manager.setActiveCamera(other.get());
    // With this parameter set, a camera that is not active enrols as well, in the transparent pass
    // and with culling off.
    manager.Parameters->setBool("KRX_Editor", true);
    camera->registerForRendering();
    EXPECT_EQ(camera->getAutomaticCulling(), EAC_OFF);
    ASSERT_EQ(manager.Registered.size(), 1u);
    EXPECT_EQ(manager.Registered[0].second, ESNRP_TRANSPARENT);

    EXPECT_EQ(camera->getMaterialCount(), 1u);
    EXPECT_EQ(camera->getMaterial(0).MaterialType, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    EXPECT_FALSE(camera->getMaterial(0).Lighting);
    // Cloning a camera yields null, so code that copies nodes has to check the result.
    EXPECT_EQ(camera->clone(), nullptr);
    EXPECT_EQ(camera->getType(), ESNT_ORVEL_CAMERA);
}

} // namespace
