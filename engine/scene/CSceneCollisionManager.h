// CSceneCollisionManager: the collision queries of one scene manager. Ray hits and sliding
// ellipsoids work on the triangles a selector hands out; picking works on the bounding boxes of
// the manager's nodes; screen conversions use a camera's frustum and the driver's viewport.
#pragma once

#include <vector>

#include "ISceneCollisionManager.h"
#include "RefPtr.h"

namespace krx {
namespace video {
class IVideoDriver;
}
namespace scene {

class ISceneManager;

class CSceneCollisionManager : public ISceneCollisionManager {
public:
    // manager is borrowed (it owns this object); driver is referenced and may be null.
    CSceneCollisionManager(ISceneManager* manager, video::IVideoDriver* driver);
    ~CSceneCollisionManager() override;

    CSceneCollisionManager(const CSceneCollisionManager&) = delete;
    CSceneCollisionManager& operator=(const CSceneCollisionManager&) = delete;

    bool getCollisionPoint(const core::line3df& ray, ITriangleSelector* selector, core::vector3df& outCollisionPoint,
                           core::triangle3df& outTriangle, bool facingOnly = false) override;
    core::vector3df slideEllipsoid(ITriangleSelector* selector, const core::vector3df& position,
                                   const core::vector3df& radius, const core::vector3df& velocity,
                                   core::triangle3df& outTriangle, bool& outFalling, f32 slidingSpeed = 0.0005f,
                                   const core::vector3df& gravity = core::vector3df(0.0f, 0.0f, 0.0f)) override;
    core::line3df rayFromScreenPoint(const core::position2di& pixel, ICameraSceneNode* camera = nullptr) override;
    core::position2di projectToScreen(const core::vector3df& point, ICameraSceneNode* camera = nullptr) override;
    ISceneNode* pickNodeAtPixel(const core::position2di& pixel, s32 idBitMask = 0,
                                bool noDebugObjects = false) override;
    ISceneNode* pickNodeOnRay(const core::line3df& ray, s32 idBitMask = 0, bool noDebugObjects = false) override;
    ISceneNode* pickNodeInView(ICameraSceneNode* camera = nullptr, s32 idBitMask = 0,
                               bool noDebugObjects = false) override;

    // Forgets the manager (called when it goes away before this object does).
    void detachSceneManager() { SceneManager = nullptr; }

private:
    // One ellipsoid query; all fields but EllipsoidRadius and the World ones in ellipsoid space.
    struct SCollisionData {
        core::vector3df EllipsoidRadius;
        core::vector3df WorldVelocity;
        core::vector3df WorldPosition;
        core::vector3df Velocity;
        core::vector3df NormalizedVelocity;
        core::vector3df BasePoint;
        bool FoundCollision = false;
        f32 NearestDistance = 0.0f;
        core::vector3df IntersectionPoint;
        core::triangle3df IntersectionTriangle;
        s32 TriangleHits = 0;
        f32 SlidingSpeed = 0.0f;
        ITriangleSelector* Selector = nullptr;
    };

    core::vector3df slideStep(SCollisionData& data, s32 depth, const core::vector3df& pos,
                              const core::vector3df& vel);
    // Sweeps the unit sphere of data along its velocity against triangle (ellipsoid space).
    static void testTriangle(SCollisionData& data, const core::triangle3df& triangle);
    // Resolves a null camera to the manager's active camera.
    ICameraSceneNode* cameraOrActive(ICameraSceneNode* camera) const;
    // The scratch array, grown to hold every triangle of selector.
    core::triangle3df* scratchFor(const ITriangleSelector* selector, s32& capacity);
    void pickOnRay(ISceneNode* node, const core::line3df& ray, s32 idBitMask, bool noDebugObjects, f32& best,
                   ISceneNode*& chosen) const;

    ISceneManager* SceneManager;
    RefPtr<video::IVideoDriver> Driver;
    std::vector<core::triangle3df> Triangles;
};

} // namespace scene
} // namespace krx
