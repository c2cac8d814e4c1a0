// Sky box: the cube it builds, its pass, drawing around the camera or one face full screen for an
// orthogonal camera, its payload and attribute set.
#include <gtest/gtest.h>

#include "CCameraSceneNode.h"
#include "COrvelSkyBoxSceneNode.h"
#include "NodeTestKit.h"

using namespace krx;
using namespace krx::scene;
using namespace qs_test;

namespace {

// Gives each test a recording driver, a scene manager, a sky box with id 3 and a camera, and lets
// the tests check the driver's recorded calls instead of pixels. The members are built in the
// order they are declared, which matters because the manager needs the driver and both nodes need
// the manager. The camera stands at (10, 20, 30) and looks along +z, but it is not active until a
// test hands it to the manager.
class SkyBoxTest : public ::testing::Test {
protected:
    RefPtr<video::CRecordingDriver> driver = adoptRef(createFlagDriver());
    PassSceneManager manager{driver.get()};
    RefPtr<COrvelSkyBoxSceneNode> sky = adoptRef(new COrvelSkyBoxSceneNode(nullptr, &manager, 3));
    RefPtr<CCameraSceneNode> camera =
        adoptRef(new CCameraSceneNode(nullptr, &manager, -1, core::vector3df(10, 20, 30), core::vector3df(10, 20, 40)));
};

TEST_F(SkyBoxTest, BuildsSixClampedQuadsWithoutDepth) {
    IMesh* mesh = sky->getOwnedMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->getMeshBufferCount(), 6u);
    EXPECT_EQ(sky->getAutomaticCulling(), EAC_OFF);
    for (u32 i = 0; i < 6; ++i) {
        const IMeshBuffer* buffer = mesh->getMeshBuffer(i);
        EXPECT_EQ(buffer->getVertexCount(), 4u);
        EXPECT_EQ(buffer->getIndexCount(), 6u);
        const video::SMaterial& material = buffer->getMaterial();
        EXPECT_FALSE(material.Lighting);
        EXPECT_FALSE(material.ZWriteEnable);
        EXPECT_EQ(material.ZBuffer, 0);
        EXPECT_EQ(material.TextureLayer[0].TextureWrap, video::ETC_CLAMP_TO_EDGE);
        // Every normal points into the cube.
        for (u32 v = 0; v < 4; ++v)
            EXPECT_LT(buffer->getNormal(v).dotProduct(buffer->getPosition(v)), 0.0f) << "face " << i;
    }
    // Face 4 is the one for direction +y, so all its corners have y = 1.
    const IMeshBuffer* top = mesh->getMeshBuffer(4);
    EXPECT_EQ(top->getPosition(0), core::vector3df(1, 1, -1));
    EXPECT_EQ(top->getTCoords(2), core::vector2df(0, 0));
}

TEST_F(SkyBoxTest, RegistersForTheSkyPassAndDrawsAroundTheCamera) {
    sky->registerForRendering();
    ASSERT_EQ(manager.Registered.size(), 1u);
    EXPECT_EQ(manager.Registered[0].second, ESNRP_SKY_BOX);

    sky->render();
    EXPECT_TRUE(driver->Calls.empty()) << "no active camera, nothing drawn";

    manager.setActiveCamera(camera.get());
    camera->updateWorldTransform();
    sky->render();
    // One call for each face, with two triangles in each.
    EXPECT_EQ(std::count(driver->Calls.begin(), driver->Calls.end(), "drawMeshBuffer 2 triangles"), 6);
    const core::matrix4& world = driver->getTransform(video::ETS_WORLD);
    // This is 1500.5. The cube's corners lie at 1 and -1, so after scaling each face is 1500.5
    // away from the camera. Elements 0 and 10 of the matrix are the x and z scale.
    const f32 extent = (1.0f + 3000.0f) / 2;
    EXPECT_EQ(world.getTranslation(), core::vector3df(10, 20, 30));
    EXPECT_FLOAT_EQ(world[0], extent);
    EXPECT_FLOAT_EQ(world[10], extent);
}

TEST_F(SkyBoxTest, OrthogonalCameraShowsTheFaceItLooksAt) {
    // The longest axis picks the face. On a tie x wins over z and z over y: (1, 1, 1) gives face 0
    // and (0, 1, 1) gives face 1.
    struct Case {
        core::vector3df Direction;
        u32 Face;
    } const cases[] = {{{1, 0, 0}, 0},  {{-1, 0, 0}, 2}, {{0, 0, 1}, 1},   {{0, 0, -1}, 3},
                       {{0, 1, 0}, 4},  {{0, -1, 0}, 5}, {{1, 1, 1}, 0},   {{0, 1, 1}, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(COrvelSkyBoxSceneNode::getFaceForDirection(c.Direction), c.Face)
            << c.Direction.X << "," << c.Direction.Y << "," << c.Direction.Z;

    video::ITexture* texture = driver->addTexture(core::dimension2d<s32>(64, 32), "top.png");
    sky->getMaterial(4).setTexture(0, texture);
    // The second argument marks the camera as orthogonal, which switches the sky box from the cube
    // to a single 2D image.
    camera->setProjectionMatrix(core::matrix4(), true);
    // The target is straight above the camera, so the direction is (0, 5, 0) and face 4, the one
    // with the texture, is shown.
    camera->setTarget(core::vector3df(10, 25, 30));
    camera->updateWorldTransform();
    manager.setActiveCamera(camera.get());
    driver->clearCalls();
    sky->render();
    ASSERT_EQ(driver->Calls.size(), 1u);
    EXPECT_NE(driver->Calls[0].find("draw2DImage top.png"), std::string::npos) << driver->Calls[0];

    // A face without texture draws nothing.
    camera->setTarget(core::vector3df(10, 15, 30));
    driver->clearCalls();
    // The camera now looks along (0, -5, 0), which selects face 5.
    sky->render();
    EXPECT_TRUE(driver->Calls.empty());
}

TEST_F(SkyBoxTest, PayloadAttributesAndClone) {
    sky->getMaterial(2).Shininess = 9.0f;
    const Bytes bytes = writePayloadChunk(sky.get());
    auto copy = adoptRef(new COrvelSkyBoxSceneNode(nullptr, &manager));
    // Changes the wrap mode before reading, so the clamp check below cannot pass just because the
    // constructor had set it.
    copy->getMesh()->getMeshBuffer(2)->getMaterial().TextureLayer[0].TextureWrap = video::ETC_REPEAT;
    readPayloadChunk(bytes, copy.get());
    EXPECT_EQ(copy->getMaterial(2).Shininess, 9.0f);
    EXPECT_EQ(copy->getMaterial(2).TextureLayer[0].TextureWrap, video::ETC_CLAMP_TO_EDGE);
    EXPECT_EQ(writePayloadChunk(copy.get()), bytes);
    EXPECT_EQ(copy->getType(), ESNT_ORVEL_SKY_BOX);

    forEveryTruncation(bytes, [&](const Bytes& part) {
        auto partial = adoptRef(new COrvelSkyBoxSceneNode(nullptr, &manager));
        readPayloadChunk(part, partial.get());
    });

    io::SAttributeReadWriteOptions engine;
    engine.Flags = io::EARWF_ENGINE_SET;
    auto attributes = adoptRef(new io::CAttributes());
    sky->writeAttributes(attributes.get(), &engine);
    EXPECT_EQ(attributes->getAttributeCount(), 5);
    // With the engine flag set, the collision attribute is left out of the set.
    EXPECT_FALSE(attributes->existsAttribute("Collision"));

    auto clone = adoptRef(static_cast<COrvelSkyBoxSceneNode*>(sky->clone()));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getId(), 3);
    // The clone owns a separate cube, yet it carries the changed material over.
    EXPECT_NE(clone->getOwnedMesh(), sky->getOwnedMesh());
    EXPECT_EQ(clone->getMaterial(2).Shininess, 9.0f);
}

} // namespace
