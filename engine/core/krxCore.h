// Everything of the core layer: scalar types, reference counting, strings, arrays, geometry,
// matrices, quaternions and colours.
#pragma once

#include "CMatrix4.h"
#include "IReferenceCounted.h"
#include "RefPtr.h"
#include "SColor.h"
#include "aabbox3d.h"
#include "dimension2d.h"
#include "krxAllocator.h"
#include "krxArray.h"
#include "krxString.h"
#include "krxTypes.h"
#include "line3d.h"
#include "plane3d.h"
#include "quaternion.h"
#include "rect.h"
#include "triangle3d.h"
#include "vector2d.h"
#include "vector3d.h"
