// SViewVolume: a camera's view frustum: its position, six clipping planes whose normals point
// out of the volume (far, near, left, right, bottom, top), an enclosing box, and the camera's
// matrices (view, projection, their product and the inverse view).
#pragma once

#include "CMatrix4.h"
#include "aabbox3d.h"
#include "plane3d.h"
#include "vector3d.h"

namespace krx {
namespace scene {

struct SViewVolume {
    enum EPlane { VF_FAR_PLANE = 0, VF_NEAR_PLANE, VF_LEFT_PLANE, VF_RIGHT_PLANE, VF_BOTTOM_PLANE, VF_TOP_PLANE,
                  VF_PLANE_COUNT };

    // Matrix slots, numbered like the driver's transformation states.
    enum EMatrix { VM_VIEW = 0, VM_WORLD = 1, VM_PROJECTION = 2, VM_VIEW_PROJECTION = 3, VM_VIEW_INVERSE = 4,
                   VM_COUNT = 7 };

    SViewVolume() = default;

    // Frustum of a projection x view product (see setFrom).
    explicit SViewVolume(const core::matrix4& viewProjection) { setFrom(viewProjection); }

    // Planes from the product m = projection x view, each scaled by -1 / |normal| so normals
    // point outwards; then the bounding box. cameraPosition is left as it is.
    void setFrom(const core::matrix4& m) {
        planes[VF_FAR_PLANE] = core::plane3df(m[3] - m[2], m[7] - m[6], m[11] - m[10], m[15] - m[14]);
        planes[VF_NEAR_PLANE] = core::plane3df(m[2], m[6], m[10], m[14]);
        planes[VF_LEFT_PLANE] = core::plane3df(m[3] + m[0], m[7] + m[4], m[11] + m[8], m[15] + m[12]);
        planes[VF_RIGHT_PLANE] = core::plane3df(m[3] - m[0], m[7] - m[4], m[11] - m[8], m[15] - m[12]);
        planes[VF_BOTTOM_PLANE] = core::plane3df(m[3] + m[1], m[7] + m[5], m[11] + m[9], m[15] + m[13]);
        planes[VF_TOP_PLANE] = core::plane3df(m[3] - m[1], m[7] - m[5], m[11] - m[9], m[15] - m[13]);
        for (auto& plane : planes) {
            const f32 length = plane.Normal.getLength();
            // A degenerate matrix leaves its zero planes alone rather than filling them with NaN.
            if (length == 0.0f)
                continue;
            const f32 scale = -1.0f / length;
            plane.Normal *= scale;
            plane.D *= scale;
        }
        recalculateBoundingBox();
    }

    // Moves the volume by mat: planes and camera position, then the box.
    void transform(const core::matrix4& mat) {
        for (auto& plane : planes)
            mat.transformPlane(plane);
        cameraPosition = mat.transformPoint(cameraPosition);
        recalculateBoundingBox();
    }

    // Corners of the far plane: where it meets two side planes.
    core::vector3df getFarLeftUp() const { return corner(VF_TOP_PLANE, VF_LEFT_PLANE); }
    core::vector3df getFarLeftDown() const { return corner(VF_BOTTOM_PLANE, VF_LEFT_PLANE); }
    core::vector3df getFarRightUp() const { return corner(VF_TOP_PLANE, VF_RIGHT_PLANE); }
    core::vector3df getFarRightDown() const { return corner(VF_BOTTOM_PLANE, VF_RIGHT_PLANE); }

    // The box from cameraPosition and the four far corners.
    void recalculateBoundingBox() {
        boundingBox.reset(cameraPosition);
        boundingBox.addInternalPoint(getFarLeftUp());
        boundingBox.addInternalPoint(getFarRightUp());
        boundingBox.addInternalPoint(getFarLeftDown());
        boundingBox.addInternalPoint(getFarRightDown());
    }

    const core::aabbox3df& getBoundingBox() const { return boundingBox; }

    // True when point lies in front of (outside) none of the planes.
    bool isPointInside(const core::vector3df& point) const {
        for (const auto& plane : planes)
            if (plane.Normal.dotProduct(point) + plane.D > core::ROUNDING_ERROR_f32)
                return false;
        return true;
    }

    // True when one plane has all eight corners of box strictly in front of it (signed
    // distance above 0.000001): the box is certainly outside the volume.
    bool isBoxOutside(const core::aabbox3df& box) const {
        core::vector3df corners[8];
        box.getEdges(corners);
        for (const auto& plane : planes) {
            bool allOutside = true;
            for (const auto& corner : corners)
                if (plane.Normal.dotProduct(corner) + plane.D <= core::ROUNDING_ERROR_f32) {
                    allOutside = false;
                    break;
                }
            if (allOutside)
                return true;
        }
        return false;
    }

    core::matrix4& getTransform(EMatrix slot) { return matrices[slot]; }
    const core::matrix4& getTransform(EMatrix slot) const { return matrices[slot]; }
    void setTransform(EMatrix slot, const core::matrix4& m) { matrices[slot] = m; }

    core::vector3df cameraPosition;
    core::plane3df planes[VF_PLANE_COUNT];
    core::aabbox3df boundingBox;
    core::matrix4 matrices[VM_COUNT];

private:
    core::vector3df corner(EPlane a, EPlane b) const {
        core::vector3df p;
        planes[VF_FAR_PLANE].getIntersectionWithPlanes(planes[a], planes[b], p);
        return p;
    }
};

} // namespace scene
} // namespace krx
