// CSceneCollisionManager: ray against triangles, the sliding ellipsoid (a unit sphere swept
// through triangles scaled into ellipsoid space, sliding along the plane of each contact),
// bounding-box picking over the scene graph and the screen <-> world conversions.
#include "CSceneCollisionManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "ITriangleSelector.h"
#include "IVideoDriver.h"
#include "SViewFrustum.h"

namespace krx {
namespace scene {

namespace {

// Answers collision and picking queries by gathering candidates, rejecting cheap misses and
// keeping the nearest hit. Ray queries and ellipsoid sweeps both fetch their triangles into one
// shared scratch buffer, so a fetched list must be used up before the next fetch. A sliding move
// runs the velocity sweep and then a gravity sweep that starts where the first ended; one data
// record carries the best contact from the triangle tests back to the sweep, which slides and
// recurses. Picking turns a pixel or camera view into a world ray and walks the scene graph below
// the root, with the best distance so far passed along by reference.
constexpr f32 LARGEST_FLOAT = std::numeric_limits<f32>::max();

// Unit vector of v; the zero vector stays zero. Sliding works with very short velocities in
// ellipsoid space, so no length threshold applies here.
core::vector3df unit(const core::vector3df& v) {
    // The squares are summed in double precision because a component such as 1e-30 squares to
    // 1e-60, which a float would flush to zero, making a short velocity look like no movement.
    const f64 length = std::sqrt(static_cast<f64>(v.X) * v.X + static_cast<f64>(v.Y) * v.Y +
                                 static_cast<f64>(v.Z) * v.Z);
    if (length == 0.0)
        return v;
    return core::vector3df(static_cast<f32>(v.X / length), static_cast<f32>(v.Y / length),
                           static_cast<f32>(v.Z / length));
}

bool isFinite(const core::vector3df& v) { return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z); }

// The root of a*t^2 + b*t + c = 0 that lies strictly between 0 and maxRoot, the smaller first.
bool lowestRoot(f32 a, f32 b, f32 c, f32 maxRoot, f32& root) {
    // With a zero there is no quadratic to solve and the divisions below would be by zero. A zero
    // velocity, a zero-length edge and a sweep parallel to an edge arrive here this way and count
    // as no contact.
    if (a == 0.0f)
        return false;
    const f32 determinant = b * b - 4.0f * a * c;
    // The negated comparison also rejects a NaN determinant, which a plain "less than zero" test
    // would let through.
    if (!(determinant >= 0.0f))
        return false;
    const f32 sqrtD = std::sqrt(determinant);
    f32 r1 = (-b - sqrtD) / (2.0f * a);
    f32 r2 = (-b + sqrtD) / (2.0f * a);
    // A negative a, which the edge test produces, reverses the order of the roots. For a = -1, b =
    // 3, c = -2 the formulas give r1 = 2 and r2 = 1, so they are swapped to try 1 first.
    if (r1 > r2)
        std::swap(r1, r2);
    if (r1 > 0.0f && r1 < maxRoot) {
        root = r1;
        return true;
    }
    if (r2 > 0.0f && r2 < maxRoot) {
        root = r2;
        return true;
    }
    return false;
}

} // namespace

// Either argument may be null; the queries test for that before using them and then return an
// empty result.
CSceneCollisionManager::CSceneCollisionManager(ISceneManager* manager, video::IVideoDriver* driver)
    : SceneManager(manager), Driver(RefPtr<video::IVideoDriver>::grab(driver)) {}

CSceneCollisionManager::~CSceneCollisionManager() = default;

// Sizes the shared buffer for the selector's full triangle count, so a query cannot yield more
// triangles than fit. The buffer grows but does not shrink, and the returned pointer holds until a
// later call enlarges it. A negative count is treated as zero.
core::triangle3df* CSceneCollisionManager::scratchFor(const ITriangleSelector* selector, s32& capacity) {
    const s32 count = selector->getTriangleCount();
    capacity = count > 0 ? count : 0;
    if (Triangles.size() < static_cast<size_t>(capacity))
        Triangles.resize(static_cast<size_t>(capacity));
    return Triangles.data();
}

ICameraSceneNode* CSceneCollisionManager::cameraOrActive(ICameraSceneNode* camera) const {
    if (camera)
        return camera;
    return SceneManager ? SceneManager->getActiveCamera() : nullptr;
}

// ---- rays ---------------------------------------------------------------------------------------

bool CSceneCollisionManager::getCollisionPoint(const core::line3df& ray, ITriangleSelector* selector,
                                               core::vector3df& outCollisionPoint, core::triangle3df& outTriangle,
                                               bool facingOnly) {
    // The outputs are written only when a hit is accepted, so a caller must not read them after a
    // false result.
    if (!selector)
        return false;
    s32 capacity = 0;
    core::triangle3df* triangles = scratchFor(selector, capacity);
    s32 count = 0;
    selector->getTrianglesNearLine(triangles, capacity, count, ray);
    if (count <= 0)
        return false;

    const core::vector3df direction = unit(ray.getVector());
    // Squared lengths are enough for the comparisons below and avoid square roots. For a
    // zero-length ray this is 0, no distance is below it, and so nothing is hit.
    const f32 lengthSQ = ray.getLengthSQ();
    core::aabbox3df rayBox(ray.start);
    rayBox.addInternalPoint(ray.end);
    f32 nearest = LARGEST_FLOAT;
    bool found = false;

    for (s32 i = 0; i < count; ++i) {
        const core::triangle3df& triangle = triangles[i];
        // A positive dot product means the triangle faces the same way as the ray travels, so the
        // ray would meet its back. An edge-on triangle gives 0 and is kept.
        if (facingOnly && unit(triangle.getNormal()).dotProduct(direction) > 0.0f)
            continue;
        const core::vector3df& a = triangle.pointA;
        const core::vector3df& b = triangle.pointB;
        const core::vector3df& c = triangle.pointC;
        // If all three corners lie beyond the same side of the ray's box, the triangle cannot
        // touch the segment, and the costlier intersection is skipped.
        if ((a.X < rayBox.MinEdge.X && b.X < rayBox.MinEdge.X && c.X < rayBox.MinEdge.X) ||
            (a.Y < rayBox.MinEdge.Y && b.Y < rayBox.MinEdge.Y && c.Y < rayBox.MinEdge.Y) ||
            (a.Z < rayBox.MinEdge.Z && b.Z < rayBox.MinEdge.Z && c.Z < rayBox.MinEdge.Z) ||
            (a.X > rayBox.MaxEdge.X && b.X > rayBox.MaxEdge.X && c.X > rayBox.MaxEdge.X) ||
            (a.Y > rayBox.MaxEdge.Y && b.Y > rayBox.MaxEdge.Y && c.Y > rayBox.MaxEdge.Y) ||
            (a.Z > rayBox.MaxEdge.Z && b.Z > rayBox.MaxEdge.Z && c.Z > rayBox.MaxEdge.Z))
            continue;

        core::vector3df point;
        if (!triangle.getIntersectionWithLine(ray.start, direction, point))
            continue;
        const f32 fromStart = point.getDistanceFromSQ(ray.start);
        // The intersection is with the endless line, so the point must be closer than the ray's
        // length to both ends. On a ray of length 10, a hit at 3 passes (9 and 49 against 100), a
        // hit 2 behind the start fails (144 from the end), and a hit exactly on either end fails
        // too.
        if (fromStart < lengthSQ && point.getDistanceFromSQ(ray.end) < lengthSQ && fromStart < nearest) {
            nearest = fromStart;
            outCollisionPoint = point;
            outTriangle = triangle;
            found = true;
        }
    }
    return found;
}

// ---- sliding ellipsoid ------------------------------------------------------------------------

core::vector3df CSceneCollisionManager::slideEllipsoid(ITriangleSelector* selector, const core::vector3df& position,
                                                       const core::vector3df& radius,
                                                       const core::vector3df& velocity,
                                                       core::triangle3df& outTriangle, bool& outFalling,
                                                       f32 slidingSpeed, const core::vector3df& gravity) {
    // A zero radius would divide by zero when scaling into ellipsoid space. On this and the next
    // early return the position comes back unchanged and neither outTriangle nor outFalling is
    // written.
    if (!selector || radius.X == 0.0f || radius.Y == 0.0f || radius.Z == 0.0f)
        return position;
    if (!isFinite(position) || !isFinite(radius) || !isFinite(velocity) || !isFinite(gravity) ||
        !std::isfinite(slidingSpeed))
        return position;
    // A negative radius is accepted and used by its magnitude.
    const core::vector3df size(std::fabs(radius.X), std::fabs(radius.Y), std::fabs(radius.Z));

    SCollisionData data;
    data.EllipsoidRadius = size;
    data.WorldPosition = position;
    data.WorldVelocity = velocity;
    data.SlidingSpeed = slidingSpeed;
    data.Selector = selector;
    data.NearestDistance = LARGEST_FLOAT;
    data.TriangleHits = 0;

    // Dividing by the radii turns the ellipsoid into a sphere of radius 1. The sweep works in that
    // space, while the World fields of the record stay in world units for the triangle query.
    core::vector3df p1 = slideStep(data, 0, position / size, velocity / size);

    outFalling = false;
    if (!gravity.equals(core::vector3df(0.0f, 0.0f, 0.0f))) {
        // The gravity sweep needs its own query box, starting at the place the first sweep
        // reached. The hit count is cleared so that the falling test sees gravity contacts alone;
        // with gravity given, outTriangle is likewise filled only from this sweep.
        data.WorldPosition = p1 * size;
        data.WorldVelocity = gravity;
        data.TriangleHits = 0;
        p1 = slideStep(data, 0, p1, gravity / size);
        outFalling = true;
        if (data.TriangleHits > 0) {
            // Standing needs a floor: the hit triangle, back in world space, must face mostly
            // up or down.
            const core::triangle3df hit(data.IntersectionTriangle.pointA * size,
                                        data.IntersectionTriangle.pointB * size,
                                        data.IntersectionTriangle.pointC * size);
            // The normal is taken after scaling back, because unequal radii tilt surfaces in
            // ellipsoid space. A normal of (0.6, 0.8, 0) counts as floor, (0.8, 0.6, 0) does not,
            // and an exact 45 degree slope leaves outFalling true.
            const core::vector3df n = unit(hit.getNormal());
            if (std::fabs(n.Y) > std::fabs(n.X) && std::fabs(n.Y) > std::fabs(n.Z))
                outFalling = false;
        }
    }

    if (data.TriangleHits > 0)
        outTriangle = core::triangle3df(data.IntersectionTriangle.pointA * size,
                                        data.IntersectionTriangle.pointB * size,
                                        data.IntersectionTriangle.pointC * size);
    return p1 * size;
}

// Moves the unit sphere from pos by vel, stops it just short of the nearest contact and calls
// itself with the movement left along the contact plane. The nearest contact is reset for each
// sweep, while TriangleHits adds up over the recursion until slideEllipsoid clears it.
core::vector3df CSceneCollisionManager::slideStep(SCollisionData& data, s32 depth, const core::vector3df& pos,
                                                  const core::vector3df& vel) {
    // Bounds the recursion to six sweeps, depths 0 to 5, so a sphere wedged between surfaces
    // cannot slide back and forth without end.
    if (depth > 5)
        return pos;

    const f32 veryCloseDistance = data.SlidingSpeed;
    data.Velocity = vel;
    data.NormalizedVelocity = unit(vel);
    data.BasePoint = pos;
    data.FoundCollision = false;
    data.NearestDistance = LARGEST_FLOAT;

    // The query box covers the whole move plus the radii: from the origin with velocity (10, 0, 0)
    // and radii (2, 4, 2) it spans (-2, -4, -2) to (12, 4, 2). It is built from the World fields,
    // which the recursion leaves alone, so later slides query the same box.
    core::aabbox3df box(data.WorldPosition);
    box.addInternalPoint(data.WorldPosition + data.WorldVelocity);
    box.MinEdge -= data.EllipsoidRadius;
    box.MaxEdge += data.EllipsoidRadius;

    core::matrix4 toEllipsoidSpace;
    // The triangles must be scaled by the same factors as pos and vel, or the unit-sphere tests
    // would compare different spaces.
    toEllipsoidSpace.setScale(core::vector3df(1.0f / data.EllipsoidRadius.X, 1.0f / data.EllipsoidRadius.Y,
                                              1.0f / data.EllipsoidRadius.Z));

    s32 capacity = 0;
    core::triangle3df* triangles = scratchFor(data.Selector, capacity);
    s32 count = 0;
    data.Selector->getTrianglesInBox(triangles, capacity, count, box, &toEllipsoidSpace);

    // The unit sphere swept from pos to pos + vel stays inside this box (with a margin for
    // rounding); a triangle outside it cannot be touched, so the full test is skipped.
    core::aabbox3df sweep(pos);
    sweep.addInternalPoint(pos + vel);
    const core::vector3df reach(1.001f, 1.001f, 1.001f);
    sweep.MinEdge -= reach;
    sweep.MaxEdge += reach;
    for (s32 i = 0; i < count; ++i) {
        const core::triangle3df& t = triangles[i];
        if (std::max({t.pointA.X, t.pointB.X, t.pointC.X}) < sweep.MinEdge.X ||
            std::min({t.pointA.X, t.pointB.X, t.pointC.X}) > sweep.MaxEdge.X ||
            std::max({t.pointA.Y, t.pointB.Y, t.pointC.Y}) < sweep.MinEdge.Y ||
            std::min({t.pointA.Y, t.pointB.Y, t.pointC.Y}) > sweep.MaxEdge.Y ||
            std::max({t.pointA.Z, t.pointB.Z, t.pointC.Z}) < sweep.MinEdge.Z ||
            std::min({t.pointA.Z, t.pointB.Z, t.pointC.Z}) > sweep.MaxEdge.Z)
            continue;
        testTriangle(data, t);
    }

    if (!data.FoundCollision)
        return pos + vel;

    const core::vector3df destination = pos + vel;
    core::vector3df newBase = pos;
    // Stops the sphere a small gap before the surface so that the next sweep does not start in
    // contact: a hit at distance 0.5 with a gap of 0.0005 moves it 0.4995. The contact point is
    // pulled back equally to keep its place relative to the sphere. When already within the gap,
    // the sphere stays at pos.
    if (data.NearestDistance >= veryCloseDistance) {
        const core::vector3df direction = unit(vel);
        newBase = data.BasePoint + direction * (data.NearestDistance - veryCloseDistance);
        data.IntersectionPoint -= direction * veryCloseDistance;
    }

    const core::vector3df slideOrigin = data.IntersectionPoint;
    // The plane touches the sphere at the contact, with its normal pointing to the centre.
    // Projecting the destination onto it removes the blocked part of the move. A sphere at (0, 1,
    // 0) touching a floor at the origin with velocity (1, -1, 0) is left with (1, 0, 0).
    const core::vector3df slideNormal = unit(newBase - data.IntersectionPoint);
    const core::plane3df slidingPlane(slideOrigin, slideNormal);
    const core::vector3df newDestination = destination - slideNormal * slidingPlane.getDistanceTo(destination);
    const core::vector3df newVelocity = newDestination - data.IntersectionPoint;

    // A remainder shorter than the gap is dropped, which ends the recursion early.
    if (newVelocity.getLength() < veryCloseDistance)
        return newBase;
    return slideStep(data, depth + 1, newBase, newVelocity);
}

// Finds when the swept unit sphere first meets the triangle, trying its face, then corners and
// edges, and records the contact if it is nearer than the one already held. Times run from 0 at
// the start of the move to 1 at its end.
void CSceneCollisionManager::testTriangle(SCollisionData& data, const core::triangle3df& triangle) {
    const core::plane3df plane = triangle.getPlane();
    const core::vector3df& n = plane.Normal;
    // A triangle whose normal points along the movement is passed from behind and does not block.
    if (n.dotProduct(data.NormalizedVelocity) > 0.0f)
        return;

    const core::vector3df& base = data.BasePoint;
    const core::vector3df& velocity = data.Velocity;
    const f32 signedDistance = plane.getDistanceTo(base);
    const f32 normalDotVelocity = n.dotProduct(velocity);

    bool embedded = false;
    f32 t0 = 0.0f;
    // Movement parallel to the plane would divide by almost zero below. The sphere then either
    // stays clear of the plane or cuts it for the whole move, in which case only corners and edges
    // are tested.
    if (std::fabs(normalDotVelocity) <= core::ROUNDING_ERROR_f32) {
        if (std::fabs(signedDistance) > 1.0f)
            return;
        embedded = true;
    } else {
        // These are the times when the centre is 1 behind and 1 in front of the plane. At distance
        // 3 with a normal speed of -4 they are 1 and 0.5, so after the swap the sphere touches the
        // plane from 0.5 to 1. An interval wholly outside 0 to 1 means no contact in this move.
        t0 = (-1.0f - signedDistance) / normalDotVelocity;
        f32 t1 = (1.0f - signedDistance) / normalDotVelocity;
        if (t0 > t1)
            std::swap(t0, t1);
        if (t0 > 1.0f || t1 < 0.0f)
            return;
        t0 = core::clamp(t0, 0.0f, 1.0f);
    }

    core::vector3df collisionPoint;
    bool found = false;
    f32 t = 1.0f;

    if (!embedded) {
        // base - n is the sphere's point nearest the plane when approaching from the front. If it
        // lands inside the triangle, no corner or edge can be met sooner, so those tests are
        // skipped.
        const core::vector3df planeContact = base - n + velocity * t0;
        if (triangle.isPointInside(planeContact)) {
            found = true;
            t = t0;
            collisionPoint = planeContact;
        }
    }

    if (!found) {
        const f32 velocitySQ = velocity.getLengthSQ();
        f32 root = 0.0f;

        const core::vector3df* points[3] = {&triangle.pointA, &triangle.pointB, &triangle.pointC};
        for (const core::vector3df* p : points) {
            if (found)
                break;
            // Solves for the time when the centre is exactly 1 from the corner. With the centre at
            // the origin, velocity (4, 0, 0) and a corner at (3, 0, 0), the terms are 16, -24 and
            // 8, the roots 0.5 and 1, and the contact comes at 0.5.
            const f32 a = velocitySQ;
            const f32 b = 2.0f * velocity.dotProduct(base - *p);
            const f32 c = p->getDistanceFromSQ(base) - 1.0f;
            if (lowestRoot(a, b, c, t, root)) {
                t = root;
                found = true;
                collisionPoint = *p;
            }
        }

        for (u32 i = 0; i < 3; ++i) {
            const core::vector3df& p1 = *points[i];
            const core::vector3df& p2 = *points[(i + 1) % 3];
            const core::vector3df edge = p2 - p1;
            const core::vector3df baseToVertex = p1 - base;
            const f32 edgeSQ = edge.getLengthSQ();
            const f32 edgeDotVelocity = edge.dotProduct(velocity);
            const f32 edgeDotBaseToVertex = edge.dotProduct(baseToVertex);

            // The same condition for the distance to the endless line through the edge, multiplied
            // by edgeSQ to avoid a division. For velocity (4, 0, 0) and an edge from (3, -1, 0) to
            // (3, 1, 0), seen from the origin, the terms are -64, 96 and -32 and the earlier root
            // is 0.5. Passing t as the limit accepts only a contact sooner than the one found so
            // far.
            const f32 a = edgeSQ * -velocitySQ + edgeDotVelocity * edgeDotVelocity;
            const f32 b = edgeSQ * (2.0f * velocity.dotProduct(baseToVertex)) -
                          2.0f * edgeDotVelocity * edgeDotBaseToVertex;
            const f32 c = edgeSQ * (1.0f - baseToVertex.getLengthSQ()) + edgeDotBaseToVertex * edgeDotBaseToVertex;
            if (!lowestRoot(a, b, c, t, root))
                continue;
            // f is the contact's place along the edge, 0 at p1 and 1 at p2; outside that range the
            // sphere meets the line beyond the edge's ends. In the example above it is 0.5, the
            // point (3, 0, 0).
            const f32 f = (edgeDotVelocity * root - edgeDotBaseToVertex) / edgeSQ;
            if (f >= 0.0f && f <= 1.0f) {
                t = root;
                found = true;
                collisionPoint = p1 + edge * f;
            }
        }
    }

    if (!found)
        return;
    const f32 distance = t * velocity.getLength();
    // On equal distances the earlier triangle is kept. TriangleHits therefore counts improvements
    // of the nearest contact, not triangles touched; the caller only asks whether it is above
    // zero.
    if (!data.FoundCollision || distance < data.NearestDistance) {
        data.NearestDistance = distance;
        data.IntersectionPoint = collisionPoint;
        data.IntersectionTriangle = triangle;
        data.FoundCollision = true;
        ++data.TriangleHits;
    }
}

// ---- screen and world ---------------------------------------------------------------------------

core::line3df CSceneCollisionManager::rayFromScreenPoint(const core::position2di& pixel, ICameraSceneNode* camera) {
    // Without a camera or frustum this zero ray is returned; pickNodeAtPixel recognises it by its
    // equal ends.
    core::line3df ray(0, 0, 0, 0, 0, 0);
    camera = SceneManager ? cameraOrActive(camera) : nullptr;
    if (!camera)
        return ray;
    const SViewVolume* frustum = camera->getFrustum();
    if (!frustum)
        return ray;

    const core::vector3df farLeftUp = frustum->getFarLeftUp();
    const core::vector3df leftToRight = frustum->getFarRightUp() - farLeftUp;
    const core::vector3df upToDown = frustum->getFarLeftDown() - farLeftUp;

    f32 dx = 0.0f;
    f32 dy = 0.0f;
    if (Driver) {
        const core::rect<s32>& viewport = Driver->getViewPort();
        // A missing driver or an empty viewport leaves the fraction at 0, the left or upper edge.
        // In an 800 by 600 viewport the pixel (400, 300) gives 0.5 and 0.5, the middle of the far
        // plane.
        if (viewport.getWidth() > 0)
            dx = static_cast<f32>(pixel.X) / static_cast<f32>(viewport.getWidth());
        if (viewport.getHeight() > 0)
            dy = static_cast<f32>(pixel.Y) / static_cast<f32>(viewport.getHeight());
    }

    // An orthogonal camera needs parallel rays, so the start is shifted by the same offset from
    // the centre as the end; a perspective ray always starts at the camera.
    if (camera->isOrthogonal())
        ray.start = frustum->cameraPosition + leftToRight * (dx - 0.5f) + upToDown * (dy - 0.5f);
    else
        ray.start = frustum->cameraPosition;
    ray.end = farLeftUp + leftToRight * dx + upToDown * dy;
    return ray;
}

// Returns pixels relative to the viewport's corner. (-1000, -1000) means there is no manager,
// driver or camera, and (-10000, -10000) means the point is behind the camera or gives no finite
// result.
core::position2di CSceneCollisionManager::projectToScreen(const core::vector3df& point, ICameraSceneNode* camera) {
    camera = SceneManager ? cameraOrActive(camera) : nullptr;
    if (!SceneManager || !Driver || !camera)
        return core::position2di(-1000, -1000);

    const core::rect<s32>& viewport = Driver->getViewPort();
    const s32 halfWidth = viewport.getWidth() / 2;
    const s32 halfHeight = viewport.getHeight() / 2;

    core::matrix4 transform;
    transform.setByProduct(camera->getProjectionMatrix(), camera->getViewMatrix());
    const f32 in[4] = {point.X, point.Y, point.Z, 1.0f};
    f32 out[4];
    transform.transformVector4(in, out);
    if (out[3] < 0.0f)
        return core::position2di(-10000, -10000);

    const f32 zDiv = out[3] == 0.0f ? 1.0f : 1.0f / out[3];
    // Clip coordinates are divided by w, scaled to half the viewport and rounded to the nearest
    // pixel; Y is subtracted because screen rows count downwards. At 800 by 600, x = 1, y = 1 and
    // w = 2 give pixel (600, 150).
    const f32 x = static_cast<f32>(halfWidth) + std::floor(static_cast<f32>(halfWidth) * out[0] * zDiv + 0.5f);
    const f32 y = static_cast<f32>(halfHeight) - std::floor(static_cast<f32>(halfHeight) * out[1] * zDiv + 0.5f);
    // Points far off screen stay representable.
    constexpr f32 LIMIT = 1.0e9f;
    // Casting NaN, infinity or a value beyond the s32 range is undefined, so these are caught here
    // and by the clamp before the cast.
    if (!std::isfinite(x) || !std::isfinite(y))
        return core::position2di(-10000, -10000);
    return core::position2di(static_cast<s32>(core::clamp(x, -LIMIT, LIMIT)),
                             static_cast<s32>(core::clamp(y, -LIMIT, LIMIT)));
}

// ---- picking --------------------------------------------------------------------------------------

ISceneNode* CSceneCollisionManager::pickNodeAtPixel(const core::position2di& pixel, s32 idBitMask,
                                                    bool noDebugObjects) {
    const core::line3df ray = rayFromScreenPoint(pixel);
    if (ray.start.equals(ray.end))
        return nullptr;
    return pickNodeOnRay(ray, idBitMask, noDebugObjects);
}

ISceneNode* CSceneCollisionManager::pickNodeOnRay(const core::line3df& ray, s32 idBitMask, bool noDebugObjects) {
    if (!SceneManager)
        return nullptr;
    ISceneNode* root = SceneManager->getRootSceneNode();
    if (!root)
        return nullptr;
    f32 best = LARGEST_FLOAT;
    ISceneNode* chosen = nullptr;
    // The search starts at the root's children, so the root itself is never returned.
    const core::array<ISceneNode*>& children = root->getChildren();
    for (u32 i = 0; i < children.size(); ++i)
        pickOnRay(children[i], ray, idBitMask, noDebugObjects, best, chosen);
    return chosen;
}

ISceneNode* CSceneCollisionManager::pickNodeInView(ICameraSceneNode* camera, s32 idBitMask, bool noDebugObjects) {
    camera = cameraOrActive(camera);
    if (!camera)
        return nullptr;
    const core::vector3df start = camera->getWorldPosition();
    core::vector3df direction = unit(camera->getTarget() - start);
    // The ray reaches as far as the camera's far value. A target equal to the camera position
    // gives a zero direction and so equal ends, caught below.
    const core::line3df ray(start, start + direction * camera->getFarValue());
    if (ray.start.equals(ray.end))
        return nullptr;
    return pickNodeOnRay(ray, idBitMask, noDebugObjects);
}

// Tests the node before its children, updating best and chosen for the whole walk; on a tie the
// node visited first stays.
void CSceneCollisionManager::pickOnRay(ISceneNode* node, const core::line3df& ray, s32 idBitMask,
                                       bool noDebugObjects, f32& best, ISceneNode*& chosen) const {
    core::matrix4 toLocal;
    // A matrix without an inverse, such as one with zero scale, ends the search for the node's
    // children as well.
    if (!node->getAbsoluteTransformation().computeInverse(toLocal))
        return;

    // Failing this test rules out the node alone; its children are still visited. Mask 0 accepts
    // every id, mask 2 accepts id 6 but not 4, and an id of -1 has all bits set and matches any
    // mask.
    const bool candidate = node->isVisible() && !(noDebugObjects && node->isDebugObject()) &&
                           (idBitMask == 0 || (idBitMask & node->getId()) != 0);
    if (candidate) {
        // The ray is brought into the node's space because the bounding box is kept there.
        const core::line3df local(toLocal.transformPoint(ray.start), toLocal.transformPoint(ray.end));
        const core::aabbox3df& box = node->getBoundingBox();
        if (box.intersectsWithLine(local)) {
            core::vector3df corners[8];
            box.getEdges(corners);
            f32 distance = 0.0f;
            // Ranks by the squared distance to the farthest corner, in the node's own space, so
            // that a small box inside a large one wins: farthest corners at 12 and 20 compare as
            // 144 against 400.
            for (const core::vector3df& corner : corners)
                distance = std::max(distance, corner.getDistanceFromSQ(local.start));
            if (distance < best) {
                best = distance;
                chosen = node;
            }
        }
    }

    const core::array<ISceneNode*>& children = node->getChildren();
    for (u32 i = 0; i < children.size(); ++i)
        pickOnRay(children[i], ray, idBitMask, noDebugObjects, best, chosen);
}

} // namespace scene
} // namespace krx
