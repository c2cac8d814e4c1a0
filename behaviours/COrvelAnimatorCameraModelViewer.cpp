// Document model viewer camera: orbiting the target with the mouse at a fixed distance, without
// passing over the poles; payload and attributes.
#include "COrvelAnimatorCameraModelViewer.h"

#include <cmath>

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "COrvelTypeTable.h"
#include "ICameraSceneNode.h"
#include "ICursorControl.h"
#include "ISceneManager.h"
#include "SEvent.h"
#include "krxBehaviourSupport.h"

namespace krx {
namespace scene {

// Moves a camera over a sphere around its target: each frame takes straight sideways and upward
// steps and then pulls the position back to distance Radius. handleEvent records the cursor and
// button, and animateNode turns them into the two step sizes, in one of two ways depending on
// LookOnlyWhenMouseDown. An inactive camera ignores the mouse but still runs the rest of the
// frame, which keeps its clock and distance current. The cursor is held by a counted reference
// from construction to destruction, while the manager is a plain pointer.
COrvelAnimatorCameraModelViewer::COrvelAnimatorCameraModelViewer(ISceneManager* manager, gui::ICursorControl* cursor,
                                                                 f32 rotateSpeed)
    : Cursor(cursor), RotateSpeed(rotateSpeed), Manager(manager) {
    if (Cursor)
        Cursor->addReference();
}

COrvelAnimatorCameraModelViewer::~COrvelAnimatorCameraModelViewer() {
    if (Cursor)
        Cursor->releaseReference();
}

bool COrvelAnimatorCameraModelViewer::handleEvent(const SEvent& event) {
    if (event.EventType != EET_MOUSE_INPUT_EVENT)
        return false;
    switch (event.MouseInput.Event) {
    case EMIE_MOUSE_MOVED:
        if (Cursor)
            CursorPos = Cursor->getRelativePosition();
        return true;
    case EMIE_LMOUSE_PRESSED_DOWN: {
        // DownPos stays fixed until the next press, and animateNode measures from it. Holding the
        // cursor still away from this point therefore keeps the camera orbiting.
        if (Cursor)
            DownPos = Cursor->getRelativePosition();
        const bool consumed = !MouseDown && LookOnlyWhenMouseDown;
        MouseDown = true;
        return consumed;
    }
    case EMIE_LMOUSE_LEFT_UP: {
        const bool wasDown = MouseDown;
        MouseDown = false;
        // A release is consumed only after movement on both axes, each by more than 2/600 of the
        // window.
        return wasDown && LookOnlyWhenMouseDown && std::fabs(CursorPos.X - DownPos.X) * 600.0f > 2.0f &&
               std::fabs(CursorPos.Y - DownPos.Y) * 600.0f > 2.0f;
    }
    default: return false;
    }
}

void COrvelAnimatorCameraModelViewer::animateNode(ISceneNode* node, u32 timeMs) {
    if (!isDocumentCamera(node))
        return;
    auto* camera = dynamic_cast<ICameraSceneNode*>(node);
    if (!camera)
        return;
    // Does not return here as the first-person camera does: LastTime keeps advancing below, so dt
    // stays one frame long when the camera becomes active again.
    const bool inactive = Manager && Manager->getActiveCamera() != camera;

    if (FirstUpdate) {
        camera->updateWorldTransform();
        LastTime = timeMs;
        FirstUpdate = false;
    }
    if (inactive) {
        WasInactive = true;
    } else {
        // On becoming active, the cursor is centred first, so where it was left does not count as
        // movement. WasInactive starts true, so this also covers the first active frame.
        if (WasInactive && Cursor && !LookOnlyWhenMouseDown) {
            Cursor->setPosition(0.5f, 0.5f);
            LastCursor = CursorPos = Cursor->getRelativePosition();
        }
        WasInactive = false;
    }

    const f32 dt = static_cast<f32>(timeMs - LastTime);
    LastTime = timeMs;
    core::vector3df pos = camera->getPosition();
    const core::vector3df target = camera->getTarget();
    const core::vector3df rel = target - camera->getWorldPosition();

    f32 horizontal = 0.0f;
    f32 vertical = 0.0f;
    if (Cursor && !inactive) {
        CursorPos = Cursor->getRelativePosition();
        if (!LookOnlyWhenMouseDown && !CursorPos.equals(LastCursor)) {
            // Keeps the reading before the cursor is moved back, since the next lines overwrite
            // CursorPos with the centre.
            const core::position2df old = CursorPos;
            Cursor->setPosition(0.5f, 0.5f);
            LastCursor = CursorPos = Cursor->getRelativePosition();
            vertical = (0.5f - old.Y) * RotateSpeed;
            horizontal = (0.5f - old.X) * RotateSpeed;
        }
        if (LookOnlyWhenMouseDown && MouseDown) {
            // Speeds grow with the distance from the press point. With RotateSpeed 300 and the
            // cursor 0.1 to the right, horizontal is 300 * -0.1 * -640 / 50000 = 0.384, or about
            // 6.1 units in a 16 ms frame. The signs are opposite to those of the centred mode
            // above.
            vertical = (DownPos.Y - CursorPos.Y) * -480.0f * RotateSpeed / 50000.0f;
            horizontal = RotateSpeed * (DownPos.X - CursorPos.X) * -640.0f / 50000.0f;
        }
    }

    // A level direction at right angles to the view; clearing Y keeps the sideways step from
    // changing the height.
    core::vector3df side = rel.crossProduct(camera->getUpVector());
    side.Y = 0.0f;
    side.normalize();
    if (std::fabs(horizontal) > 1e-6f)
        pos += side * (dt * horizontal);

    if (!NoVerticalMovement && std::fabs(vertical) > 1e-6f) {
        core::vector3df up = camera->getUpVector();
        up.normalize();
        const core::vector3df candidate = pos + up * (dt * vertical);
        const f32 minimum = Radius / 10.0f;
        // Refuses an upward or downward step that would leave the camera too close to the vertical
        // line through the target, where the sideways direction breaks down. With Radius 100 the
        // limit is 10: a candidate offset of (6, 95, 7) is about 9.2 from that line and is
        // rejected. The sideways step already taken stays.
        if (pos.getDistanceFrom(target) > minimum &&
            core::vector3df(candidate.X, target.Y, candidate.Z).getDistanceFrom(target) > minimum)
            pos = candidate;
    }

    // A straight step leaves the sphere, so the offset is scaled back. From (0, 0, -100), a
    // sideways step of 6.1 gives a length of about 100.2, which returns to 100. It runs every
    // frame, so a changed Radius takes effect without mouse input.
    core::vector3df offset = pos - target;
    offset.normalize();
    pos = target + offset * Radius;
    setFinitePosition(camera, pos);
}

ISceneNodeAnimator* COrvelAnimatorCameraModelViewer::duplicate(ISceneNode*, ISceneManager* newManager) {
    // With a null newManager the clone has no active-camera check and always responds to the
    // mouse.
    return new COrvelAnimatorCameraModelViewer(newManager, Cursor, RotateSpeed);
}

void COrvelAnimatorCameraModelViewer::writeAttributes(io::IAttributes* out,
                                                      const io::SAttributeReadWriteOptions*) const {
    if (!out)
        return;
    out->addFloat("RotateSpeed", RotateSpeed);
    out->addFloat("Radius", Radius);
    out->addBool("VerticalMovementAllowed", !NoVerticalMovement);
    out->addBool("LookOnlyWhenMouseDown", LookOnlyWhenMouseDown);
}

void COrvelAnimatorCameraModelViewer::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions*) {
    readAttribute(in, "RotateSpeed", RotateSpeed);
    readAttribute(in, "Radius", Radius);
    // The attribute has the opposite sense of the member, so it goes through a local that starts
    // at the current value.
    bool allowed = !NoVerticalMovement;
    if (readAttribute(in, "VerticalMovementAllowed", allowed))
        NoVerticalMovement = !allowed;
    readAttribute(in, "LookOnlyWhenMouseDown", LookOnlyWhenMouseDown);
}

void COrvelAnimatorCameraModelViewer::writeToDocument(COrvelSerializer* writer) {
    if (!writer)
        return;
    // Radius comes first here, unlike in the attributes; readFromDocument relies on this exact
    // order.
    writer->writeFloat(Radius);
    writer->writeFloat(RotateSpeed);
    writer->writeBool(NoVerticalMovement);
    writer->writeInt(LookOnlyWhenMouseDown ? 1 : 0);
}

void COrvelAnimatorCameraModelViewer::readFromDocument(COrvelDeserializer* reader) {
    if (!reader)
        return;
    Radius = reader->readFloat();
    RotateSpeed = reader->readFloat();
    NoVerticalMovement = reader->readBool();
    // Bits other than bit 0 are ignored.
    LookOnlyWhenMouseDown = (reader->readInt() & 1) != 0;
}

SOrvelBehaviourType COrvelAnimatorCameraModelViewer::getBehaviourType() {
    SOrvelBehaviourType type;
    type.Type = EOBT_CAMERA_MODEL_VIEWER;
    type.ClassName = "COrvelAnimatorCameraModelViewer";
    type.Create = [](ISceneManager* manager, gui::ICursorControl* cursor) -> ISceneNodeAnimator* {
        return new COrvelAnimatorCameraModelViewer(manager, cursor);
    };
    return type;
}

} // namespace scene
} // namespace krx
