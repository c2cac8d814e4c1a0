// ISceneNode: base of everything in a scene graph. A node owns its children and animators
// (one reference each), holds a relative transformation (position, Euler rotation in degrees
// about X then Y then Z, scale) and a cached absolute one, and takes part in the animation and
// registration passes of its scene manager. Node kinds override render and getBoundingBox.
#pragma once

#include "CMatrix4.h"
#include "ESceneNodeTypes.h"
#include "IAttributeExchangingObject.h"
#include "SMaterial.h"
#include "aabbox3d.h"
#include "krxArray.h"
#include "krxString.h"
#include "vector3d.h"

namespace krx {
namespace scene {

class ISceneNode;
class ISceneManager;
class ISceneNodeAnimator;
class ITriangleSelector;

// Told about changes made through the setters that take an observer. Every callback does
// nothing by default.
class ISceneNodeChangeObserver {
public:
    virtual ~ISceneNodeChangeObserver() = default;
    virtual void onChildAdded(ISceneNode* /*parent*/, ISceneNode* /*child*/) {}
    virtual void onChildRemoved(ISceneNode* /*parent*/, ISceneNode* /*child*/) {}
    virtual void onAnimatorAdded(ISceneNode* /*node*/, ISceneNodeAnimator* /*animator*/, u32 /*index*/) {}
    virtual void onAnimatorRemoved(ISceneNode* /*node*/, ISceneNodeAnimator* /*animator*/, u32 /*index*/) {}
    virtual void onPositionChanged(ISceneNode* /*node*/, const core::vector3df& /*oldValue*/,
                                   const core::vector3df& /*newValue*/) {}
    virtual void onRotationChanged(ISceneNode* /*node*/, const core::vector3df& /*oldValue*/,
                                   const core::vector3df& /*newValue*/) {}
    virtual void onScaleChanged(ISceneNode* /*node*/, const core::vector3df& /*oldValue*/,
                                const core::vector3df& /*newValue*/) {}
    // Camera targets (the camera node's setTarget).
    virtual void onTargetChanged(ISceneNode* /*node*/, const core::vector3df& /*oldValue*/,
                                 const core::vector3df& /*newValue*/) {}
};

class ISceneNode : public virtual io::IAttributeExchangingObject, public virtual IReferenceCounted {
public:
    // Builds a free node, or one added to parent (the parent then holds a reference besides the
    // creator's), and computes its absolute transformation once.
    ISceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1,
               const core::vector3df& position = core::vector3df(0, 0, 0),
               const core::vector3df& rotation = core::vector3df(0, 0, 0),
               const core::vector3df& scale = core::vector3df(1, 1, 1));

    // Removes all children (clearing their parent) and releases animators and selector.
    ~ISceneNode() override;

    ISceneNode(const ISceneNode&) = delete;
    ISceneNode& operator=(const ISceneNode&) = delete;

    // ---- passes ----------------------------------------------------------------------------
    // If visible, registers the children; node kinds enrol themselves with the manager first.
    virtual void registerForRendering();
    // If visible: runs the animators in order, updates the absolute transformation, then
    // animates the children. An invisible node does nothing, nor does its subtree.
    virtual void animate(u32 timeMs);
    // Draws the node; called by the scene manager for each pass the node registered for.
    virtual void render() = 0;

    // ---- identity ----------------------------------------------------------------------------
    virtual const c8* getName() const;
    virtual void setName(const core::stringc& name);
    virtual void setName(const c8* name);
    virtual s32 getId() const;
    virtual void setId(s32 id);

    // ---- geometry ----------------------------------------------------------------------------
    // The node's box in its own coordinates.
    virtual const core::aabbox3df& getBoundingBox() const = 0;
    // The axis-aligned box enclosing the local box under the absolute transformation.
    virtual core::aabbox3df getWorldBoundingBox() const;
    virtual const core::matrix4& getAbsoluteTransformation() const;
    // Translation x rotation x scale; the scale is skipped when it is (1, 1, 1) within 0.000001.
    virtual core::matrix4 getRelativeTransformation() const;

    virtual bool isVisible() const;
    virtual void setVisible(bool visible);

    // ---- children ----------------------------------------------------------------------------
    // Appends child, moving it from its old parent and taking over this node's scene manager.
    // Null, this node itself and this node's ancestors are ignored.
    virtual void addChild(ISceneNode* child, ISceneNodeChangeObserver* observer = nullptr);
    // As addChild; an index in 1..count puts the child there, any other index puts it first.
    virtual void insertChild(ISceneNode* child, u32 index, ISceneNodeChangeObserver* observer = nullptr);
    // Unlinks child and releases it; false when it is not a child of this node.
    virtual bool removeChild(ISceneNode* child, ISceneNodeChangeObserver* observer = nullptr);
    virtual void removeAllChildren();
    // Asks the parent (if any) to remove this node; this may free the node.
    virtual void detach(ISceneNodeChangeObserver* observer = nullptr);

    // ---- animators ----------------------------------------------------------------------------
    virtual void addAnimator(ISceneNodeAnimator* animator, ISceneNodeChangeObserver* observer = nullptr);
    // Null is ignored; index 0 or beyond the count inserts first, the count appends, any other
    // index inserts there.
    virtual void insertAnimator(ISceneNodeAnimator* animator, u32 index, ISceneNodeChangeObserver* observer = nullptr);
    // Releases and unlinks the first entry of animator.
    virtual void removeAnimator(ISceneNodeAnimator* animator, ISceneNodeChangeObserver* observer = nullptr);
    virtual void removeAllAnimators(ISceneNodeChangeObserver* observer = nullptr);
    // First animator whose getType equals type, or null.
    virtual ISceneNodeAnimator* findAnimatorByType(s32 type) const;

    // ---- materials ------------------------------------------------------------------------------
    // Material at index; the base has none and answers a shared default material.
    virtual video::SMaterial& getMaterial(u32 index);
    virtual u32 getMaterialCount() const;

    // ---- relative transformation (takes effect at the next updateWorldTransform) -----------
    virtual const core::vector3df& getScale() const;
    virtual void setScale(const core::vector3df& scale);
    // Nothing when unchanged within 0.000001; otherwise reports the change and stores.
    virtual void setScale(const core::vector3df& scale, ISceneNodeChangeObserver* observer);
    virtual const core::vector3df& getRotation() const;
    virtual void setRotation(const core::vector3df& rotation);
    virtual void setRotation(const core::vector3df& rotation, ISceneNodeChangeObserver* observer);
    virtual const core::vector3df& getPosition() const;
    virtual void setPosition(const core::vector3df& position);
    virtual void setPosition(const core::vector3df& position, ISceneNodeChangeObserver* observer);
    // Translation of the absolute transformation.
    virtual core::vector3df getWorldPosition() const;

    virtual void setDebugDataVisible(u32 flags);

    // Moves this node under newParent (null: a free node).
    virtual void setParent(ISceneNode* newParent, ISceneNodeChangeObserver* observer = nullptr);

    virtual ITriangleSelector* getTriangleSelector() const;
    // Releases the old selector and keeps a reference to the new one.
    virtual void setTriangleSelector(ITriangleSelector* selector);

    // Recomputes the absolute transformation: parent's absolute x relative.
    virtual void updateWorldTransform();

    virtual u32 getType() const;

    // A copy of this node under newParent (owned by it) or, without a parent, owned by the
    // caller; null for kinds that cannot be copied.
    virtual ISceneNode* clone(ISceneNode* newParent = nullptr, ISceneManager* newManager = nullptr);

    // ---- attribute exchange: the engine set ("Name", "Id", "Position", "Rotation", "Scale",
    // "Visible", "AutomaticCulling", "DebugDataVisible", "IsDebugObject") -----------------
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

    // ---- non-virtual -----------------------------------------------------------------------------
    // Sets a material flag on every material of the node.
    void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool value);

    E_CULLING_TYPE getAutomaticCulling() const { return AutomaticCulling; }
    void setAutomaticCulling(E_CULLING_TYPE mode) { AutomaticCulling = mode; }
    u32 getDebugDataVisible() const { return DebugDataVisible; }
    bool isDebugObject() const { return IsDebugObject; }
    void setIsDebugObject(bool debugObject) { IsDebugObject = debugObject; }
    ISceneNode* getParent() const { return Parent; }
    const core::array<ISceneNode*>& getChildren() const { return Children; }
    const core::array<ISceneNodeAnimator*>& getAnimators() const { return Animators; }
    ISceneManager* getSceneManager() const { return SceneManager; }
    void setSceneManager(ISceneManager* manager) { SceneManager = manager; }
    // Sets the manager on this node and its whole subtree.
    void setSceneManagerRecursive(ISceneManager* manager);

protected:
    // The two halves of the animation step, for node kinds that animate without the base's
    // transformation update. Both hold references while they run: an animator may remove itself,
    // other animators, this node's children or this node. An animator or child removed before its
    // turn is passed by.
    void runAnimators(u32 timeMs);
    void animateChildren(u32 timeMs);

    // Copies the base members of source, then clones its children under this node and adds
    // copies of its animators. The manager is newManager, or else the source's.
    void copyMembersFrom(const ISceneNode* source, ISceneManager* newManager);

    // The attribute set shared by the document node kinds: "Name", "Position", "Rotation",
    // "Scale", "Visible"; reading finishes with updateWorldTransform.
    void writeDocumentAttributes(io::IAttributes* out) const;
    void readDocumentAttributes(io::IAttributes* in);

    core::stringc Name;
    core::matrix4 AbsoluteTransformation;
    core::vector3df RelativeTranslation;
    core::vector3df RelativeRotation;
    core::vector3df RelativeScale;
    ISceneNode* Parent = nullptr;
    core::array<ISceneNode*> Children;
    core::array<ISceneNodeAnimator*> Animators;
    s32 ID;
    ISceneManager* SceneManager;
    ITriangleSelector* TriangleSelector = nullptr;
    E_CULLING_TYPE AutomaticCulling = EAC_BOX;
    bool IsVisible = true;
    u32 DebugDataVisible = EDS_OFF;
    bool IsDebugObject = false;

private:
    // True when node is this node's parent, grandparent, ...
    bool hasAncestor(const ISceneNode* node) const;
    void linkChild(ISceneNode* child, bool append, u32 index, ISceneNodeChangeObserver* observer);
};

// Clears the triangle selectors of node and its whole subtree. A copy made by clone shares its
// source's selectors, which place the source's triangles and do not keep the source alive; a copy
// that lives on its own drops them, so that its hit tests build its own.
void dropTriangleSelectors(ISceneNode* node);

} // namespace scene
} // namespace krx
