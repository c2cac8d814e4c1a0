// ISceneNodeFactory: makes scene nodes by type code or type name for a scene manager, and
// names the node types it knows. Managers ask their factories newest first.
#pragma once

#include "IReferenceCounted.h"
#include "krxTypes.h"

namespace krx {
namespace scene {

class ISceneNode;

class ISceneNodeFactory : public virtual IReferenceCounted {
public:
    // A node of that type under parent (the manager's root when null), borrowed (the parent
    // holds it); null when this factory cannot make it.
    virtual ISceneNode* addSceneNode(u32 type, ISceneNode* parent = nullptr) = 0;
    virtual ISceneNode* addSceneNode(const c8* typeName, ISceneNode* parent = nullptr) = 0;

    // The types this factory names, in a fixed order.
    virtual u32 getCreatableSceneNodeTypeCount() const = 0;
    // ESNT_UNKNOWN beyond the count.
    virtual u32 getCreatableSceneNodeType(u32 index) const = 0;
    // Null beyond the count.
    virtual const c8* getCreatableSceneNodeTypeName(u32 index) const = 0;
    // The name of a type code, or null when this factory does not know it.
    virtual const c8* getTypeName(u32 type) const = 0;
    // The type code of a name (compared exactly), or ESNT_UNKNOWN.
    virtual u32 getTypeFromName(const c8* name) const = 0;
};

} // namespace scene
} // namespace krx
