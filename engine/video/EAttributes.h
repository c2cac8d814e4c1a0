// The kinds of value an attribute can hold, with their fixed numeric ids and the type names
// used by the attribute text form. Ids 9, 19 and 20 are reserved and have no attribute class.
#pragma once

#include "krxTypes.h"

namespace krx {
namespace io {

enum E_ATTRIBUTE_TYPE : s32 {
    EAT_INT = 0,
    EAT_FLOAT = 1,
    EAT_STRING = 2,
    EAT_BOOL = 3,
    EAT_ENUM = 4,
    EAT_COLOR = 5,
    EAT_COLORF = 6,
    EAT_VECTOR3D = 7,
    EAT_POSITION2D = 8,
    EAT_RECT = 10,
    EAT_MATRIX = 11,
    EAT_QUATERNION = 12,
    EAT_BBOX = 13,
    EAT_PLANE = 14,
    EAT_TRIANGLE3D = 15,
    EAT_LINE2D = 16,
    EAT_LINE3D = 17,
    EAT_STRINGWARRAY = 18,
    EAT_BINARY = 21,
    EAT_TEXTURE = 22,
    EAT_USER_POINTER = 23,
    EAT_USER_POINTER_REFCOUNTED = 24,
    // Reported for a missing attribute; never the type of an existing one.
    EAT_UNKNOWN = 25
};

// Type name of a kind id ("int", "float", ...); "unknown" for every id without a kind.
inline const c8* getAttributeTypeName(s32 type) {
    switch (type) {
    case EAT_INT: return "int";
    case EAT_FLOAT: return "float";
    case EAT_STRING: return "string";
    case EAT_BOOL: return "bool";
    case EAT_ENUM: return "enum";
    case EAT_COLOR: return "color";
    case EAT_COLORF: return "colorf";
    case EAT_VECTOR3D: return "vector3d";
    case EAT_POSITION2D: return "position";
    case EAT_RECT: return "rect";
    case EAT_MATRIX: return "matrix";
    case EAT_QUATERNION: return "quaternion";
    case EAT_BBOX: return "box3d";
    case EAT_PLANE: return "plane";
    case EAT_TRIANGLE3D: return "triangle";
    case EAT_LINE2D: return "line2d";
    case EAT_LINE3D: return "line3d";
    case EAT_STRINGWARRAY: return "stringwarray";
    case EAT_BINARY: return "binary";
    case EAT_TEXTURE: return "texture";
    case EAT_USER_POINTER: return "userPointer";
    case EAT_USER_POINTER_REFCOUNTED: return "userPointerRefCounted";
    default: return "unknown";
    }
}

} // namespace io
} // namespace krx
