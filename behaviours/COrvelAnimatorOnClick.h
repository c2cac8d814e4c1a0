// COrvelAnimatorOnClick (behaviour 107): runs its action list when the user clicks its node. A
// left-button release is only recorded when it happens; the next animation step tests the node
// under the recorded pixel (hotspot and overlay rectangles, otherwise a pick ray against the
// node's triangles or box, optionally hidden by the scene's world geometry) and runs the list.
#pragma once

#include "COrvelAnimatorBase.h"
#include "ITriangleSelector.h"
#include "RefPtr.h"
#include "krxTriggerSupport.h"
#include "line3d.h"

namespace krx {
namespace scene {

struct SOrvelBehaviourType;

class COrvelAnimatorOnClick : public COrvelAnimatorBase<> {
public:
    // manager is not owned; a non-null node is attached (and registered for input) at once.
    explicit COrvelAnimatorOnClick(ISceneManager* manager, ISceneNode* node = nullptr);
    ~COrvelAnimatorOnClick() override;

    // Attaches node at the first step; runs the list when a click younger than 1500 ms hit it.
    void animateNode(ISceneNode* node, u32 timeMs) override;
    // Records left-button releases while a node is attached; never consumes.
    bool handleEvent(const SEvent& event) override;
    // A copy with its own copy of the action list, for node in newManager (registered at once).
    ISceneNodeAnimator* duplicate(ISceneNode* node, ISceneManager* newManager = nullptr) override;
    s32 getType() const override { return EOBT_ON_CLICK; }

    // "BoundingBoxTestOnly", "NoClickWhenOccluded" bools and the "Action" list.
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

    // Payload: bool8 BoundingBoxTestOnly, bool8 NoClickWhenOccluded, i32 reserved, action slot.
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

    // The scene's world geometry for occlusion tests (grabbed; may be null).
    void setWorld(ITriangleSelector* selector);
    ITriangleSelector* getWorld() const { return World.get(); }
    // Attaches node (registering for input) or, for null, detaches (unregistering).
    void setAttachedNode(ISceneNode* node);
    ISceneNode* getAttachedNode() const { return AttachedNode; }

    CQSActionHandler* getActions() const { return Actions.get(); }
    void setActions(CQSActionHandler* actions) { Actions.resetGrab(actions); }

    bool BoundingBoxTestOnly = false;
    bool NoClickWhenOccluded = true;

    // True when the window pixel (x, y) lies on node as this trigger sees it.
    bool hitTest(ISceneNode* node, s32 x, s32 y) const;

    // Type 107: the manager, no node yet.
    static SOrvelBehaviourType getBehaviourType();

protected:
    // The pick of node along the world segment start-end (box or triangles, occlusion).
    bool pickTest(ISceneNode* node, const core::line3df& ray) const;
    // Distance from segment.start to the world geometry along segment; 1e12 when none is hit.
    f32 worldDistance(const core::line3df& segment) const;

    ISceneManager* Manager;
    RefPtr<CQSActionHandler> Actions;
    ISceneNode* AttachedNode = nullptr;
    RefPtr<ITriangleSelector> World;
    bool Registered = false;
    u32 ClickTime = 0;
    s32 ClickX = 0;
    s32 ClickY = 0;
};

} // namespace scene
} // namespace krx
