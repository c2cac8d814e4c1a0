// ITriangleSelector: hands out the triangles of one piece of geometry in world space, all of
// them or only those near a box or a line. Queries write at most capacity triangles into out,
// set outCount to the number written and apply transform (null: identity) last.
#pragma once

#include "CMatrix4.h"
#include "IReferenceCounted.h"
#include "aabbox3d.h"
#include "line3d.h"
#include "triangle3d.h"

namespace krx {
namespace scene {

class ITriangleSelector : public virtual IReferenceCounted {
public:
    virtual s32 getTriangleCount() const = 0;
    virtual void getTrianglesNearLine(core::triangle3df* out, s32 capacity, s32& outCount, const core::line3df& line,
                                      const core::matrix4* transform = nullptr) const = 0;
    virtual void getTrianglesInBox(core::triangle3df* out, s32 capacity, s32& outCount, const core::aabbox3df& box,
                                   const core::matrix4* transform = nullptr) const = 0;
    virtual void getTriangles(core::triangle3df* out, s32 capacity, s32& outCount,
                              const core::matrix4* transform = nullptr) const = 0;
};

} // namespace scene
} // namespace krx
