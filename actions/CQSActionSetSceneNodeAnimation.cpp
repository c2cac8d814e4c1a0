// Action 9: animations of animated mesh nodes, chosen by name through the node's attributes.
#include "CQSActionSetSceneNodeAnimation.h"

#include <cstring>
#include <vector>

#include "CAttributes.h"
#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "ESceneNodeTypes.h"
#include "IAnimatedMeshSceneNode.h"
#include "ISceneNode.h"
#include "ISkinnedMesh.h"
#include "krxActionSupport.h"

namespace krx {
namespace scene {

namespace {

// Plays an animation by name on a skinned mesh and offers the available names for editing. A run
// resolves the target, lets playNamedAnimation set frames and speed, and sets the loop mode only
// if that succeeded. For editing, the names come from the target's own "Animation" attribute, and
// a plain text field replaces the list when there are none.
const c8* const ANIMATION_ATTRIBUTE = "Animation";

// The node's named animations: the literals of its "Animation" attribute before "<edit>".
std::vector<core::stringc> namedAnimations(io::IAttributes* attributes) {
    std::vector<core::stringc> names;
    if (!attributes->existsAttribute(ANIMATION_ATTRIBUTE))
        return names;
    core::array<core::stringc> literals;
    attributes->getEnumerationLiterals(ANIMATION_ATTRIBUTE, literals);
    for (u32 i = 0; i < literals.size() && literals[i] != "<edit>"; ++i)
        names.push_back(literals[i]);
    return names;
}

bool isAnimatedMeshNode(const ISceneNode* node) {
    return node && (node->getType() == ESNT_ORVEL_ANIMATED_MESH || node->getType() == ESNT_ANIMATED_MESH);
}

} // namespace

IQSAction* CQSActionSetSceneNodeAnimation::duplicate() {
    auto* copy = new CQSActionSetSceneNodeAnimation();
    copy->Target = Target;
    copy->Loop = Loop;
    copy->AnimationName = AnimationName;
    return copy;
}

bool playNamedAnimation(ISceneNode* node, const c8* name) {
    if (!isAnimatedMeshNode(node) || !name)
        return false;
    auto* animated = dynamic_cast<IAnimatedMeshSceneNode*>(node);
    IAnimatedMesh* animatedMesh = animated ? animated->getMesh() : nullptr;
    // Only a mesh that reports itself as skinned is cast, since the named ranges belong to
    // ISkinnedMesh.
    auto* mesh = animatedMesh && animatedMesh->getMeshType() == EAMT_SKINNED ? dynamic_cast<ISkinnedMesh*>(animatedMesh)
                                                                             : nullptr;
    if (!mesh)
        return false;
    // Mesh and range speeds are frames per second, the node's frames per millisecond.
    const s32 index = mesh->findNamedAnimationRange(name);
    // Ranges of the mesh are tried first, so a range that is itself called "All" or "None" wins
    // over the built-in meaning.
    if (index >= 0) {
        const ISkinnedMesh::SNamedAnimationRange* range = mesh->getNamedAnimationRange(static_cast<u32>(index));
        if (!range)
            return false;
        // Frame numbers lose their fraction here: a range from 10.7 to 20.2 plays from 10 to 20.
        animated->setFrameRange(truncateToS32(range->Begin), truncateToS32(range->End));
        if (range->Speed != 0.0f)
            animated->setAnimationSpeed(range->Speed / 1000.0f);
    } else if (std::strcmp(name, "All") == 0) {
        animated->setFrameRange(0, static_cast<s32>(mesh->getFrameCount()));
        if (mesh->getAnimationSpeed() != 0.0f)
            animated->setAnimationSpeed(mesh->getAnimationSpeed() / 1000.0f);
    } else if (std::strcmp(name, "None") == 0) {
        // Begin and end are the same frame, which holds the pose; the node's speed stays as it
        // was, so a later range without its own speed still uses it.
        animated->setFrameRange(0, 0);
    } else {
        return false;
    }
    return true;
}

void CQSActionSetSceneNodeAnimation::run(ISceneNode* node, ISceneManager* manager) {
    if (!node || !manager)
        return;
    ISceneNode* target = Target.resolve(node, manager);
    if (playNamedAnimation(target, AnimationName.charData()))
        dynamic_cast<IAnimatedMeshSceneNode*>(target)->setLoopMode(Loop);
}

void CQSActionSetSceneNodeAnimation::writeAttributes(io::IAttributes* out, ISceneManager* manager) {
    if (!out)
        return;
    Target.writeAttribute(out, "Change which SceneNode", manager);
    // While editing there is no current node, so a target set to "current node" is not resolved
    // and the name is edited as text.
    ISceneNode* target = Target.UseCurrentNode ? nullptr : Target.resolve(nullptr, manager);
    std::vector<core::stringc> names;
    if (isAnimatedMeshNode(target)) {
        // The node writes its attributes into a temporary set, just to get at the animation names.
        // They are copied out, so they outlive that set.
        RefPtr<io::CAttributes> attributes = adoptRef(new io::CAttributes());
        target->writeAttributes(attributes.get());
        names = namedAnimations(attributes.get());
    }
    if (names.empty()) {
        out->addString("Animation Name", AnimationName.charData());
    } else {
        std::vector<const c8*> literals;
        // These pointers lead into names, which must stay unchanged until addEnum has returned.
        for (const core::stringc& name : names)
            literals.push_back(name.charData());
        literals.push_back(nullptr);
        out->addEnum("Animation Name", AnimationName.charData(), literals.data());
    }
    out->addBool("Loop", Loop);
}

void CQSActionSetSceneNodeAnimation::readAttributes(io::IAttributes* in, ISceneManager* manager) {
    if (!in)
        return;
    Target.readAttribute(in, "Change which SceneNode", manager);
    // The name is not checked against the mesh here; an unknown one is kept and simply has no
    // effect when run.
    if (in->existsAttribute("Animation Name"))
        AnimationName = in->getAsString("Animation Name");
    if (in->existsAttribute("Loop"))
        Loop = in->getAsBool("Loop");
}

void CQSActionSetSceneNodeAnimation::writeToDocument(COrvelSerializer* writer) {
    writer->writeInt(Target.NodeId);
    writer->writeBool(Target.UseCurrentNode);
    writer->writeBool(Loop);
    writer->writeString(AnimationName);
    // The closing 0 belongs to the payload: the reader takes it off again after the name, so the
    // two must stay in step.
    writer->writeInt(0);
}

void CQSActionSetSceneNodeAnimation::readFromDocument(COrvelDeserializer* reader) {
    Target.NodeId = reader->readInt();
    Target.UseCurrentNode = reader->readBool();
    Loop = reader->readBool();
    reader->readString(AnimationName);
    reader->readInt();
}

} // namespace scene
} // namespace krx
