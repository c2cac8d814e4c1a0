// Engine camera: projection and view matrices and frustum planes against values worked out by
// hand, the nudges for degenerate targets and up vectors, target/rotation binding, registration,
// input forwarding, attributes and box culling against the frustum.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CAttributes.h"
#include "CCameraSceneNode.h"
#include "CNullDriver.h"
#include "ISceneNodeAnimator.h"
#include "RefPtr.h"
#include "StubSceneManager.h"
#include "krxCameraMatrices.h"

using namespace krx;
using namespace krx::scene;
using core::matrix4;
using core::plane3df;
using core::vector3df;

namespace {

// A quarter turn. The tangent of half of it is 1, so at aspect 1 the view is as wide to each side
// as it is deep, which keeps the expected values simple.
constexpr f32 HALF_PI_F = 1.5707963f;

// Compares in storage order, where elements 12 to 14 hold the translation. Taking the array by
// reference makes the compiler reject a list that is not 16 long.
void expectElements(const matrix4& m, const f32 (&expected)[16], f32 tolerance = 1e-5f) {
    for (u32 i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], expected[i], tolerance) << "element " << i;
}

// Planes satisfy normal · point + D = 0, so D is minus the distance along the normal: the plane z
// = 101 facing +Z has D = -101.
void expectPlane(const plane3df& plane, f32 nx, f32 ny, f32 nz, f32 d, f32 tolerance = 1e-4f) {
    EXPECT_NEAR(plane.Normal.X, nx, tolerance);
    EXPECT_NEAR(plane.Normal.Y, ny, tolerance);
    EXPECT_NEAR(plane.Normal.Z, nz, tolerance);
    EXPECT_NEAR(plane.D, d, tolerance);
}

// A camera without a scene manager, with the projection fixed to a right angle.
RefPtr<CCameraSceneNode> makeCamera(const vector3df& position, const vector3df& target, f32 aspect = 1.0f) {
    // With no scene manager there is no driver to take a screen size from, so the aspect ratio set
    // below is the one in force. Near 1 and far 101 lie 100 apart, which gives round depth terms.
    RefPtr<CCameraSceneNode> camera = adoptRef(new CCameraSceneNode(nullptr, nullptr, -1, position, target));
    camera->setFOV(HALF_PI_F);
    camera->setAspectRatio(aspect);
    camera->setNearValue(1.0f);
    camera->setFarValue(101.0f);
    return camera;
}

} // namespace

TEST(CameraProjection, PerspectiveMatrixByHand) {
    // fovy 90 degrees: h = 1; aspect 2; near 1, far 101: [10] = 101/100, [14] = -101/100.
    const f32 expected[16] = {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.01f, 1, 0, 0, -1.01f, 0};
    // The free function is checked first, then a camera given the same values through its setters,
    // so a failure tells the formula apart from the camera's use of it. Element [0] is h / aspect
    // = 1 / 2.
    expectElements(buildProjectionMatrixPerspectiveFovLH(HALF_PI_F, 2.0f, 1.0f, 101.0f), expected);
    RefPtr<CCameraSceneNode> camera = makeCamera(vector3df(0, 0, 0), vector3df(0, 0, 1), 2.0f);
    expectElements(camera->getProjectionMatrix(), expected);
}

TEST(CameraProjection, DefaultsWithoutDriver) {
    RefPtr<CCameraSceneNode> camera = adoptRef(new CCameraSceneNode(nullptr, nullptr));
    // 1.2566371 radians are 72 degrees, whose half is the 36 degrees used for h below.
    EXPECT_FLOAT_EQ(camera->getFOV(), 1.2566371f);
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), 1.3333334f);
    EXPECT_FLOAT_EQ(camera->getNearValue(), 1.0f);
    EXPECT_FLOAT_EQ(camera->getFarValue(), 3000.0f);
    EXPECT_TRUE(camera->getTarget().equals(vector3df(0, 0, 100)));
    EXPECT_TRUE(camera->getUpVector().equals(vector3df(0, 1, 0)));
    EXPECT_TRUE(camera->receivesInput());
    EXPECT_FALSE(camera->isOrthogonal());
    EXPECT_FALSE(camera->isTargetBoundToRotation());
    EXPECT_EQ(camera->getType(), makeTypeCode("cam_"));
    // h = 1 / tan(36 degrees) = 1.3763819.
    const matrix4& p = camera->getProjectionMatrix();
    EXPECT_NEAR(p[5], 1.3763819f, 1e-5f);
    EXPECT_NEAR(p[0], 1.3763819f / 1.3333334f, 1e-5f);
    EXPECT_NEAR(p[10], 3000.0f / 2999.0f, 1e-6f);
    EXPECT_NEAR(p[14], -3000.0f / 2999.0f, 1e-5f);

    // A stored projection stays until a parameter changes.
    matrix4 ortho;
    // A default matrix is the identity, so this one differs from it in a single element and is
    // easily told from a perspective matrix.
    ortho[0] = 0.1f;
    camera->setProjectionMatrix(ortho, true);
    EXPECT_TRUE(camera->isOrthogonal());
    EXPECT_EQ(camera->getProjectionMatrix()[0], 0.1f);
    // Changing a parameter rebuilds the matrix from the stored field of view, aspect and planes
    // and drops the one set by hand: [10] becomes 500 / 499, about 1.002, where the identity had
    // 1.
    camera->setFarValue(500.0f);
    EXPECT_NEAR(camera->getProjectionMatrix()[10], 500.0f / 499.0f, 1e-6f);
}

TEST(CameraView, LookAtMatricesByHand) {
    // In the expected arrays the x axis is at [0], [4], [8], the y axis at [1], [5], [9] and the z
    // axis at [2], [6], [10]. Elements [12] to [14] are minus the position measured along those
    // axes, so z = -10 looking along +Z gives [14] = 10.
    struct Case {
        const char* what;
        vector3df position, target, up;
        f32 expected[16];
    } cases[] = {
        {"along +Z from the origin", {0, 0, 0}, {0, 0, 100}, {0, 1, 0}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"along +Z from (1, 2, 3)", {1, 2, 3}, {1, 2, 50}, {0, 1, 0}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1}},
        // z = +X, x = up x z = -Z, y = z x x = +Y.
        {"along +X", {0, 0, 0}, {10, 0, 0}, {0, 1, 0}, {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1}},
        // From (0, 0, -10) towards the origin, up scaled: the up vector is normalised first.
        {"along +Z from behind", {0, 0, -10}, {0, 0, 0}, {0, 5, 0}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1}},
        // The target equals the position: it is nudged one unit along +X.
        {"target at the position", {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1}},
        // Looking straight up: the up vector is nudged by 0.5 on X, so x = +Z and y = +X.
        {"up parallel to the view", {0, 0, 0}, {0, 10, 0}, {0, 1, 0}, {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<CCameraSceneNode> camera = makeCamera(c.position, c.target);
        camera->setUpVector(c.up);
        // Rebuilds the view from position, target and up vector, so it has to come after the
        // setters and before the matrices are read. No manager is needed for that.
        camera->registerForRendering();
        expectElements(camera->getViewMatrix(), c.expected);
        // The product and the inverse view are kept with the frustum.
        const SViewVolume* frustum = camera->getFrustum();
        const matrix4 product = camera->getProjectionMatrix() * camera->getViewMatrix();
        for (u32 i = 0; i < 16; ++i)
            EXPECT_NEAR(frustum->getTransform(SViewVolume::VM_VIEW_PROJECTION)[i], product[i], 1e-5f);
        const matrix4 shouldBeIdentity = camera->getViewMatrix() * frustum->getTransform(SViewVolume::VM_VIEW_INVERSE);
        EXPECT_TRUE(shouldBeIdentity.equals(matrix4(), 1e-5f));
        EXPECT_TRUE(frustum->cameraPosition.equals(c.position));
    }
}

TEST(CameraFrustum, PlanesAndBoxByHand) {
    // Right-angle frustum along +Z from the origin, near 1, far 101; normals point outwards.
    RefPtr<CCameraSceneNode> camera = makeCamera(vector3df(0, 0, 0), vector3df(0, 0, 1));
    camera->registerForRendering();
    const SViewVolume& f = *camera->getFrustum();
    // One over the square root of two: both non-zero parts of a unit normal tilted by 45 degrees.
    const f32 r = 0.70710678f;
    expectPlane(f.planes[SViewVolume::VF_FAR_PLANE], 0, 0, 1, -101);
    expectPlane(f.planes[SViewVolume::VF_NEAR_PLANE], 0, 0, -1, 1);
    // The four side planes pass through the camera, here the origin, so their D is 0. It becomes
    // non-zero in the second half, where the camera is moved.
    expectPlane(f.planes[SViewVolume::VF_LEFT_PLANE], -r, 0, -r, 0);
    expectPlane(f.planes[SViewVolume::VF_RIGHT_PLANE], r, 0, -r, 0);
    expectPlane(f.planes[SViewVolume::VF_BOTTOM_PLANE], 0, -r, -r, 0);
    expectPlane(f.planes[SViewVolume::VF_TOP_PLANE], 0, r, -r, 0);
    // The box starts at z = 0 and not at the near plane, because it takes in the camera position.
    // At the far plane the half-width is 101 * 1 = 101.
    EXPECT_TRUE(f.boundingBox.MinEdge.equals(vector3df(-101, -101, 0), 1e-2f));
    EXPECT_TRUE(f.boundingBox.MaxEdge.equals(vector3df(101, 101, 101), 1e-2f));
    // Compares addresses: the camera hands out the frustum's own box and not a copy, so the box
    // follows each rebuild of the frustum.
    EXPECT_EQ(&camera->getBoundingBox(), &f.boundingBox);

    // From (-10, 0, 0) looking along +X (view x = world -z, view z = world x + 10): far plane
    // x = 91, near plane x = -9...
    RefPtr<CCameraSceneNode> moved = makeCamera(vector3df(-10, 0, 0), vector3df(0, 0, 0), 2.0f);
    moved->registerForRendering();
    const SViewVolume& g = *moved->getFrustum();
    expectPlane(g.planes[SViewVolume::VF_FAR_PLANE], 1, 0, 0, -91);
    expectPlane(g.planes[SViewVolume::VF_NEAR_PLANE], -1, 0, 0, -9);
    // ...and with aspect 2 the side planes open by 2 per unit of depth: the left plane is
    // (-1, 0, -2) / sqrt(5) in view space, so (-2, 0, 1) / sqrt(5) with D -20 / sqrt(5) in the
    // world.
    const f32 a = 1.0f / std::sqrt(5.0f);
    // The camera's position lies on this plane, which confirms D: -2a * -10 + D = 0 gives D =
    // -20a. For the top plane, -r * -10 + D = 0 gives -10r.
    expectPlane(g.planes[SViewVolume::VF_LEFT_PLANE], -2 * a, 0, a, -20 * a);
    expectPlane(g.planes[SViewVolume::VF_TOP_PLANE], -r, r, 0, -10 * r);
    // Along x the box runs from the camera at -10 to the far plane at 91. The half-height at depth
    // 101 is 101, and aspect 2 doubles the half-width to 202.
    EXPECT_TRUE(g.boundingBox.MinEdge.equals(vector3df(-10, -101, -202), 1e-2f));
    EXPECT_TRUE(g.boundingBox.MaxEdge.equals(vector3df(91, 101, 202), 1e-2f));
}

TEST(CameraFrustum, PointAndBoxCulling) {
    RefPtr<CCameraSceneNode> camera = makeCamera(vector3df(0, 0, 0), vector3df(0, 0, 1));
    camera->registerForRendering();
    const SViewVolume& f = *camera->getFrustum();
    // At depth 12 the view reaches x = -12, so a box ending at x = -20 is outside while one ending
    // at -5 is cut by the left plane. The last box has no corner inside the frustum, yet no single
    // plane has all of its corners on the outer side, so it must not be culled.
    struct Case {
        vector3df min, max;
        bool outside;
    } boxes[] = {
        {{-1, -1, 10}, {1, 1, 12}, false},      // in the middle
        {{-1, -1, 100}, {1, 1, 110}, false},    // across the far plane
        {{-1, -1, 102}, {1, 1, 110}, true},     // beyond the far plane
        {{-1, -1, -5}, {1, 1, 0.5f}, true},     // behind the near plane
        {{-30, -1, 10}, {-20, 1, 12}, true},    // left of the view
        {{-30, -1, 10}, {-5, 1, 12}, false},    // crossing the left plane
        {{-1, 20, 10}, {1, 30, 12}, true},      // above
        {{-500, -500, 50}, {500, 500, 60}, false}, // larger than the frustum
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(testing::Message() << b.min.X << "," << b.min.Y << "," << b.min.Z);
        EXPECT_EQ(f.isBoxOutside(core::aabbox3df(b.min, b.max)), b.outside);
    }
    EXPECT_TRUE(f.isPointInside(vector3df(0, 0, 50)));
    EXPECT_FALSE(f.isPointInside(vector3df(0, 0, 0.5f)));
    // At depth 50 the view is 50 wide to each side, so x = 60 falls outside although the depth is
    // within range.
    EXPECT_FALSE(f.isPointInside(vector3df(60, 0, 50)));

    // Moving the frustum moves its planes: shifted 100 along +X, the middle box is outside.
    SViewVolume shifted = f;
    // The copy is transformed and the camera's own frustum stays as it was. At depth 12 the
    // shifted view spans x from 88 to 112, which leaves out the box around 0 and takes in the one
    // around 100.
    matrix4 move;
    move.setTranslation(vector3df(100, 0, 0));
    shifted.transform(move);
    EXPECT_TRUE(shifted.isBoxOutside(core::aabbox3df(vector3df(-1, -1, 10), vector3df(1, 1, 12))));
    EXPECT_FALSE(shifted.isBoxOutside(core::aabbox3df(vector3df(99, -1, 10), vector3df(101, 1, 12))));
    EXPECT_TRUE(shifted.cameraPosition.equals(vector3df(100, 0, 0)));
}

TEST(CameraBinding, RotationAndTargetFollowEachOther) {
    RefPtr<CCameraSceneNode> camera = makeCamera(vector3df(5, 0, 0), vector3df(5, 0, 10));
    camera->updateWorldTransform();
    // Without binding, a new rotation leaves the target where it was.
    camera->setRotation(vector3df(0, 90, 0));
    EXPECT_TRUE(camera->getTarget().equals(vector3df(5, 0, 10)));

    camera->bindTargetAndRotation(true);
    // Once bound, the target is placed one unit ahead of the camera and the former distance of 10
    // is not kept. Yaw 90 turns +Z to +X, so (5, 0, 0) becomes (6, 0, 0).
    camera->setRotation(vector3df(0, 90, 0));
    EXPECT_TRUE(camera->getTarget().equals(vector3df(6, 0, 0), 1e-5f));

    // The other direction: the rotation is worked out from the line to the target. Looking along
    // -Z gives yaw 180, and looking straight up gives pitch 270, the positive form of -90.
    camera->setTarget(vector3df(5, 0, -3));
    EXPECT_TRUE(camera->getRotation().equals(vector3df(0, 180, 0), 1e-4f));
    camera->setTarget(vector3df(5, 4, 0));
    EXPECT_TRUE(camera->getRotation().equals(vector3df(270, 0, 0), 1e-4f));
}

TEST(CameraRegistration, OnlyTheActiveCameraEntersTheCameraPass) {
    // Declared before the camera so that it outlives it. The stub in turn keeps the active camera
    // as a plain pointer, without a reference.
    StubSceneManager manager;
    RefPtr<CCameraSceneNode> camera =
        adoptRef(new CCameraSceneNode(nullptr, &manager, -1, vector3df(0, 0, 0), vector3df(10, 0, 0)));
    camera->registerForRendering();
    EXPECT_TRUE(manager.Registered.empty());
    // The inactive camera still rebuilt its view.
    EXPECT_NEAR(camera->getViewMatrix()[2], 1.0f, 1e-6f);

    manager.ActiveCamera = camera.get();
    // Hiding the active camera must not keep it out of the camera pass, so it is registered even
    // while invisible.
    camera->setVisible(false);
    camera->registerForRendering();
    ASSERT_EQ(manager.Registered.size(), 1u);
    EXPECT_EQ(manager.Registered[0].first, camera.get());
    EXPECT_EQ(manager.Registered[0].second, ESNRP_CAMERA);
}

TEST(CameraInput, EventsGoToAnimatorsThatAcceptCameraInput) {
    // Both answers are fixed at construction, and Seen counts the events that arrive, so the test
    // can tell who was asked as well as what the camera returned.
    struct Controller : ISceneNodeAnimator {
        Controller(bool accepts, bool consumes) : Accepts(accepts), Consumes(consumes) {}
        void animateNode(ISceneNode*, u32) override {}
        bool acceptsCameraInput() const override { return Accepts; }
        bool handleEvent(const SEvent&) override {
            ++Seen;
            return Consumes;
        }
        bool Accepts, Consumes;
        int Seen = 0;
    };
    RefPtr<CCameraSceneNode> camera = makeCamera(vector3df(0, 0, 0), vector3df(0, 0, 1));
    // Would consume the event if asked. The false result with only this one and the passing one
    // attached therefore shows that it was skipped.
    RefPtr<Controller> deaf = adoptRef(new Controller(false, true));
    RefPtr<Controller> passing = adoptRef(new Controller(true, false));
    RefPtr<Controller> consuming = adoptRef(new Controller(true, true));
    RefPtr<Controller> last = adoptRef(new Controller(true, true));
    SEvent event{};

    EXPECT_FALSE(camera->handleEvent(event));
    camera->addAnimator(deaf.get());
    camera->addAnimator(passing.get());
    EXPECT_FALSE(camera->handleEvent(event));
    camera->addAnimator(consuming.get());
    camera->addAnimator(last.get());
    // Animators are asked in the order they were added. The passing one sees its second event and
    // lets it through, the consuming one ends the search, and the last is not reached.
    EXPECT_TRUE(camera->handleEvent(event));
    EXPECT_EQ(deaf->Seen, 0);
    EXPECT_EQ(passing->Seen, 2);
    EXPECT_EQ(consuming->Seen, 1);
    EXPECT_EQ(last->Seen, 0);

    // Switching input off stops events before they reach the animators, so Seen stays at 1.
    camera->setReceivesInput(false);
    EXPECT_FALSE(camera->handleEvent(event));
    EXPECT_EQ(consuming->Seen, 1);
}

TEST(CameraAttributes, EngineSetRoundTrip) {
    RefPtr<CCameraSceneNode> source = makeCamera(vector3df(0, 0, -10), vector3df(0, 0, 0), 2.0f);
    source->bindTargetAndRotation(true);
    RefPtr<io::CAttributes> attributes = adoptRef(new io::CAttributes());
    source->writeAttributes(attributes.get());
    // Nine attributes come ahead of the camera's own seven, 9 + 7 = 16, so the names below are
    // looked up from index 9 on. Adding or reordering attributes shifts these numbers.
    ASSERT_EQ(attributes->getAttributeCount(), 16);
    const char* names[] = {"Target", "UpVector", "Fovy", "Aspect", "ZNear", "ZFar", "Binding"};
    for (s32 i = 0; i < 7; ++i)
        EXPECT_STREQ(attributes->getAttributeName(9 + i), names[i]);

    RefPtr<CCameraSceneNode> target = adoptRef(new CCameraSceneNode(nullptr, nullptr));
    target->readAttributes(attributes.get());
    EXPECT_TRUE(target->getTarget().equals(vector3df(0, 0, 0)));
    EXPECT_FLOAT_EQ(target->getAspectRatio(), 2.0f);
    EXPECT_FLOAT_EQ(target->getFarValue(), 101.0f);
    EXPECT_TRUE(target->isTargetBoundToRotation());
    // Matching elements show that reading the attributes also rebuilds the projection, since the
    // new camera started out with a different aspect ratio, field of view and far plane.
    for (u32 i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(target->getProjectionMatrix()[i], source->getProjectionMatrix()[i]);
    // Nothing has registered this camera for rendering, so the frustum can hold the position read
    // only if readAttributes() updated the view itself.
    EXPECT_TRUE(target->getFrustum()->cameraPosition.equals(vector3df(0, 0, -10)));
}

TEST(CameraRender, HandsProjectionAndViewToTheDriver) {
    // Stores copies of the matrices, so later changes in the camera cannot alter what was
    // recorded. The 800 by 400 screen is given to the base class, which supplies the size to the
    // camera.
    struct RecordingDriver : video::CNullDriver {
        RecordingDriver() : CNullDriver(nullptr, core::dimension2d<s32>(800, 400)) {}
        void setTransform(video::E_TRANSFORMATION_STATE state, const matrix4& matrix) override {
            States.push_back(state);
            Matrices.push_back(matrix);
        }
        std::vector<video::E_TRANSFORMATION_STATE> States;
        std::vector<matrix4> Matrices;
    };
    RefPtr<RecordingDriver> driver = adoptRef(new RecordingDriver());
    StubSceneManager manager(driver.get());
    RefPtr<CCameraSceneNode> camera =
        adoptRef(new CCameraSceneNode(nullptr, &manager, -1, vector3df(0, 0, 0), vector3df(10, 0, 0)));
    // The aspect ratio comes from the driver's screen size.
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), 2.0f);
    camera->registerForRendering();
    camera->render();
    // Exactly two calls are expected: registering sends nothing to the driver, and rendering sends
    // the projection first and then the view.
    ASSERT_EQ(driver->States.size(), 2u);
    EXPECT_EQ(driver->States[0], video::ETS_PROJECTION);
    EXPECT_EQ(driver->States[1], video::ETS_VIEW);
    EXPECT_TRUE(driver->Matrices[0] == camera->getProjectionMatrix());
    EXPECT_TRUE(driver->Matrices[1] == camera->getViewMatrix());

    // Without a driver nothing happens.
    StubSceneManager empty;
    camera->setSceneManager(&empty);
    camera->render();
    EXPECT_EQ(driver->States.size(), 2u);
}
