// ISceneCollisionManager: the collision and picking queries of one scene manager: the first
// triangle a ray hits, where a sliding ellipsoid ends up, which node a ray or a pixel points at,
// and the conversions between screen pixels and world rays. A null camera means the scene
// manager's active camera. Main thread only: queries share one scratch buffer.
#pragma once

#include "IReferenceCounted.h"
#include "line3d.h"
#include "triangle3d.h"
#include "vector2d.h"
#include "vector3d.h"

namespace krx {
namespace scene {

class ISceneNode;
class ICameraSceneNode;
class ITriangleSelector;

class ISceneCollisionManager : public virtual IReferenceCounted {
public:
    // The nearest point where ray hits a triangle of selector, and that triangle; with
    // facingOnly, triangles whose front faces away from the ray are skipped. False (outputs
    // untouched) when nothing is hit, the selector is null or the ray is degenerate.
    virtual bool getCollisionPoint(const core::line3df& ray, ITriangleSelector* selector,
                                   core::vector3df& outCollisionPoint, core::triangle3df& outTriangle,
                                   bool facingOnly = false) = 0;

    // Slides an ellipsoid with centre position and radii radius along velocity, then along
    // gravity, through selector's triangles; returns its new centre. outTriangle receives the
    // last triangle hit (untouched when none), outFalling whether the ellipsoid has no floor
    // under it. Without a selector, with a zero radius component or with non-finite input the
    // position is returned unchanged; negative radii count by their size.
    virtual core::vector3df slideEllipsoid(ITriangleSelector* selector, const core::vector3df& position,
                                           const core::vector3df& radius, const core::vector3df& velocity,
                                           core::triangle3df& outTriangle, bool& outFalling,
                                           f32 slidingSpeed = 0.0005f,
                                           const core::vector3df& gravity = core::vector3df(0.0f, 0.0f, 0.0f)) = 0;

    // The world ray through pixel from camera's eye to its far plane; all zeros without camera.
    virtual core::line3df rayFromScreenPoint(const core::position2di& pixel, ICameraSceneNode* camera = nullptr) = 0;

    // The pixel where point appears; (-1000, -1000) without driver or camera, (-10000, -10000)
    // for a point behind the camera.
    virtual core::position2di projectToScreen(const core::vector3df& point, ICameraSceneNode* camera = nullptr) = 0;

    // The visible node whose bounding box is hit nearest along the ray through pixel, among
    // nodes whose id shares a bit with idBitMask (every node when 0); null when none.
    virtual ISceneNode* pickNodeAtPixel(const core::position2di& pixel, s32 idBitMask = 0,
                                        bool noDebugObjects = false) = 0;
    // As pickNodeAtPixel, along a world ray.
    virtual ISceneNode* pickNodeOnRay(const core::line3df& ray, s32 idBitMask = 0, bool noDebugObjects = false) = 0;
    // As pickNodeAtPixel, along camera's view direction up to its far value.
    virtual ISceneNode* pickNodeInView(ICameraSceneNode* camera = nullptr, s32 idBitMask = 0,
                                       bool noDebugObjects = false) = 0;
};

} // namespace scene
} // namespace krx
