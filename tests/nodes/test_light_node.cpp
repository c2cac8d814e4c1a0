// Document light: payload round trip and byte layout, attenuation from the radius (with a radius
// of 0), the specular colour of the constructor, directions from the parent's rotation, the
// document and engine attribute sets, clone, the passes it enrols in and what it draws, and a
// scene holding a light read through the document lighting the driver during drawScene.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "CEmptySceneNode.h"
#include "COrvelLightSceneNode.h"
#include "COrvelScene.h"
#include "COrvelTypeTable.h"
#include "CSceneManager.h"
#include "NodeTestKit.h"
#include "krxRegisterNodeKinds.h"

using namespace krx;
using namespace krx::scene;
using namespace qs_test;

namespace {

// Checks how a light turns its few stored values into the data a driver receives. Colour and
// radius arrive through the constructor, a payload or attributes, and the attenuation is derived
// from the radius unless an attribute set supplies it. Registration then takes direction,
// position, box and culling mode from the light type and the scene graph, and rendering hands the
// result to the driver in the light pass. Most tests play the scene manager's part themselves by
// registering, setting the pass and rendering; the last one lets a real manager draw a scene read
// from bytes.
f32 floatAt(const Bytes& bytes, size_t offset) {
    f32 value = 0;
    // Copying the bytes avoids a misaligned read: the payload starts at 6, so direction Y lies at
    // 71 and the radius at 79, neither a multiple of four.
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Builds the value from the lowest byte up, so bytes 1, 0, 0, 0 give 1 whatever the host's byte
// order. The offset is not checked: four bytes must follow it, which the size assertion in the
// layout test ensures.
u32 uintAt(const Bytes& bytes, size_t offset) {
    return static_cast<u32>(bytes[offset]) | (static_cast<u32>(bytes[offset + 1]) << 8) |
           (static_cast<u32>(bytes[offset + 2]) << 16) | (static_cast<u32>(bytes[offset + 3]) << 24);
}

// Rotating by 90 degrees leaves tiny remainders where 0 is expected, so exact comparison would
// fail. A NaN component makes the result false, since its comparison fails.
bool near(const core::vector3df& a, const core::vector3df& b) {
    return std::fabs(a.X - b.X) < 1e-5f && std::fabs(a.Y - b.Y) < 1e-5f && std::fabs(a.Z - b.Z) < 1e-5f;
}

// Matches the start of a call, so "addDynamicLight" counts lights of whatever type follows. A call
// shorter than the prefix simply does not match, as compare clips the range to the string's end.
size_t countCalls(const std::vector<std::string>& calls, const std::string& prefix) {
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
        return call.compare(0, prefix.size(), prefix) == 0;
    }));
}

class LightNodeTest : public ::testing::Test {
protected:
    RefPtr<video::CRecordingDriver> driver = adoptRef(createFlagDriver());
    // Takes the driver's pointer, which is why the driver is declared above it.
    PassSceneManager manager{driver.get()};

    // Tests rely on these defaults: white, radius 100 and therefore a linear attenuation of 0.01,
    // with 7 as the id that the clone must carry over.
    RefPtr<COrvelLightSceneNode> makeLight(video::SColorf color = video::SColorf(1, 1, 1, 1), f32 radius = 100.0f) {
        return adoptRef(new COrvelLightSceneNode(nullptr, &manager, 7, core::vector3df(1, 2, 3), color, radius));
    }
};

TEST_F(LightNodeTest, ConstructorColoursAndAttenuation) {
    auto light = makeLight(video::SColorf(1, 0, 0, 1), 50.0f);
    const video::SLight& data = light->getLightData();
    EXPECT_EQ(data.DiffuseColor, video::SColorf(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(data.SpecularColor.r, 1.0f);
    // The constructor lifts each specular colour channel to diffuse * 0.7 + 0.3, so red stays at 1
    // while green and blue rise from 0 to 0.3.
    EXPECT_FLOAT_EQ(data.SpecularColor.g, 0.3f);
    EXPECT_FLOAT_EQ(data.SpecularColor.b, 0.3f);
    EXPECT_FLOAT_EQ(data.SpecularColor.a, 1.0f);
    // The linear term is 1 / radius, here 1 / 50; the constant and quadratic terms stay 0.
    EXPECT_EQ(data.Attenuation, core::vector3df(0, 0.02f, 0));
    EXPECT_EQ(data.Position, core::vector3df(1, 2, 3));
    // The box does not grow with the radius: it is the same for 50 here and for 40 in the payload
    // test.
    EXPECT_FLOAT_EQ(light->getBoundingBox().MaxEdge.X, 3.3333333f);
    EXPECT_EQ(light->getBoundingBox().MinEdge, core::vector3df(-3.3333333f, -3.3333333f, -3.3333333f));
    EXPECT_EQ(light->getMaterialCount(), 0u);
    EXPECT_EQ(light->getType(), ESNT_ORVEL_LIGHT);

    // A radius that cannot be divided by leaves the light unattenuated.
    for (f32 radius : {0.0f, -5.0f, std::numeric_limits<f32>::infinity()}) {
        light->setRadius(radius);
        EXPECT_EQ(light->getRadius(), radius);
        // The constant term 1 gives a factor of 1 at every distance. Plain division would yield
        // infinity for 0, a negative term for -5, and for infinity a 0 that leaves all three terms
        // zero. The radius itself is kept as set.
        EXPECT_EQ(light->getLightData().Attenuation, core::vector3df(1, 0, 0)) << radius;
    }
}

TEST_F(LightNodeTest, PayloadRoundTripAndLayout) {
    // The channels differ from each other so that a swapped order in the payload would show.
    auto light = makeLight(video::SColorf(0.25f, 0.5f, 0.75f, 1.0f), 40.0f);
    light->setLightType(video::ELT_SPOT);
    light->enableCastShadow(false);
    light->getLightData().Direction = core::vector3df(0, -1, 0);
    light->getLightData().AmbientColor = video::SColorf(0.5f, 0.5f, 0.5f, 1.0f);
    const Bytes bytes = writePayloadChunk(light.get());
    // 83 bytes, 77 of them after the chunk header. The fields follow one another without padding,
    // which gives the offsets used below: type at 24, diffuse at 28, specular at 44, the shadow
    // byte at 60, direction at 61 and radius at 73.
    ASSERT_EQ(bytes.size(), 6u + 24 + 4 + 16 + 16 + 1 + 12 + 4);
    const size_t payload = 6;
    EXPECT_FLOAT_EQ(floatAt(bytes, payload), -3.3333333f);              // box minimum X
    EXPECT_EQ(uintAt(bytes, payload + 24), 1u);                         // spot
    EXPECT_FLOAT_EQ(floatAt(bytes, payload + 28), 0.25f);               // diffuse red
    EXPECT_FLOAT_EQ(floatAt(bytes, payload + 44), 0.25f * 0.7f + 0.3f); // specular red
    EXPECT_EQ(bytes[payload + 60], 0);                                  // cast shadows
    EXPECT_FLOAT_EQ(floatAt(bytes, payload + 65), -1.0f);               // direction Y
    EXPECT_FLOAT_EQ(floatAt(bytes, payload + 73), 40.0f);               // radius

    auto copy = makeLight();
    readPayloadChunk(bytes, copy.get());
    const video::SLight& data = copy->getLightData();
    EXPECT_EQ(copy->getBoundingBox(), light->getBoundingBox());
    EXPECT_EQ(copy->getLightType(), video::ELT_SPOT);
    EXPECT_EQ(data.DiffuseColor, light->getLightData().DiffuseColor);
    EXPECT_EQ(data.SpecularColor, light->getLightData().SpecularColor);
    EXPECT_FALSE(copy->getCastShadow());
    EXPECT_EQ(data.Direction, core::vector3df(0, -1, 0));
    EXPECT_EQ(copy->getRadius(), 40.0f);
    // The payload has no attenuation field, so the reader must derive it again after the radius: 1
    // / 40.
    EXPECT_EQ(data.Attenuation, core::vector3df(0, 1.0f / 40.0f, 0));
    EXPECT_EQ(data.AmbientColor, video::SColorf(0, 0, 0, 1)); // not in the payload
    EXPECT_EQ(writePayloadChunk(copy.get()), bytes);

    forEveryTruncation(bytes, [&](const Bytes& part) {
        auto partial = makeLight();
        readPayloadChunk(part, partial.get());
        // Applies to parts under 79 bytes. The light started with radius 100 and a linear term of
        // 0.01, so the constant term shows that the missing radius replaced the old one and the
        // attenuation was recomputed.
        if (part.size() < bytes.size() - 4) { // the radius is missing: read as 0
            EXPECT_EQ(partial->getLightData().Attenuation, core::vector3df(1, 0, 0));
        }
    });
}

TEST_F(LightNodeTest, UpdateFollowsTheSceneGraph) {
    auto parent = adoptRef(new CEmptySceneNode(nullptr, &manager));
    parent->setPosition(core::vector3df(10, 0, 0));
    parent->setRotation(core::vector3df(0, 90, 0));
    auto* light = new COrvelLightSceneNode(parent.get(), &manager, 1, core::vector3df(0, 0, 5));
    // Gives up the creation reference; the parent keeps the light alive from here on, and the raw
    // pointer stays usable as long as the parent does.
    light->releaseReference();

    // A spot light takes position and direction from the scene graph and is culled by its box.
    light->setLightType(video::ELT_SPOT);
    // The parent goes first because the light's world transform is built on it. The 90 degree turn
    // takes the local offset (0, 0, 5) to (5, 0, 0), and the parent's position moves it to (15, 0,
    // 0).
    parent->updateWorldTransform();
    light->updateWorldTransform();
    light->setAutomaticCulling(EAC_OFF);
    light->registerForRendering();
    EXPECT_TRUE(near(light->getLightData().Direction, core::vector3df(1, 0, 0)));
    EXPECT_TRUE(near(light->getLightData().Position, core::vector3df(15, 0, 0)));
    EXPECT_EQ(light->getAutomaticCulling(), EAC_BOX);
    ASSERT_EQ(manager.Registered.size(), 1u);
    EXPECT_EQ(manager.Registered[0].second, ESNRP_LIGHT);

    // A directional light: the rotated direction, an empty box, never culled.
    manager.Registered.clear();
    light->setLightType(video::ELT_DIRECTIONAL);
    // Zeroed so that a position taken from the scene graph, which would be (15, 0, 0), could not
    // go unnoticed: a directional light leaves this field alone.
    light->getLightData().Position = core::vector3df(0, 0, 0);
    light->registerForRendering();
    EXPECT_TRUE(near(light->getLightData().Direction, core::vector3df(1, 0, 0)));
    EXPECT_EQ(light->getLightData().Position, core::vector3df(0, 0, 0));
    EXPECT_EQ(light->getBoundingBox(), core::aabbox3df(core::vector3df(0, 0, 0), core::vector3df(0, 0, 0)));
    EXPECT_EQ(light->getAutomaticCulling(), EAC_OFF);
    ASSERT_EQ(manager.Registered.size(), 1u);

    // Hidden: nothing enrols.
    manager.Registered.clear();
    light->setVisible(false);
    light->registerForRendering();
    EXPECT_TRUE(manager.Registered.empty());
}

TEST_F(LightNodeTest, PassesAndDrawing) {
    auto light = makeLight(video::SColorf(1, 0, 0, 1), 10.0f);
    driver->clearCalls();
    light->registerForRendering();
    ASSERT_EQ(manager.Registered.size(), 1u);

    // Stands in for the scene manager, which would set the current pass before rendering; the node
    // chooses what to draw from it.
    manager.Pass = ESNRP_LIGHT;
    light->render();
    EXPECT_EQ(driver->Calls, (std::vector<std::string>{"addDynamicLight type 0"}));

    // Debug data: the transparent pass too, where the radius circle is drawn and no light added.
    manager.Registered.clear();
    light->setDebugDataVisible(8);
    light->registerForRendering();
    ASSERT_EQ(manager.Registered.size(), 2u);
    EXPECT_EQ(manager.Registered[1].second, ESNRP_TRANSPARENT);
    driver->clearCalls();
    manager.Pass = ESNRP_TRANSPARENT;
    light->render();
    // The circle is drawn as 32 line segments. Adding the light in this pass as well would hand it
    // to the driver twice per frame.
    EXPECT_EQ(countCalls(driver->Calls, "draw3DLine"), 32u);
    EXPECT_EQ(countCalls(driver->Calls, "addDynamicLight"), 0u);

    // Editing environments load the icon once, from the default textures folder.
    manager.Parameters->setBool("KRX_Editor", true);
    manager.Parameters->setString("KRX_Editor_Defaulttextures", "missing/");
    light->registerForRendering();
    light->registerForRendering();
    // The calls were last cleared before the transparent render, so the count covers that draw and
    // both registrations: enrolling a light does not add it to the driver.
    EXPECT_EQ(countCalls(driver->Calls, "addDynamicLight"), 0u);
}

TEST_F(LightNodeTest, DocumentAttributes) {
    auto light = makeLight(video::SColorf(0, 1, 0, 1));
    light->setName("lamp");
    auto attributes = adoptRef(new io::CAttributes());
    light->writeAttributes(attributes.get());
    const std::vector<std::string> expected = {"Name", "Position", "Rotation", "Scale", "Visible",
                                               "Color", "Radius", "CastShadows"};
    ASSERT_EQ(attributes->getAttributeCount(), static_cast<s32>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(attributes->getAttributeName(static_cast<s32>(i)), expected[i]);
    EXPECT_EQ(attributes->getAsColorf("Color"), video::SColorf(0, 1, 0, 1));

    attributes->setColorf("Color", video::SColorf(0.5f, 0.25f, 1, 1));
    attributes->setFloat("Radius", 50.0f);
    attributes->setBool("CastShadows", false);
    attributes->setVector3d("Position", core::vector3df(4, 5, 6));
    light->readAttributes(attributes.get());
    const video::SLight& data = light->getLightData();
    EXPECT_EQ(data.DiffuseColor, video::SColorf(0.5f, 0.25f, 1, 1));
    // Reading document attributes copies the colour into the specular one unchanged, unlike the
    // constructor, whose mix would have made red 0.65.
    EXPECT_EQ(data.SpecularColor, video::SColorf(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(light->getRadius(), 50.0f);
    EXPECT_EQ(data.Attenuation, core::vector3df(0, 0.02f, 0));
    EXPECT_FALSE(light->getCastShadow());
    // The absolute position is already current, with no separate transform update after the read.
    EXPECT_EQ(light->getWorldPosition(), core::vector3df(4, 5, 6));
}

TEST_F(LightNodeTest, EngineAttributes) {
    auto light = makeLight();
    light->setRotation(core::vector3df(0, -90, 0));
    light->getLightData().OuterCone = 30.0f;
    io::SAttributeReadWriteOptions engine;
    engine.Flags = io::EARWF_ENGINE_SET;
    auto attributes = adoptRef(new io::CAttributes());
    light->writeAttributes(attributes.get(), &engine);
    for (const c8* name : {"Id", "AutomaticCulling", "AmbientColor", "DiffuseColor", "SpecularColor", "Attenuation",
                           "Radius", "OuterCone", "InnerCone", "Falloff", "CastShadows", "LightType"})
        EXPECT_TRUE(attributes->existsAttribute(name)) << name;
    EXPECT_STREQ(attributes->getAsEnumeration("LightType").charData(), "Point");

    // Reading: the type turns directional, and the update takes the direction from the rotation.
    attributes->setEnum("LightType", "Directional", nullptr);
    // Radius 20 alone would give a linear term of 0.05. The set still holds the 0.01 written for
    // radius 100, and that stored value wins, as checked below.
    attributes->setFloat("Radius", 20.0f);
    attributes->setFloat("InnerCone", 5.0f);
    auto copy = makeLight();
    copy->readAttributes(attributes.get(), &engine);
    const video::SLight& data = copy->getLightData();
    EXPECT_EQ(copy->getLightType(), video::ELT_DIRECTIONAL);
    EXPECT_EQ(data.OuterCone, 30.0f);
    EXPECT_EQ(data.InnerCone, 5.0f);
    EXPECT_EQ(copy->getRadius(), 20.0f);
    EXPECT_EQ(data.Attenuation, core::vector3df(0, 0.01f, 0)); // the stored one, present in the set
    EXPECT_EQ(copy->getBoundingBox(), core::aabbox3df(core::vector3df(0, 0, 0), core::vector3df(0, 0, 0)));
    // Updating a directional light switches culling off, so the box mode here is the stored value
    // applied afterwards; reversing the two steps would lose it.
    EXPECT_EQ(copy->getAutomaticCulling(), EAC_BOX); // the base attributes come last
    EXPECT_EQ(copy->getRotation(), core::vector3df(0, -90, 0));

    // Without the optional entries the attenuation follows the radius; an unknown type is kept.
    auto sparse = adoptRef(new io::CAttributes());
    sparse->addColorf("DiffuseColor", video::SColorf(1, 1, 0, 1));
    sparse->addFloat("Radius", 25.0f);
    sparse->addEnum("LightType", "Laser", nullptr);
    // The same node is read a second time, so values absent from the sparse set, such as the outer
    // cone of 30, must survive from the first read.
    copy->readAttributes(sparse.get(), &engine);
    EXPECT_EQ(copy->getLightData().Attenuation, core::vector3df(0, 0.04f, 0));
    EXPECT_EQ(copy->getLightData().OuterCone, 30.0f);
    EXPECT_EQ(copy->getLightType(), video::ELT_DIRECTIONAL);
}

TEST_F(LightNodeTest, CloneCopiesDataAndBox) {
    auto parent = adoptRef(new CEmptySceneNode(nullptr, &manager));
    auto light = makeLight(video::SColorf(0, 0, 1, 1), 30.0f);
    light->setLightType(video::ELT_DIRECTIONAL);
    light->getLightData().Falloff = 7.0f;
    // A newly built light has a box reaching 3.33 each way, so the emptied box proves that the
    // clone copies it instead of keeping its own.
    light->registerForRendering(); // empties the box
    light->setName("lamp");
    ISceneNode* copy = light->clone(parent.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getParent(), parent.get());
    auto* copied = dynamic_cast<COrvelLightSceneNode*>(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_STREQ(copied->getName(), "lamp");
    EXPECT_EQ(copied->getId(), 7);
    EXPECT_EQ(copied->getPosition(), core::vector3df(1, 2, 3));
    EXPECT_EQ(copied->getLightType(), video::ELT_DIRECTIONAL);
    EXPECT_EQ(copied->getLightData().Falloff, 7.0f);
    EXPECT_EQ(copied->getRadius(), 30.0f);
    EXPECT_EQ(copied->getBoundingBox(), light->getBoundingBox());
}

TEST(LightNodeScene, LightReadFromTheDocumentLightsTheDriver) {
    RefPtr<video::CRecordingDriver> driver = adoptRef(createFlagDriver());
    RefPtr<ISceneManager> manager = adoptRef(createSceneManager(driver.get(), nullptr));
    COrvelTypeTable types;
    // Must come before the document is read, as the scene uses the table to create nodes from
    // their stored type.
    registerOrvelNodeKinds(types);

    Bytes bytes;
    {
        // The source scene lives in this block alone and is gone before reading starts, so the
        // light found later can only come from the bytes.
        RefPtr<ISceneManager> sourceManager = adoptRef(manager->createSceneManagerCopy(false));
        RefPtr<COrvel3DScene> source = adoptRef(new COrvel3DScene(sourceManager.get(), &types));
        auto* light = new COrvelLightSceneNode(sourceManager->getRootSceneNode(), sourceManager.get(), 3,
                                               core::vector3df(0, 10, 0), video::SColorf(1, 1, 0, 1), 50.0f);
        light->releaseReference();
        light->setLightType(video::ELT_DIRECTIONAL);
        MemoryWriter out;
        source->writeToDocument(out.writer.get());
        bytes = out.bytes();
    }

    RefPtr<ISceneManager> sceneManager = adoptRef(manager->createSceneManagerCopy(false));
    RefPtr<COrvel3DScene> scene = adoptRef(new COrvel3DScene(sceneManager.get(), &types));
    {
        MemoryReader in(bytes);
        scene->readFromDocument(in.reader.get());
    }
    ASSERT_EQ(sceneManager->getRootSceneNode()->getChildren().size(), 1u);
    auto* light = dynamic_cast<COrvelLightSceneNode*>(sceneManager->getRootSceneNode()->getChildren()[0]);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getRadius(), 50.0f);
    EXPECT_EQ(light->getLightData().Attenuation, core::vector3df(0, 0.02f, 0));

    // Drops what setup and reading recorded, leaving the calls of a single frame to search.
    driver->clearCalls();
    sceneManager->drawScene();
    const std::vector<std::string>& calls = driver->Calls;
    const auto cleared = std::find(calls.begin(), calls.end(), "deleteAllDynamicLights");
    const auto added = std::find(calls.begin(), calls.end(), "addDynamicLight type 2");
    ASSERT_NE(added, calls.end());
    // The old lights must go first, or the new one would be deleted again. If the clearing call
    // were absent, its index would be the list's size and this comparison would fail too.
    EXPECT_LT(cleared - calls.begin(), added - calls.begin());
    EXPECT_EQ(countCalls(calls, "addDynamicLight"), 1u);
}

} // namespace
