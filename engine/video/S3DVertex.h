// The three vertex formats of mesh buffers (36, 44 and 60 bytes, no padding) and the helper
// that gives the size of a vertex of each format.
#pragma once

#include "SColor.h"
#include "vector2d.h"
#include "vector3d.h"

namespace krx {
namespace video {

// The vertex format a mesh buffer reports and the driver steps through.
enum E_VERTEX_TYPE : s32 {
    EVT_STANDARD = 0,  // S3DVertex
    EVT_2TCOORDS = 1,  // S3DVertex2TCoords
    EVT_TANGENTS = 2   // S3DVertexTangents
};

// Position, normal, colour and one pair of texture coordinates.
struct S3DVertex {
    S3DVertex() = default;
    S3DVertex(f32 x, f32 y, f32 z, f32 nx, f32 ny, f32 nz, SColor c, f32 tu, f32 tv)
        : Pos(x, y, z), Normal(nx, ny, nz), Color(c), TCoords(tu, tv) {}
    S3DVertex(const core::vector3df& pos, const core::vector3df& normal, SColor color, const core::vector2df& tcoords)
        : Pos(pos), Normal(normal), Color(color), TCoords(tcoords) {}

    core::vector3df Pos;
    core::vector3df Normal;
    SColor Color;
    core::vector2df TCoords;

    bool operator==(const S3DVertex& o) const {
        return Pos == o.Pos && Normal == o.Normal && Color == o.Color && TCoords == o.TCoords;
    }
    bool operator!=(const S3DVertex& o) const { return !(*this == o); }

    static constexpr E_VERTEX_TYPE getType() { return EVT_STANDARD; }
};

// A standard vertex with a second pair of texture coordinates (light maps, detail maps).
struct S3DVertex2TCoords : public S3DVertex {
    S3DVertex2TCoords() = default;
    S3DVertex2TCoords(f32 x, f32 y, f32 z, f32 nx, f32 ny, f32 nz, SColor c, f32 tu, f32 tv, f32 tu2, f32 tv2)
        : S3DVertex(x, y, z, nx, ny, nz, c, tu, tv), TCoords2(tu2, tv2) {}
    S3DVertex2TCoords(const core::vector3df& pos, const core::vector3df& normal, SColor color,
                      const core::vector2df& tcoords, const core::vector2df& tcoords2)
        : S3DVertex(pos, normal, color, tcoords), TCoords2(tcoords2) {}
    explicit S3DVertex2TCoords(const S3DVertex& v) : S3DVertex(v) {}

    core::vector2df TCoords2;

    bool operator==(const S3DVertex2TCoords& o) const {
        return S3DVertex::operator==(o) && TCoords2 == o.TCoords2;
    }
    bool operator!=(const S3DVertex2TCoords& o) const { return !(*this == o); }

    static constexpr E_VERTEX_TYPE getType() { return EVT_2TCOORDS; }
};

// A standard vertex with tangent and binormal (normal and parallax maps).
struct S3DVertexTangents : public S3DVertex {
    S3DVertexTangents() = default;
    S3DVertexTangents(f32 x, f32 y, f32 z, f32 nx = 0.f, f32 ny = 0.f, f32 nz = 0.f, SColor c = SColor(0xFFFFFFFF),
                      f32 tu = 0.f, f32 tv = 0.f, f32 tanx = 0.f, f32 tany = 0.f, f32 tanz = 0.f, f32 bx = 0.f,
                      f32 by = 0.f, f32 bz = 0.f)
        : S3DVertex(x, y, z, nx, ny, nz, c, tu, tv), Tangent(tanx, tany, tanz), Binormal(bx, by, bz) {}
    S3DVertexTangents(const core::vector3df& pos, const core::vector3df& normal, SColor color,
                      const core::vector2df& tcoords, const core::vector3df& tangent = core::vector3df(),
                      const core::vector3df& binormal = core::vector3df())
        : S3DVertex(pos, normal, color, tcoords), Tangent(tangent), Binormal(binormal) {}
    explicit S3DVertexTangents(const S3DVertex& v) : S3DVertex(v) {}

    core::vector3df Tangent;
    core::vector3df Binormal;

    bool operator==(const S3DVertexTangents& o) const {
        return S3DVertex::operator==(o) && Tangent == o.Tangent && Binormal == o.Binormal;
    }
    bool operator!=(const S3DVertexTangents& o) const { return !(*this == o); }

    static constexpr E_VERTEX_TYPE getType() { return EVT_TANGENTS; }
};

static_assert(sizeof(S3DVertex) == 36, "S3DVertex must be 36 bytes");
static_assert(sizeof(S3DVertex2TCoords) == 44, "S3DVertex2TCoords must be 44 bytes");
static_assert(sizeof(S3DVertexTangents) == 60, "S3DVertexTangents must be 60 bytes");

// Bytes of one vertex of the given format; 0 for an unknown format.
constexpr u32 getVertexPitchFromType(E_VERTEX_TYPE type) {
    return type == EVT_STANDARD   ? static_cast<u32>(sizeof(S3DVertex))
           : type == EVT_2TCOORDS ? static_cast<u32>(sizeof(S3DVertex2TCoords))
           : type == EVT_TANGENTS ? static_cast<u32>(sizeof(S3DVertexTangents))
                                  : 0u;
}

} // namespace video
} // namespace krx
