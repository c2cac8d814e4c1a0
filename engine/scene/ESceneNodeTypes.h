// Scene node type codes: four ASCII characters packed into 32 bits, the first character in the
// lowest byte. Document node kinds use their document type ids; "any_" is the search wildcard.
#pragma once

#include "krxTypes.h"

namespace krx {
namespace scene {

// Packs four characters into a type code, first character lowest.
constexpr u32 makeTypeCode(c8 a, c8 b, c8 c, c8 d) {
    return static_cast<u32>(static_cast<u8>(a)) | (static_cast<u32>(static_cast<u8>(b)) << 8) |
           (static_cast<u32>(static_cast<u8>(c)) << 16) | (static_cast<u32>(static_cast<u8>(d)) << 24);
}

// Packs a four-character literal such as "fmsh" (the terminating zero is ignored).
constexpr u32 makeTypeCode(const c8 (&code)[5]) { return makeTypeCode(code[0], code[1], code[2], code[3]); }

enum ESCENE_NODE_TYPE : u32 {
    // Engine node kinds.
    ESNT_CUBE = makeTypeCode("cube"),
    ESNT_SPHERE = makeTypeCode("sphr"),
    ESNT_TEXT = makeTypeCode("text"),
    ESNT_WATER_SURFACE = makeTypeCode("watr"),
    ESNT_TERRAIN = makeTypeCode("terr"),
    ESNT_SKY_BOX = makeTypeCode("skyb"),
    ESNT_SKY_DOME = makeTypeCode("skyd"),
    ESNT_SHADOW_VOLUME = makeTypeCode("shdw"),
    ESNT_OCT_TREE = makeTypeCode("octt"),
    ESNT_MESH = makeTypeCode("mesh"),
    ESNT_LIGHT = makeTypeCode("lght"),
    ESNT_EMPTY = makeTypeCode("empt"),
    ESNT_DUMMY_TRANSFORMATION = makeTypeCode("dmmy"),
    ESNT_CAMERA = makeTypeCode("cam_"),
    ESNT_BILLBOARD = makeTypeCode("bill"),
    ESNT_ANIMATED_MESH = makeTypeCode("amsh"),
    ESNT_PARTICLE_SYSTEM = makeTypeCode("ptcl"),
    ESNT_VOLUME_LIGHT = makeTypeCode("volL"),
    ESNT_QUAKE3_SHADER = makeTypeCode("q3sh"),
    ESNT_BONE = makeTypeCode("bone"),
    ESNT_CAMERA_MAYA = makeTypeCode("camM"),
    ESNT_CAMERA_FPS = makeTypeCode("camF"),

    // Document node kinds.
    ESNT_ORVEL_MESH = makeTypeCode("fmsh"),
    ESNT_ORVEL_SKY_BOX = makeTypeCode("fsky"),
    ESNT_ORVEL_CAMERA = makeTypeCode("fcam"),
    ESNT_ORVEL_LIGHT = makeTypeCode("flgh"),
    ESNT_ORVEL_BILLBOARD = makeTypeCode("fbll"),
    ESNT_ORVEL_DUMMY_TRANSFORMATION = makeTypeCode("fdyt"),
    ESNT_ORVEL_PATH = makeTypeCode("fpth"),
    ESNT_ORVEL_2D_OVERLAY = makeTypeCode("f2do"),
    ESNT_ORVEL_HOTSPOT = makeTypeCode("hspt"),
    ESNT_ORVEL_ANIMATED_MESH = makeTypeCode("fanm"),
    ESNT_ORVEL_3D_SOUND = makeTypeCode("f3ds"),

    // The base node's code, also reported by the scene manager's root.
    ESNT_UNKNOWN = makeTypeCode("unkn"),
    // Matches every node in type searches.
    ESNT_ANY = makeTypeCode("any_")
};

// Automatic culling modes; their attribute literals are AutomaticCullingNames.
enum E_CULLING_TYPE : u32 { EAC_OFF = 0, EAC_BOX = 1, EAC_FRUSTUM_BOX = 2, EAC_FRUSTUM_SPHERE = 3 };

// Literals of the culling modes in value order, null-terminated.
constexpr const c8* const AutomaticCullingNames[] = {"false", "box", "frustum_box", "frustum_sphere", nullptr};

// Debug data flags of a node (a bit set).
enum E_DEBUG_SCENE_TYPE : u32 {
    EDS_OFF = 0,
    EDS_BBOX = 1,
    EDS_NORMALS = 2,
    EDS_SKELETON = 4,
    EDS_MESH_WIRE_OVERLAY = 8,
    EDS_HALF_TRANSPARENCY = 16,
    EDS_BBOX_BUFFERS = 32,
    EDS_FULL = 0xffffffff
};

// Render passes: values of the scene manager's current pass and of registerForPass.
enum E_SCENE_NODE_RENDER_PASS : s32 {
    ESNRP_CAMERA = 0,
    ESNRP_LIGHT = 1,
    ESNRP_SKY_BOX = 2,
    ESNRP_AUTOMATIC = 3,
    ESNRP_SOLID = 4,
    ESNRP_SHADOW = 5,
    ESNRP_TRANSPARENT = 6,
    ESNRP_OVERLAY = 7,
    ESNRP_NONE = 8
};

} // namespace scene
} // namespace krx
