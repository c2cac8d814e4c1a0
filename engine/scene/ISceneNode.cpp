// Scene node base: child and animator ownership, the animation and registration traversals,
// relative and absolute transformations and the base attribute sets.
#include "ISceneNode.h"

#include <vector>

#include "IAttributes.h"
#include "ISceneNodeAnimator.h"
#include "ITriangleSelector.h"
#include "RefPtr.h"

namespace krx {
namespace scene {

// The manager and the relative values are already set when the node is linked, because linkChild
// compares the child's manager with the parent's.
ISceneNode::ISceneNode(ISceneNode* parent, ISceneManager* manager, s32 id, const core::vector3df& position,
                       const core::vector3df& rotation, const core::vector3df& scale)
    : RelativeTranslation(position), RelativeRotation(rotation), RelativeScale(scale), ID(id),
      SceneManager(manager) {
    // Linking comes before the transform update, which reads Parent. The parent takes a reference
    // of its own, so the creator still has to drop the creation reference.
    if (parent)
        parent->addChild(this);
    updateWorldTransform();
}

// Children are unlinked rather than deleted outright: one that is referenced elsewhere outlives
// this node with a null Parent instead of a dangling one.
ISceneNode::~ISceneNode() {
    removeAllChildren();
    removeAllAnimators();
    if (TriangleSelector)
        TriangleSelector->releaseReference();
}

// ---- passes ------------------------------------------------------------------------------------

void ISceneNode::registerForRendering() {
    // A hidden node cuts off its whole subtree, whatever the children's own flags say.
    if (!IsVisible)
        return;
    // This walks the live list without a snapshot, so registering a child must not add or remove
    // children of this node.
    for (u32 i = 0; i < Children.size(); ++i)
        Children[i]->registerForRendering();
}

namespace {

// Calls visit for each entry of list as it stood at the call, holding a reference to each, and
// skips an entry for which stillListed is false when its turn comes: the visits may add, remove
// or release entries.
template <class T, class StillListed, class Visit>
void visitSnapshot(const core::array<T*>& list, StillListed stillListed, Visit visit) {
    // Lists of up to 8 entries are copied to the stack, which spares a heap allocation per node
    // and frame; a ninth entry moves the whole copy into heapItems.
    constexpr u32 inlineCount = 8;
    T* inlineItems[inlineCount];
    std::vector<T*> heapItems;
    const u32 count = list.size();
    T** items = inlineItems;
    if (count > inlineCount) {
        heapItems.resize(count);
        items = heapItems.data();
    }
    // All references are taken before the first visit. Taken one at a time, an early visit could
    // destroy a later entry while its pointer still waits in items.
    for (u32 i = 0; i < count; ++i) {
        items[i] = list[i];
        items[i]->addReference();
    }
    // Entries added by a visit are not in the copy, so their first turn comes with the next
    // traversal.
    for (u32 i = 0; i < count; ++i)
        if (stillListed(items[i]))
            visit(items[i]);
    // A removed entry may be destroyed here, so nothing may touch items after this loop.
    for (u32 i = 0; i < count; ++i)
        items[i]->releaseReference();
}

} // namespace

// The order is fixed: animators change the relative values, the world matrix is built from them,
// and the children then build theirs on this node's matrix. Updating the children earlier would
// leave them one frame behind.
void ISceneNode::animate(u32 timeMs) {
    // While a node is hidden its animators stand still and its world matrix, like those of its
    // subtree, is not refreshed here.
    if (!IsVisible)
        return;
    // An animator may detach or release this node; keep it alive until the traversal is done.
    const RefPtr<ISceneNode> self = RefPtr<ISceneNode>::grab(this);
    runAnimators(timeMs);
    updateWorldTransform();
    animateChildren(timeMs);
}

// An animator removed by an earlier one in the same pass is skipped. One that was added twice runs
// twice, since insertAnimator does not reject duplicates.
void ISceneNode::runAnimators(u32 timeMs) {
    if (!Animators.empty())
        visitSnapshot(
            Animators, [this](ISceneNodeAnimator* a) { return Animators.linear_search(a) >= 0; },
            [this, timeMs](ISceneNodeAnimator* a) { a->animateNode(this, timeMs); });
}

// Comparing the Parent pointer avoids a list search per child. A child that an earlier sibling
// moved to another node no longer matches and is left to its new parent.
void ISceneNode::animateChildren(u32 timeMs) {
    if (!Children.empty())
        visitSnapshot(
            Children, [this](ISceneNode* child) { return child->Parent == this; },
            [timeMs](ISceneNode* child) { child->animate(timeMs); });
}

// Releases the selectors of node and all its descendants, hidden ones included, and leaves the
// nodes themselves linked.
void dropTriangleSelectors(ISceneNode* node) {
    if (!node)
        return;
    node->setTriangleSelector(nullptr);
    for (ISceneNode* child : node->getChildren())
        dropTriangleSelectors(child);
}

// ---- identity ------------------------------------------------------------------------------------

const c8* ISceneNode::getName() const { return Name.charData(); }
void ISceneNode::setName(const core::stringc& name) { Name = name; }
void ISceneNode::setName(const c8* name) { Name = name; }
s32 ISceneNode::getId() const { return ID; }
void ISceneNode::setId(s32 id) { ID = id; }

// ---- geometry ------------------------------------------------------------------------------------

core::aabbox3df ISceneNode::getWorldBoundingBox() const {
    // The box is moved by the stored world matrix, so after a change of position, rotation or
    // scale it is out of date until updateWorldTransform runs.
    const core::aabbox3df& box = getBoundingBox();
    const core::matrix4& m = AbsoluteTransformation;
    const f32 boxMin[3] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z};
    const f32 boxMax[3] = {box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
    f32 outMin[3];
    f32 outMax[3];
    // Each output axis starts at the translation and adds, per input axis, the smaller product to
    // the minimum and the larger to the maximum. This gives the box around all eight transformed
    // corners without computing them. With X scaled by -2, a translation of 10 and a box from -1
    // to 3, a is 2 and b is -6, so the result runs from 10 - 6 = 4 to 10 + 2 = 12.
    for (u32 row = 0; row < 3; ++row) {
        outMin[row] = outMax[row] = m[12 + row];
        for (u32 col = 0; col < 3; ++col) {
            const f32 a = m[col * 4 + row] * boxMin[col];
            const f32 b = m[col * 4 + row] * boxMax[col];
            if (a < b) {
                outMin[row] += a;
                outMax[row] += b;
            } else {
                outMin[row] += b;
                outMax[row] += a;
            }
        }
    }
    return core::aabbox3df(core::vector3df(outMin[0], outMin[1], outMin[2]),
                           core::vector3df(outMax[0], outMax[1], outMax[2]));
}

const core::matrix4& ISceneNode::getAbsoluteTransformation() const { return AbsoluteTransformation; }

// Scale is multiplied in last, on the right, so it acts on a point first, then rotation, then
// translation; the node's own position is therefore not scaled. With scale 2 and position (5, 0,
// 0), the unrotated point (1, 0, 0) lands on (7, 0, 0).
core::matrix4 ISceneNode::getRelativeTransformation() const {
    core::matrix4 mat;
    mat.setEulerDegrees(RelativeRotation);
    mat.setTranslation(RelativeTranslation);
    if (!RelativeScale.equals(core::vector3df(1, 1, 1))) {
        core::matrix4 scale;
        scale.setScale(RelativeScale);
        mat *= scale;
    }
    return mat;
}

// Reports this node's own flag only; a node under a hidden ancestor can still answer true.
bool ISceneNode::isVisible() const { return IsVisible; }
void ISceneNode::setVisible(bool visible) { IsVisible = visible; }

// ---- children ------------------------------------------------------------------------------------

bool ISceneNode::hasAncestor(const ISceneNode* node) const {
    // The search starts at the parent, so a node does not count as its own ancestor; callers test
    // for that case separately.
    for (const ISceneNode* p = Parent; p; p = p->Parent)
        if (p == node)
            return true;
    return false;
}

void ISceneNode::addChild(ISceneNode* child, ISceneNodeChangeObserver* observer) {
    linkChild(child, true, 0, observer);
}

void ISceneNode::insertChild(ISceneNode* child, u32 index, ISceneNodeChangeObserver* observer) {
    linkChild(child, false, index, observer);
}

// Shared by addChild and insertChild. A refused child is ignored silently, and a child that
// already has a parent is moved, not shared.
void ISceneNode::linkChild(ISceneNode* child, bool append, u32 index, ISceneNodeChangeObserver* observer) {
    // A node cannot hold itself or one of its ancestors: the graph must stay a tree.
    if (!child || child == this || hasAncestor(child))
        return;

    // The manager is switched for the child's whole subtree before the detach, so an observer told
    // of the removal already sees the new manager.
    if (child->SceneManager != SceneManager)
        child->setSceneManagerRecursive(SceneManager);

    // The old parent may hold the only reference, and detaching first would then destroy the
    // child. The reference added here becomes the one this node owns.
    child->addReference();
    child->detach(observer);

    // The count is read after the detach because the child may have come from this same list. With
    // children A, B, C, moving A to index 2 leaves B, C and gives B, C, A; index 3 is then beyond
    // the count of 2, and A goes to the front.
    const u32 count = Children.size();
    if (append)
        Children.push_back(child);
    else if (index >= 1 && index <= count)
        Children.insert(child, index);
    else
        Children.insert(child, 0);
    // This has to follow the detach, which clears Parent. The child's world matrix still reflects
    // its old place until its next updateWorldTransform.
    child->Parent = this;

    if (observer)
        observer->onChildAdded(this, child);
}

bool ISceneNode::removeChild(ISceneNode* child, ISceneNodeChangeObserver* observer) {
    const s32 index = child ? Children.linear_search(child) : -1;
    if (index < 0)
        return false;
    // The observer is told while the child is still linked. It must not change the child list,
    // because the index found above is used afterwards.
    if (observer)
        observer->onChildRemoved(this, child);
    child->Parent = nullptr;
    Children.erase(static_cast<u32>(index));
    // The release comes last, as it may destroy the child.
    child->releaseReference();
    return true;
}

void ISceneNode::removeAllChildren() {
    core::array<ISceneNode*> children;
    // The member list is emptied before the first release, so code run by a child's destruction
    // finds no half-cleared list here. No observer is told.
    children.swap(Children);
    for (u32 i = 0; i < children.size(); ++i) {
        children[i]->Parent = nullptr;
        children[i]->releaseReference();
    }
}

// The parent's reference goes with the link, so a caller that uses the node afterwards must hold
// one of its own, as linkChild and setParent do.
void ISceneNode::detach(ISceneNodeChangeObserver* observer) {
    if (Parent)
        Parent->removeChild(this, observer);
}

void ISceneNode::setParent(ISceneNode* newParent, ISceneNodeChangeObserver* observer) {
    if (newParent == Parent)
        return;
    // Moving a node under itself or under its own subtree would make a cycle.
    if (newParent && (newParent == this || newParent->hasAncestor(this)))
        return;

    // Keeps the node alive between the two parents. With a null newParent the node is destroyed on
    // return if the old parent held the last reference.
    const RefPtr<ISceneNode> self = RefPtr<ISceneNode>::grab(this);
    detach(observer);
    if (newParent)
        newParent->addChild(this, observer);
}

void ISceneNode::setSceneManagerRecursive(ISceneManager* manager) {
    SceneManager = manager;
    for (u32 i = 0; i < Children.size(); ++i)
        Children[i]->setSceneManagerRecursive(manager);
}

// ---- animators -----------------------------------------------------------------------------------

void ISceneNode::addAnimator(ISceneNodeAnimator* animator, ISceneNodeChangeObserver* observer) {
    // An index equal to the size is the append case of insertAnimator.
    insertAnimator(animator, Animators.size(), observer);
}

void ISceneNode::insertAnimator(ISceneNodeAnimator* animator, u32 index, ISceneNodeChangeObserver* observer) {
    if (!animator)
        return;
    animator->addReference();
    const u32 count = Animators.size();
    u32 at = 0;
    // With three animators, index 3 appends, 2 inserts before the third, and 5, being out of
    // range, goes to the front.
    if (index == count)
        at = count;
    else if (index > 0 && index < count)
        at = index;
    Animators.insert(animator, at);
    // The observer gets the slot really used, not the index asked for.
    if (observer)
        observer->onAnimatorAdded(this, animator, at);
}

// Removes the first matching entry only; further entries of the same animator stay.
void ISceneNode::removeAnimator(ISceneNodeAnimator* animator, ISceneNodeChangeObserver* observer) {
    const s32 index = animator ? Animators.linear_search(animator) : -1;
    if (index < 0)
        return;
    if (observer)
        observer->onAnimatorRemoved(this, animator, static_cast<u32>(index));
    Animators.erase(static_cast<u32>(index));
    animator->releaseReference();
}

void ISceneNode::removeAllAnimators(ISceneNodeChangeObserver* observer) {
    // With an observer the animators go one by one from the front, so each is reported with index
    // 0 while it is still in the list.
    if (observer) {
        while (!Animators.empty())
            removeAnimator(Animators[0], observer);
        return;
    }
    core::array<ISceneNodeAnimator*> animators;
    animators.swap(Animators);
    for (u32 i = 0; i < animators.size(); ++i)
        animators[i]->releaseReference();
}

// The result is borrowed: no reference is added for the caller.
ISceneNodeAnimator* ISceneNode::findAnimatorByType(s32 type) const {
    for (u32 i = 0; i < Animators.size(); ++i)
        if (Animators[i]->getType() == type)
            return Animators[i];
    return nullptr;
}

// ---- materials -----------------------------------------------------------------------------------

video::SMaterial& ISceneNode::getMaterial(u32 /*index*/) {
    // One material object serves every node that uses this base version, so a value written
    // through it is seen by all of them. The base count of 0 keeps setMaterialFlag from touching
    // it.
    static video::SMaterial none;
    return none;
}

u32 ISceneNode::getMaterialCount() const { return 0; }

void ISceneNode::setMaterialFlag(video::E_MATERIAL_FLAG flag, bool value) {
    const u32 count = getMaterialCount();
    for (u32 i = 0; i < count; ++i)
        getMaterial(i).setFlag(flag, value);
}

// ---- relative transformation -----------------------------------------------------------------------

const core::vector3df& ISceneNode::getScale() const { return RelativeScale; }
// Stores the value only; like the rotation and position setters, it leaves the world matrix
// unchanged until updateWorldTransform.
void ISceneNode::setScale(const core::vector3df& scale) { RelativeScale = scale; }
void ISceneNode::setScale(const core::vector3df& scale, ISceneNodeChangeObserver* observer) {
    if (scale.equals(RelativeScale))
        return;
    // Told before the store, so getScale still gives the old value inside the callback. The
    // rotation and position versions keep the same order.
    if (observer)
        observer->onScaleChanged(this, RelativeScale, scale);
    setScale(scale);
}

const core::vector3df& ISceneNode::getRotation() const { return RelativeRotation; }
void ISceneNode::setRotation(const core::vector3df& rotation) { RelativeRotation = rotation; }
void ISceneNode::setRotation(const core::vector3df& rotation, ISceneNodeChangeObserver* observer) {
    if (rotation.equals(RelativeRotation))
        return;
    if (observer)
        observer->onRotationChanged(this, RelativeRotation, rotation);
    setRotation(rotation);
}

const core::vector3df& ISceneNode::getPosition() const { return RelativeTranslation; }
void ISceneNode::setPosition(const core::vector3df& position) { RelativeTranslation = position; }
void ISceneNode::setPosition(const core::vector3df& position, ISceneNodeChangeObserver* observer) {
    if (position.equals(RelativeTranslation))
        return;
    if (observer)
        observer->onPositionChanged(this, RelativeTranslation, position);
    setPosition(position);
}

// Taken from the stored world matrix, so it does not follow setPosition until the next update.
core::vector3df ISceneNode::getWorldPosition() const { return AbsoluteTransformation.getTranslation(); }

void ISceneNode::setDebugDataVisible(u32 flags) { DebugDataVisible = flags; }

ITriangleSelector* ISceneNode::getTriangleSelector() const { return TriangleSelector; }

void ISceneNode::setTriangleSelector(ITriangleSelector* selector) {
    // The new reference is taken before the old one is dropped; otherwise setting the same
    // selector again could destroy it when this node held the last reference.
    if (selector)
        selector->addReference();
    if (TriangleSelector)
        TriangleSelector->releaseReference();
    TriangleSelector = selector;
}

// Uses the parent's stored matrix as it stands and updates no children, so a change high in the
// tree must be carried down from parent to child.
void ISceneNode::updateWorldTransform() {
    if (!Parent) {
        AbsoluteTransformation = getRelativeTransformation();
        return;
    }
    const core::matrix4& parentMatrix = Parent->getAbsoluteTransformation();
    const core::matrix4 relative = getRelativeTransformation();
    // An identity on either side makes the product equal to the other matrix, so the
    // multiplication is skipped. Otherwise the relative matrix acts first: a child at (0, 5, 0)
    // under an unrotated, unscaled parent at (10, 0, 0) ends at (10, 5, 0).
    if (parentMatrix.isIdentityMatrix())
        AbsoluteTransformation = relative;
    else if (relative.isIdentityMatrix())
        AbsoluteTransformation = parentMatrix;
    else
        AbsoluteTransformation.setByProduct(parentMatrix, relative);
}

u32 ISceneNode::getType() const { return ESNT_UNKNOWN; }

// A node kind that keeps this version cannot be copied: copyMembersFrom ignores the null, and that
// child is left out along with its subtree.
ISceneNode* ISceneNode::clone(ISceneNode* /*newParent*/, ISceneManager* /*newManager*/) { return nullptr; }

// Parent is not copied, and children and animators already on this node stay; the copies are added
// to them.
void ISceneNode::copyMembersFrom(const ISceneNode* source, ISceneManager* newManager) {
    if (!source || source == this)
        return;
    Name = source->Name;
    // The source's world matrix is taken over as it is, so under a different parent it is right
    // only after the next updateWorldTransform.
    AbsoluteTransformation = source->AbsoluteTransformation;
    RelativeTranslation = source->RelativeTranslation;
    RelativeRotation = source->RelativeRotation;
    RelativeScale = source->RelativeScale;
    ID = source->ID;
    // The selector is shared with the source, with a reference added, not duplicated.
    setTriangleSelector(source->TriangleSelector);
    AutomaticCulling = source->AutomaticCulling;
    DebugDataVisible = source->DebugDataVisible;
    IsVisible = source->IsVisible;
    IsDebugObject = source->IsDebugObject;
    SceneManager = newManager ? newManager : source->SceneManager;

    // Work on copies: cloning under a node of the source's own subtree must not see the clones.
    const core::array<ISceneNode*> children(source->Children);
    // When this node was created directly under source, it is in the copied list itself; without
    // the test it would be cloned into itself. The clone result is not linked here, so clone has
    // to attach the new node to the parent it is given.
    for (u32 i = 0; i < children.size(); ++i)
        if (children[i] != this)
            children[i]->clone(this, newManager);

    const core::array<ISceneNodeAnimator*> animators(source->Animators);
    for (u32 i = 0; i < animators.size(); ++i) {
        ISceneNodeAnimator* copy = animators[i]->duplicate(this, newManager);
        if (copy) {
            // addAnimator takes a reference of its own, so the one from duplicate is released
            // right after; without that the animator would never be freed.
            addAnimator(copy);
            copy->releaseReference();
        }
    }
}

// ---- attributes -------------------------------------------------------------------------------------

void ISceneNode::writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* /*options*/) const {
    if (!out)
        return;
    out->addString("Name", Name.charData());
    out->addInt("Id", ID);
    out->addVector3d("Position", getPosition());
    out->addVector3d("Rotation", getRotation());
    out->addVector3d("Scale", getScale());
    out->addBool("Visible", IsVisible);
    // The mode is stored by its name from AutomaticCullingNames, and readAttributes needs the same
    // table to turn it back into a value.
    out->addEnum("AutomaticCulling", static_cast<s32>(AutomaticCulling), AutomaticCullingNames);
    out->addInt("DebugDataVisible", static_cast<s32>(DebugDataVisible));
    out->addBool("IsDebugObject", IsDebugObject);
}

void ISceneNode::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* /*options*/) {
    if (!in)
        return;
    setName(in->getAsString("Name"));
    setId(in->getAsInt("Id"));
    setPosition(in->getAsVector3d("Position"));
    setRotation(in->getAsVector3d("Rotation"));
    setScale(in->getAsVector3d("Scale"));
    setVisible(in->getAsBool("Visible"));
    // An unknown literal leaves the mode as it is rather than storing an invalid one.
    const s32 culling = in->getAsEnumeration("AutomaticCulling", AutomaticCullingNames);
    if (culling >= 0)
        AutomaticCulling = static_cast<E_CULLING_TYPE>(culling);
    setDebugDataVisible(static_cast<u32>(in->getAsInt("DebugDataVisible")));
    IsDebugObject = in->getAsBool("IsDebugObject");
    // One update after all values are in; the children's world matrices are not touched.
    updateWorldTransform();
}

// A smaller set than writeAttributes: the id, culling mode and debug settings are left out, so
// readDocumentAttributes keeps whatever the node already has for them.
void ISceneNode::writeDocumentAttributes(io::IAttributes* out) const {
    if (!out)
        return;
    out->addString("Name", Name.charData());
    out->addVector3d("Position", getPosition());
    out->addVector3d("Rotation", getRotation());
    out->addVector3d("Scale", getScale());
    out->addBool("Visible", IsVisible);
}

void ISceneNode::readDocumentAttributes(io::IAttributes* in) {
    if (!in)
        return;
    setName(in->getAsString("Name"));
    setPosition(in->getAsVector3d("Position"));
    setRotation(in->getAsVector3d("Rotation"));
    setScale(in->getAsVector3d("Scale"));
    setVisible(in->getAsBool("Visible"));
    updateWorldTransform();
}

} // namespace scene
} // namespace krx
