// The click trigger: recording clicks, the hit test and running the action list.
#include "COrvelAnimatorOnClick.h"

#include <cmath>

#include "COrvel2DOverlaySceneNode.h"
#include "COrvelDeserializer.h"
#include "COrvelHotspotSceneNode.h"
#include "COrvelSerializer.h"
#include "COrvelTypeTable.h"
#include "ESceneNodeTypes.h"
#include "ICameraSceneNode.h"
#include "IMeshSceneNode.h"
#include "ISceneCollisionManager.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "ITriangleSelector.h"
#include "SEvent.h"
#include "krxBehaviourSupport.h"

namespace krx {
namespace scene {

namespace {

// A recorded click older than this is never acted on.
constexpr u32 CLICK_LIFETIME_MS = 1500;
// World distance when no world geometry lies on a segment (1e12 as f32).
constexpr f32 NO_WORLD_HIT = 999999995904.0f;

} // namespace

// With a node given, the trigger registers for events at once; without one, that waits until
// animateNode first sees a node. From then on handleEvent records a click and the next animateNode
// call tests it and runs the actions.
COrvelAnimatorOnClick::COrvelAnimatorOnClick(ISceneManager* manager, ISceneNode* node) : Manager(manager) {
    if (node)
        setAttachedNode(node);
}

COrvelAnimatorOnClick::~COrvelAnimatorOnClick() = default;

// The selector serves the occlusion tests alone; with null, nothing hides the node.
void COrvelAnimatorOnClick::setWorld(ITriangleSelector* selector) { World.resetGrab(selector); }

void COrvelAnimatorOnClick::setAttachedNode(ISceneNode* node) {
    AttachedNode = node;
    if (!Manager)
        return;
    // Registered follows the node between null and set, so moving from one node to another does
    // not add the receiver a second time.
    if (node && !Registered) {
        Manager->addEventReceiver(this);
        Registered = true;
    } else if (!node && Registered) {
        // Cleared first, so no member is touched after the receiver has been removed.
        Registered = false;
        Manager->removeEventReceiver(this);
    }
}

// Stores the click and leaves the hit test to animateNode. There is room for one click, so a
// second one before the next step replaces the first. Returning false lets other receivers see the
// event too.
bool COrvelAnimatorOnClick::handleEvent(const SEvent& event) {
    if (AttachedNode && event.EventType == EET_MOUSE_INPUT_EVENT && event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP) {
        ClickTime = getTriggerStamp();
        ClickX = event.MouseInput.X;
        ClickY = event.MouseInput.Y;
    }
    return false;
}

void COrvelAnimatorOnClick::animateNode(ISceneNode* node, u32 timeMs) {
    (void)timeMs;
    if (node != AttachedNode)
        setAttachedNode(node);
    // Measured on the stamp clock, so that a click stamped at time 0 (stored as 1) is not
    // taken for one from the far past.
    if (ClickTime == 0 || getTriggerStamp() - ClickTime >= CLICK_LIFETIME_MS)
        return;
    // Cleared before the test and the actions, so a click is used up even if it misses, and a list
    // that leads back here does not run twice for it.
    ClickTime = 0;
    if (node && node->isVisible() && hitTest(node, ClickX, ClickY) && Actions)
        Actions->runActions(node, Manager);
}

// Hotspots and overlays are compared in screen coordinates with their drawn rectangle; other nodes
// are picked with a ray from the active camera.
bool COrvelAnimatorOnClick::hitTest(ISceneNode* node, s32 x, s32 y) const {
    if (!node || !Manager)
        return false;
    if (node->getType() == ESNT_ORVEL_HOTSPOT) {
        auto* hotspot = dynamic_cast<COrvelHotspotSceneNode*>(node);
        return hotspot && hotspot->getDrawnRect().isPointInside(core::position2di(x, y));
    }
    if (node->getType() == ESNT_ORVEL_2D_OVERLAY) {
        auto* overlay = dynamic_cast<COrvel2DOverlaySceneNode*>(node);
        return overlay && overlay->getRect(true).isPointInside(core::position2di(x, y));
    }
    ICameraSceneNode* camera = Manager->getActiveCamera();
    ISceneCollisionManager* collision = Manager->getCollisionManager();
    // Without a camera there is no ray, so 3D nodes cannot be clicked, while the two 2D kinds
    // above still can.
    if (!camera || !collision)
        return false;
    return pickTest(node, collision->rayFromScreenPoint(core::position2di(x, y), camera));
}

// Distance from the segment's start to the world hit. With no hit, or no way to test, it returns a
// value so large that the callers' "nearer than" comparisons fail and the node counts as visible.
f32 COrvelAnimatorOnClick::worldDistance(const core::line3df& segment) const {
    ISceneCollisionManager* collision = Manager ? Manager->getCollisionManager() : nullptr;
    if (!World || !collision)
        return NO_WORLD_HIT;
    core::vector3df point;
    core::triangle3df triangle;
    if (!collision->getCollisionPoint(segment, World.get(), point, triangle, true))
        return NO_WORLD_HIT;
    return static_cast<f32>(point.getDistanceFrom(segment.start));
}

bool COrvelAnimatorOnClick::pickTest(ISceneNode* node, const core::line3df& ray) const {
    core::matrix4 inverse;
    // A transformation without an inverse, such as a scale of 0, makes the node impossible to
    // click.
    if (!node->getAbsoluteTransformation().computeInverse(inverse))
        return false;
    // The ray goes into the node's own space, where the box is aligned with the axes; a rotated
    // node is thus tested against its tight box and not the larger world box.
    const core::line3df local(inverse.transformPoint(ray.start), inverse.transformPoint(ray.end));
    if (!node->getBoundingBox().intersectsWithLine(local))
        return false;
    ISceneCollisionManager* collision = Manager->getCollisionManager();
    // Triangles are tested for this mesh type alone; other nodes, and meshes set to box tests, are
    // settled by the box and the occlusion check further down.
    if (node->getType() == ESNT_ORVEL_MESH && !BoundingBoxTestOnly && collision) {
        ITriangleSelector* selector = node->getTriangleSelector();
        if (!selector) {
            auto* meshNode = dynamic_cast<IMeshSceneNode*>(node);
            if (meshNode && meshNode->getMesh()) {
                // Built on the first click that gets this far and kept on the node, so later
                // clicks reuse it. The node's reference keeps the selector alive once the local
                // one is gone.
                RefPtr<ITriangleSelector> created = adoptRef(Manager->createTriangleSelector(meshNode->getMesh(), node));
                node->setTriangleSelector(created.get());
                selector = created.get();
            }
        }
        if (selector) {
            core::vector3df point;
            core::triangle3df triangle;
            // Uses the untransformed ray, since the selector belongs to the node and yields
            // triangles in world space.
            if (!collision->getCollisionPoint(ray, selector, point, triangle, true))
                return false;
            if (NoClickWhenOccluded) {
                // At a distance of 100 the tolerance below is 0.101, so the world must be hit
                // nearer than 99.899 to hide the node.
                const f32 distance = static_cast<f32>(point.getDistanceFrom(ray.start));
                // The node's own surface may belong to the world: a world hit at the same
                // point (within rounding) does not hide it.
                if (worldDistance(core::line3df(ray.start, point)) < distance - 0.001f * (1.0f + distance))
                    return false;
            }
            return true;
        }
    }
    // No exact surface point is known here, so the check aims at the centre of the box instead of
    // the clicked spot.
    if (NoClickWhenOccluded) {
        const core::aabbox3df box = node->getWorldBoundingBox();
        const core::vector3df centre = box.getCenter();
        const core::vector3df half = box.getExtent() * 0.5f;
        f32 r = half.X;
        if (half.Y > r)
            r = half.Y;
        if (half.Z > r)
            r = half.Z;
        // Moves the limit forward by about 1.414 times the largest half extent, so that world
        // geometry around the node itself does not hide it. With a half extent of 10 and the
        // centre 100 away, a world hit nearer than about 85.86 hides it.
        const f32 threshold = static_cast<f32>(centre.getDistanceFrom(ray.start)) - std::sqrt(2.0f * r * r);
        if (worldDistance(core::line3df(ray.start, centre)) < threshold)
            return false;
    }
    return true;
}

ISceneNodeAnimator* COrvelAnimatorOnClick::duplicate(ISceneNode* node, ISceneManager* newManager) {
    // Passing the node registers the copy with its manager right away. A pending click is not
    // copied.
    auto* copy = new COrvelAnimatorOnClick(newManager ? newManager : Manager, node);
    copy->BoundingBoxTestOnly = BoundingBoxTestOnly;
    copy->NoClickWhenOccluded = NoClickWhenOccluded;
    copy->World = World;
    // The copy gets its own action list, while the world selector is shared.
    if (Actions)
        copy->Actions = adoptRef(static_cast<CQSActionHandler*>(Actions->duplicate()));
    return copy;
}

void COrvelAnimatorOnClick::writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const {
    (void)options;
    if (!out)
        return;
    out->addBool("BoundingBoxTestOnly", BoundingBoxTestOnly);
    out->addBool("NoClickWhenOccluded", NoClickWhenOccluded);
    writeActionAttribute(out, "Action", Actions.get(), Manager);
}

void COrvelAnimatorOnClick::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) {
    (void)options;
    readAttribute(in, "BoundingBoxTestOnly", BoundingBoxTestOnly);
    readAttribute(in, "NoClickWhenOccluded", NoClickWhenOccluded);
    readActionAttribute(in, "Action", Actions);
}

void COrvelAnimatorOnClick::writeToDocument(COrvelSerializer* writer) {
    writer->writeBool(BoundingBoxTestOnly);
    writer->writeBool(NoClickWhenOccluded);
    // readFromDocument reads this integer and discards it, so it has to stay between the flags and
    // the action list.
    writer->writeInt(0);
    writeActionSlot(writer, Actions.get());
}

void COrvelAnimatorOnClick::readFromDocument(COrvelDeserializer* reader) {
    // Reads in the exact order of writeToDocument.
    BoundingBoxTestOnly = reader->readBool();
    NoClickWhenOccluded = reader->readBool();
    reader->readInt();
    Actions = readActionSlot(reader);
}

SOrvelBehaviourType COrvelAnimatorOnClick::getBehaviourType() {
    SOrvelBehaviourType type;
    type.Type = EOBT_ON_CLICK;
    type.ClassName = "COrvelAnimatorOnClick";
    // Creates the trigger without a node, so it receives no clicks until it has been animated
    // once.
    type.Create = [](ISceneManager* manager, gui::ICursorControl*) -> ISceneNodeAnimator* {
        return new COrvelAnimatorOnClick(manager);
    };
    return type;
}

} // namespace scene
} // namespace krx
