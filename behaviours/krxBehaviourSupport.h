// Helpers the document behaviours share: the virtual time a behaviour is created at, checks that
// keep non-finite numbers from reaching nodes, node kind tests, and attribute readers that take a
// value only when the set holds it (a partial set changes only what it names).
#pragma once

#include "IAttributes.h"
#include "krxString.h"
#include "vector3d.h"

namespace krx {
namespace scene {

class ISceneNode;
class ISceneManager;

// The virtual time of manager's timer in milliseconds; 0 without manager or timer.
u32 getBehaviourTime(ISceneManager* manager);

// True when all three components are finite numbers.
bool isFiniteVector(const core::vector3df& v);

// Sets node's position when node is set and position is finite; false otherwise.
bool setFinitePosition(ISceneNode* node, const core::vector3df& position);
// Sets node's rotation (degrees) when node is set and rotation is finite; false otherwise.
bool setFiniteRotation(ISceneNode* node, const core::vector3df& rotation);

// True for a document camera node ("fcam").
bool isDocumentCamera(const ISceneNode* node);
// True for an engine camera ("cam_") or a document camera ("fcam").
bool isAnyCamera(const ISceneNode* node);

// Attribute readers: when in holds name, target takes its value and the result is true;
// otherwise target is left alone.
bool readAttribute(const io::IAttributes* in, const c8* name, f32& target);
bool readAttribute(const io::IAttributes* in, const c8* name, s32& target);
bool readAttribute(const io::IAttributes* in, const c8* name, bool& target);
bool readAttribute(const io::IAttributes* in, const c8* name, core::vector3df& target);
bool readAttribute(const io::IAttributes* in, const c8* name, core::stringc& target);
// An enumeration attribute read as the index of its literal in literals (null-terminated);
// a literal that is not in the list leaves target alone.
bool readEnumAttribute(const io::IAttributes* in, const c8* name, const c8* const* literals, s32& target);

} // namespace scene
} // namespace krx
