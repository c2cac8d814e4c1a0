// One frame of a small scene through the recording driver: the exact driver calls in pass
// order, the sort orders of the solid, transparent and light passes, the light limit, the
// statistics, culling on registration and the frame's edge cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ICameraSceneNode.h"
#include "ILightSceneNode.h"
#include "IMeshSceneNode.h"
#include "SceneManagerTestKit.h"

using namespace krx;
using namespace krx::scene;
using namespace qstest;
using core::vector3df;

namespace {

// Fixture for the frame tests: a recording driver and a manager built on it, fresh for each test
// and without a file system. Tests add nodes, call drawScene and compare the driver's call list
// and the manager's counters with worked-out values. Nodes from addLogNode log into that same
// list, so their renders appear between the driver calls at the point where they happened.
class SceneFrame : public ::testing::Test {
protected:
    void SetUp() override {
        // create() hands over its one reference, and adopt takes it without adding another, so the
        // RefPtr is the owner. The same holds for the manager on the next line.
        driver = RefPtr<TestDriver>::adopt(TestDriver::create());
        manager = RefPtr<ISceneManager>::adopt(createSceneManager(driver.get(), nullptr));
    }

    // A mesh node at position drawing the given buffers.
    IMeshSceneNode* addMeshNode(std::initializer_list<IMeshBuffer*> buffers, const vector3df& position) {
        // The local reference ends with this function. The node takes its own reference to the
        // mesh, so the mesh then lives exactly as long as something in the scene uses it.
        const RefPtr<SMesh> mesh = RefPtr<SMesh>::adopt(makeMesh(buffers));
        return manager->addMeshSceneNode(mesh.get(), nullptr, -1, position);
    }

    // Adds a logging node below the root. The returned pointer is borrowed: it is valid while the
    // node stays attached, because the parent holds the remaining reference after the creator's
    // one is dropped here.
    LogNode* addLogNode(const std::string& name, s32 pass, const vector3df& position = vector3df(0, 0, 0)) {
        auto* node = new LogNode(manager->getRootSceneNode(), manager.get(), name, pass, &driver->Calls, -1, position);
        node->releaseReference();
        return node;
    }

    // Reads one of the statistics that the manager publishes among its parameters: "calls" counts
    // registration attempts, "culled" the refused ones and "drawn" the entries drawn in the solid
    // pass.
    s32 parameter(const c8* name) { return manager->getParameters()->getAsInt(name); }

    // Declared before the manager so that it is destroyed after it. The log nodes keep a raw
    // pointer to driver->Calls, so the driver has to outlive the scene.
    RefPtr<TestDriver> driver;
    RefPtr<ISceneManager> manager;
};

// Writes "hook" into the shared call list, which fixes the moment the hook runs relative to the
// passes: after the shadow overlay and before the transparent pass.
class RecordingHook : public ISceneDrawHook {
public:
    explicit RecordingHook(std::vector<std::string>* log) : Log(log) {}
    void onDraw(video::IVideoDriver* /*driver*/) override { Log->push_back("hook"); }
    std::vector<std::string>* Log;
};

// Each buffer has its own triangle count, from 1 to 6, so a "drawMeshBuffer N triangles" entry
// tells which buffer was drawn. Nodes are added in an order that differs from the expected one, so
// a pass that skipped its sorting would fail the comparison.
TEST_F(SceneFrame, DrawsEveryPassInOrderWithTheExactDriverCalls) {
    video::ITexture* first = driver->addTexture(core::dimension2d<s32>(4, 4), "first");
    video::ITexture* second = driver->addTexture(core::dimension2d<s32>(4, 4), "second");
    // The solid pass orders by texture address; name the nodes so that the lower address is "low".
    video::ITexture* low = first < second ? first : second;
    // Which texture gets the lower address differs from run to run. Sorting the two pointers here
    // keeps the expected list fixed: low goes with the 1-triangle buffer, high with the 2-triangle
    // one.
    video::ITexture* high = first < second ? second : first;

    manager->addCameraSceneNode(nullptr, vector3df(0, 0, -100), vector3df(0, 0, 0));
    ILightSceneNode* nearLight = manager->addLightSceneNode(nullptr, vector3df(0, 0, -90));
    ILightSceneNode* farLight = manager->addLightSceneNode(nullptr, vector3df(0, 0, 200));
    nearLight->setLightType(video::ELT_POINT);
    farLight->setLightType(video::ELT_SPOT);
    // Room for one light makes the choice visible. From the camera at z -100 the point light at
    // -90 is 10 away and the spot light at 200 is 300 away, so the point light gets the slot and
    // "type 0" is the entry expected below.
    driver->MaxLights = 1;

    // The high texture is registered before the low one, the reverse of the expected drawing
    // order, so that registration order cannot pass for sorting.
    addMeshNode({makeBuffer(2, video::EMT_SOLID, high)}, vector3df(0, 0, 0));
    addMeshNode({makeBuffer(1, video::EMT_SOLID, low)}, vector3df(0, 0, 0));
    // One solid buffer without texture (sorted first) and one transparent buffer.
    addMeshNode({makeBuffer(3, video::EMT_SOLID), makeBuffer(4, video::EMT_TRANSPARENT_ADD_COLOR)},
                vector3df(0, 0, 50));
    // Distances from the camera at z -100 are 600 for this node, 150 for the mixed node at 50 and
    // 110 for the next one at 10. Farthest first gives the triangle counts 5, 4, 6.
    addMeshNode({makeBuffer(5, video::EMT_TRANSPARENT_ALPHA_CHANNEL)}, vector3df(0, 0, 500));
    addMeshNode({makeBuffer(6, video::EMT_TRANSPARENT_VERTEX_ALPHA)}, vector3df(0, 0, 10));

    addLogNode("overlay", ESNRP_OVERLAY);
    addLogNode("shadow", ESNRP_SHADOW)->setAutomaticCulling(EAC_OFF);
    addLogNode("sky", ESNRP_SKY_BOX);

    RecordingHook hook(&driver->Calls);
    // Setting up the scene may already have reached the driver. Clearing here leaves exactly one
    // frame in the list, which the comparison of the whole vector needs.
    driver->clearCalls();
    manager->drawScene(&hook);

    const std::vector<std::string> expected = {
        // Reset of every transformation, then the Z-write switch.
        "setTransform projection", "setTransform view", "setTransform world", "setTransform texture0",
        "setTransform texture1", "setTransform texture2", "setTransform texture3",
        "setAllowZWriteOnTransparent 0",
        // Camera pass.
        "setTransform projection", "setTransform view",
        // Light pass: only the nearest light fits.
        "deleteAllDynamicLights", "setAmbientLight", "addDynamicLight type 0",
        // Sky box pass.
        "render sky",
        // Solid pass: no texture first, then by texture address.
        "setTransform world", "setMaterial type 0", "drawMeshBuffer 3 triangles",
        "setTransform world", "setMaterial type 0", "drawMeshBuffer 1 triangles",
        "setTransform world", "setMaterial type 0", "drawMeshBuffer 2 triangles",
        // Shadow pass and the stencil shadow, then the hook.
        "render shadow", "drawShadowOverlay", "hook",
        // Transparent pass, farthest first.
        "setTransform world", "setMaterial type 13", "drawMeshBuffer 5 triangles",
        "setTransform world", "setMaterial type 12", "drawMeshBuffer 4 triangles",
        "setTransform world", "setMaterial type 15", "drawMeshBuffer 6 triangles",
        // Overlay pass.
        "render overlay"};
    EXPECT_EQ(driver->Calls, expected);

    // Camera twice (one refusal), two lights, two single-pass solids, the mixed node twice, two
    // transparent nodes, sky box, shadow and overlay.
    EXPECT_EQ(parameter("calls"), 13);
    // The one refusal is the camera's second registration. The far light was accepted at
    // registration and dropped later by the driver limit, so it does not count as culled.
    EXPECT_EQ(parameter("culled"), 1);
    // The three solid buffers, with 3, 1 and 2 triangles. Transparent entries are not part of this
    // counter.
    EXPECT_EQ(parameter("drawn"), 3);
    EXPECT_EQ(manager->getCurrentPass(), ESNRP_NONE);
    ASSERT_EQ(driver->getDynamicLightCount(), 1u);
    EXPECT_EQ(driver->getDynamicLight(0)->Position, vector3df(0, 0, -90));
}

// Two frames are drawn and just the second is examined. Lists or counters that carried over would
// show here as two mesh buffer draws or as 6 calls instead of 3: the camera twice and the mesh
// node once.
TEST_F(SceneFrame, ListsStartEmptyEachFrameAndTheZWriteSwitchIsPassedOn) {
    manager->addCameraSceneNode(nullptr, vector3df(0, 0, -100), vector3df(0, 0, 0));
    addMeshNode({makeBuffer(1, video::EMT_SOLID)}, vector3df(0, 0, 0));
    manager->getParameters()->setBool("Allow_ZWrite_On_Transparent", true);

    manager->drawScene(nullptr);
    driver->clearCalls();
    manager->drawScene(nullptr);

    EXPECT_EQ(driver->count("setAllowZWriteOnTransparent 1"), 1u);
    EXPECT_EQ(driver->count("drawMeshBuffer"), 1u);
    // The stencil shadow overlay is tied to the shadow pass having nodes; this scene has none.
    EXPECT_EQ(driver->count("drawShadowOverlay"), 0u);
    EXPECT_EQ(parameter("calls"), 3);
    EXPECT_EQ(parameter("drawn"), 1);
}

TEST_F(SceneFrame, WithoutCameraNothingIsCulledAndDistancesCountFromTheOrigin) {
    // Far outside any view, and ordered by distance from (0, 0, 0).
    for (const auto& [name, z] : std::vector<std::pair<std::string, f32>>{{"near", 10}, {"far", -5000}, {"mid", 900}}) {
        LogNode* node = addLogNode(name, ESNRP_TRANSPARENT, vector3df(0, 0, z));
        // Box culling is asked for explicitly, so the count of zero culled nodes below comes from
        // the missing camera and not from a node that has culling switched off. The sort uses the
        // distance, not the signed z: -5000 is farther than 900.
        node->setAutomaticCulling(EAC_BOX);
    }
    driver->clearCalls();
    manager->drawScene(nullptr);
    EXPECT_EQ(driver->callsStartingWith("render"), (std::vector<std::string>{"render far", "render mid", "render near"}));
    EXPECT_EQ(parameter("culled"), 0);
}

// Plain log nodes stand in for lights, since the render log then names the ones that were chosen
// and their order.
TEST_F(SceneFrame, LightsBeyondTheDriverLimitAreLeftOutNearestByReachFirst) {
    manager->addCameraSceneNode(nullptr, vector3df(0, 0, 0), vector3df(0, 0, 100));
    struct Case {
        const c8* name;
        f32 z;
        f32 halfBox; // a wide box counts as nearer by half its squared diagonal
    };
    // Listed out of order so that the sort has work to do. The wide box has sides of 40, a squared
    // diagonal of 3 * 1600 = 4800 and so a bonus of 2400. That puts it ahead of d10 although it
    // stands three times as far away.
    const Case cases[] = {{"d40", 40, 1}, {"d10", 10, 1}, {"d30wide", 30, 20}, {"d20", 20, 1}, {"d50", 50, 1}};
    for (const Case& c : cases) {
        LogNode* light = addLogNode(c.name, ESNRP_LIGHT, vector3df(0, 0, c.z));
        light->Box = core::aabbox3df(vector3df(-c.halfBox, -c.halfBox, -c.halfBox), vector3df(c.halfBox, c.halfBox, c.halfBox));
    }
    // Keys: d10 98.5, d20 398.5, d30wide 900 - 2400 = -1500, d40 1598.5, d50 2498.5.
    driver->MaxLights = 3;
    driver->clearCalls();
    manager->drawScene(nullptr);
    EXPECT_EQ(driver->callsStartingWith("render"),
              (std::vector<std::string>{"render d30wide", "render d10", "render d20"}));

    // A limit of zero draws no light, yet the light pass still clears the driver's dynamic lights,
    // so none are left over from the frame before.
    driver->MaxLights = 0;
    driver->clearCalls();
    manager->drawScene(nullptr);
    EXPECT_TRUE(driver->callsStartingWith("render").empty());
    EXPECT_EQ(driver->count("deleteAllDynamicLights"), 1u);
}

// A node registered with the automatic pass gets its pass from its materials. One transparent
// material anywhere in the list is enough, while no materials at all or a type the driver has no
// renderer for means solid.
TEST_F(SceneFrame, AutomaticPassChoosesByTheFirstTransparentMaterial) {
    struct Case {
        const c8* name;
        std::vector<s32> materials;
        bool transparent;
    };
    const Case cases[] = {
        {"none", {}, false},
        {"solid", {video::EMT_SOLID, video::EMT_LIGHTMAP}, false},
        {"second", {video::EMT_SOLID, video::EMT_TRANSPARENT_ADD_COLOR}, true},
        {"unknownType", {999}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogNode* node = addLogNode(c.name, ESNRP_AUTOMATIC);
        for (s32 type : c.materials) {
            video::SMaterial material;
            material.MaterialType = type;
            node->Materials.push_back(material);
        }
        std::vector<s32> passes;
        // The pass is read while the node renders, so the vector holds one entry per draw. A node
        // drawn in two passes would fail the comparison too.
        node->OnRender = [&]() { passes.push_back(manager->getCurrentPass()); };
        manager->drawScene(nullptr);
        EXPECT_EQ(passes, std::vector<s32>{c.transparent ? ESNRP_TRANSPARENT : ESNRP_SOLID});
        // The callback refers to the passes vector of this round of the loop, so the node has to
        // leave the scene before the next drawScene call.
        node->detach();
    }
}

// Registers directly, outside a frame, so no frame start resets the counters between the calls.
// The node's own pass is -1, which keeps it from registering itself.
TEST_F(SceneFrame, RegistrationRefusesUnknownPassesNullNodesAndCountsThem) {
    LogNode* node = addLogNode("n", -1);
    EXPECT_FALSE(manager->registerForPass(node, 8));
    EXPECT_FALSE(manager->registerForPass(node, -1));
    EXPECT_FALSE(manager->registerForPass(nullptr, ESNRP_SOLID));
    EXPECT_TRUE(manager->registerForPass(node, ESNRP_CAMERA));
    // The camera pass takes a node once. This repeat is the fourth refusal, after pass 8, pass -1
    // and the null node, while all five attempts count as calls.
    EXPECT_FALSE(manager->registerForPass(node, ESNRP_CAMERA));
    EXPECT_EQ(parameter("calls"), 5);
    EXPECT_EQ(parameter("culled"), 4);
}

TEST_F(SceneFrame, CullingFollowsTheNodesMode) {
    // Camera at the origin looking along +Z: the frustum's box spans the far plane's corners
    // and the camera, so a point beside the camera lies inside the box but outside the frustum.
    ICameraSceneNode* camera = manager->addCameraSceneNode(nullptr, vector3df(0, 0, 0), vector3df(0, 0, 100));
    // No frame is drawn in this test, so the camera gets its registration call by hand before its
    // view is used for culling.
    camera->registerForRendering();
    struct Case {
        const c8* name;
        E_CULLING_TYPE mode;
        vector3df position;
        bool culled;
    };
    // For the points beside the camera, x 1000 at depth 10 is about 89 degrees off the viewing
    // direction, far outside the frustum. The box around the frustum is as wide as the far plane
    // at every depth and still contains it, so the two modes give different answers for one
    // position.
    const Case cases[] = {
        {"box in view", EAC_BOX, {0, 0, 100}, false},
        {"box behind", EAC_BOX, {0, 0, -100}, true},
        {"box beyond far", EAC_BOX, {0, 0, 4000}, true},
        {"box beside camera", EAC_BOX, {1000, 0, 10}, false},
        {"frustum box beside camera", EAC_FRUSTUM_BOX, {1000, 0, 10}, true},
        {"frustum box in view", EAC_FRUSTUM_BOX, {0, 0, 100}, false},
        {"frustum box behind", EAC_FRUSTUM_BOX, {0, 0, -100}, true},
        {"off behind", EAC_OFF, {0, 0, -100}, false},
        {"sphere behind", EAC_FRUSTUM_SPHERE, {0, 0, -100}, false},
    };
    auto* smgr = static_cast<CSceneManager*>(manager.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogNode* node = addLogNode(c.name, -1, c.position);
        node->setAutomaticCulling(c.mode);
        // Culling works on the world transform, and without a frame nothing has brought it up to
        // date with the node's position yet.
        node->updateWorldTransform();
        EXPECT_EQ(smgr->isCulled(node), c.culled);
        EXPECT_EQ(manager->registerForPass(node, ESNRP_SOLID), !c.culled);
        // Passes that are never culled take the node anyway.
        EXPECT_TRUE(manager->registerForPass(node, ESNRP_SKY_BOX));
        EXPECT_TRUE(manager->registerForPass(node, ESNRP_OVERLAY));
        node->detach();
    }
    // The node added next stands where "box behind" was culled. Without an active camera there is
    // no view to test against, so it is kept.
    manager->setActiveCamera(nullptr);
    LogNode* behind = addLogNode("behind", -1, vector3df(0, 0, -100));
    behind->updateWorldTransform();
    EXPECT_FALSE(smgr->isCulled(behind));
}

TEST_F(SceneFrame, ACameraIsDrawnOnceAndOnlyTheActiveOneSetsTheView) {
    ICameraSceneNode* first = manager->addCameraSceneNode(nullptr, vector3df(0, 0, -10), vector3df(0, 0, 0));
    ICameraSceneNode* second = manager->addCameraSceneNode(nullptr, vector3df(5, 0, -10), vector3df(0, 0, 0));
    ASSERT_EQ(manager->getActiveCamera(), second);
    driver->clearCalls();
    manager->drawScene(nullptr);
    EXPECT_EQ(driver->count("setTransform view"), 2u); // the reset and the one camera
    EXPECT_EQ(driver->Transforms[video::ETS_VIEW], second->getViewMatrix());
    // Guards the check above: if both cameras had equal view matrices, a frame drawn with the
    // wrong one would go unnoticed.
    EXPECT_FALSE(first->getViewMatrix() == second->getViewMatrix());
}

// The node is rendered in two passes and must split its buffers between them. The transparent
// buffer comes first in the mesh, so drawing in mesh order would give 1 before 2. The debug box
// belongs to the first of the two renders; 4294967295 is 0xFFFFFFFF.
TEST_F(SceneFrame, MixedMeshNodeDrawsEachBufferOnceInItsPassAndDebugBoxesOnce) {
    manager->addCameraSceneNode(nullptr, vector3df(0, 0, -100), vector3df(0, 0, 0));
    IMeshSceneNode* node = addMeshNode({makeBuffer(1, video::EMT_TRANSPARENT_ADD_COLOR), makeBuffer(2, video::EMT_SOLID)},
                                       vector3df(0, 0, 0));
    node->setDebugDataVisible(EDS_BBOX);
    driver->clearCalls();
    manager->drawScene(nullptr);
    EXPECT_EQ(driver->callsStartingWith("draw"),
              (std::vector<std::string>{"drawMeshBuffer 2 triangles", "draw3DBox 4294967295",
                                        "drawMeshBuffer 1 triangles"}));

    // All-transparent and read-only: registered in the transparent pass only.
    node->setReadOnlyMaterials(true);
    // With read-only materials the mesh's own materials decide. If this write counted, buffer 1
    // would stay solid and "drawn" below would be 1 instead of 0.
    node->getMaterial(1).MaterialType = video::EMT_SOLID; // a copy; has no effect
    node->getMesh()->getMeshBuffer(1)->getMaterial().MaterialType = video::EMT_TRANSPARENT_VERTEX_ALPHA;
    driver->clearCalls();
    manager->drawScene(nullptr);
    EXPECT_EQ(parameter("drawn"), 0);
    EXPECT_EQ(driver->count("drawMeshBuffer"), 2u);
}

// drawScene returns before the animation step when there is no driver, so the graph does not move
// either.
TEST_F(SceneFrame, WithoutDriverNothingHappens) {
    const RefPtr<ISceneManager> bare = RefPtr<ISceneManager>::adopt(createSceneManager(nullptr, nullptr));
    bool animated = false;
    auto* animator = new CallbackAnimator();
    animator->OnAnimate = [&](ISceneNode*, u32) { animated = true; };
    bare->getRootSceneNode()->addAnimator(animator);
    animator->releaseReference();
    bare->drawScene(nullptr);
    EXPECT_FALSE(animated);
    EXPECT_EQ(bare->getCurrentPass(), ESNRP_NONE);
}

// Follows one frame from clock to node: the timer's virtual time reaches the animator while no
// pass is active, and the position set there is already part of the world transform after that
// same frame.
TEST_F(SceneFrame, AnimationRunsWithTheVirtualTimeBeforeRegistration) {
    const RefPtr<FakeTimer> timer = RefPtr<FakeTimer>::adopt(new FakeTimer());
    timer->Now = 1234;
    static_cast<CSceneManager*>(manager.get())->setTimer(timer.get());
    LogNode* node = addLogNode("n", ESNRP_SOLID);
    u32 seen = 0;
    s32 passDuringAnimation = -1;
    auto* animator = new CallbackAnimator();
    animator->OnAnimate = [&](ISceneNode* target, u32 time) {
        seen = time;
        passDuringAnimation = manager->getCurrentPass();
        target->setPosition(vector3df(1, 2, 3));
    };
    node->addAnimator(animator);
    animator->releaseReference();

    EXPECT_EQ(manager->getFirstFrameTime(), 0u);
    manager->drawScene(nullptr);
    EXPECT_EQ(seen, 1234u);
    EXPECT_EQ(passDuringAnimation, ESNRP_NONE);
    EXPECT_EQ(node->getWorldPosition(), vector3df(1, 2, 3));
    timer->Now = 2000;
    manager->drawScene(nullptr);
    EXPECT_EQ(seen, 2000u);
    // The first frame's time is kept: the second frame at 2000 leaves it at 1234.
    EXPECT_EQ(manager->getFirstFrameTime(), 1234u);
}

TEST_F(SceneFrame, PassesReportTheCurrentPassToTheNodes) {
    std::vector<s32> passes;
    // The exact reverse of the drawing order, so the expected sequence can come from the passes
    // alone and not from the order of the nodes in the tree.
    for (s32 pass : {ESNRP_OVERLAY, ESNRP_TRANSPARENT, ESNRP_SHADOW, ESNRP_SOLID, ESNRP_SKY_BOX, ESNRP_LIGHT}) {
        LogNode* node = addLogNode("p", pass);
        node->setAutomaticCulling(EAC_OFF);
        node->OnRender = [&]() { passes.push_back(manager->getCurrentPass()); };
    }
    manager->drawScene(nullptr);
    EXPECT_EQ(passes, (std::vector<s32>{ESNRP_LIGHT, ESNRP_SKY_BOX, ESNRP_SOLID, ESNRP_SHADOW, ESNRP_TRANSPARENT,
                                        ESNRP_OVERLAY}));
}

// The node starts a frame from inside its own render. Were the inner call not ignored, it would
// render the node again and recurse without end.
TEST_F(SceneFrame, ANestedDrawSceneIsIgnored) {
    LogNode* node = addLogNode("n", ESNRP_SOLID);
    s32 renders = 0;
    node->OnRender = [&]() {
        ++renders;
        manager->drawScene(nullptr);
    };
    manager->drawScene(nullptr);
    EXPECT_EQ(renders, 1);
}

} // namespace
