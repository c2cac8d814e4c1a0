// IQSActionHandler: an ordered list of actions, held by a trigger or a game actor and run when
// it fires. The list owns one reference to each of its actions.
#pragma once

#include "IOrvelSerializationSupport.h"
#include "IReferenceCounted.h"
#include "krxTypes.h"

namespace krx {
namespace scene {

class ISceneNode;
class ISceneManager;
class IQSAction;

class IQSActionHandler : public virtual IReferenceCounted, public IOrvelSerializationSupport {
public:
    // A new list (owned by the caller) with the same sound engine, no device and a copy of
    // every action in order.
    virtual IQSActionHandler* duplicate() = 0;

    // Runs every action in list order with node and manager. A scene switch or quit made by an
    // early action does not stop the later ones.
    virtual void runActions(ISceneNode* node, ISceneManager* manager) = 0;

    virtual s32 getActionCount() const = 0;
    // The action at index (borrowed), or null outside 0..count-1.
    virtual IQSAction* getAction(s32 index) const = 0;
    // Appends action and grabs it; null is ignored.
    virtual void addAction(IQSAction* action) = 0;
    // Drops and removes the first entry of action.
    virtual void removeAction(IQSAction* action) = 0;
    // Drops and removes the entry at index; an index outside the list is ignored.
    virtual void removeActionAt(s32 index) = 0;
    // The first action of that type (borrowed), or null.
    virtual IQSAction* findActionByType(s32 type) const = 0;
    // A new action of that type (one reference, owned by the caller, not added), or null for an
    // unknown type.
    virtual IQSAction* createAction(s32 type) = 0;
};

} // namespace scene
} // namespace krx
