// COrvelAnimatorCameraModelViewer (behaviour 105): the document's model viewer camera. While its
// document camera ("fcam") is the active camera it orbits the camera's fixed target at distance
// Radius, driven by the mouse (by default only while the left button is held).
#pragma once

#include "COrvelAnimatorBase.h"
#include "vector2d.h"

namespace krx {
namespace gui {
class ICursorControl;
}
namespace scene {

struct SOrvelBehaviourType;

class COrvelAnimatorCameraModelViewer : public COrvelAnimatorBase<> {
public:
    // manager (not owned) tells the active camera; cursor is grabbed; either may be null.
    COrvelAnimatorCameraModelViewer(ISceneManager* manager, gui::ICursorControl* cursor, f32 rotateSpeed = 300.0f);
    ~COrvelAnimatorCameraModelViewer() override;

    void animateNode(ISceneNode* node, u32 timeMs) override;
    // Mouse movement and the left button, as the camera input rules say.
    bool handleEvent(const SEvent& event) override;
    // For newManager: cursor and RotateSpeed; everything else takes its default.
    ISceneNodeAnimator* duplicate(ISceneNode* node, ISceneManager* newManager = nullptr) override;
    bool acceptsCameraInput() const override { return true; }
    s32 getType() const override { return EOBT_CAMERA_MODEL_VIEWER; }

    f32 getRotateSpeed() const { return RotateSpeed; }
    void setRotateSpeed(f32 speed) { RotateSpeed = speed; }
    bool getLookOnlyWhenMouseDown() const { return LookOnlyWhenMouseDown; }
    void setLookOnlyWhenMouseDown(bool on) { LookOnlyWhenMouseDown = on; }
    f32 getRadius() const { return Radius; }
    void setRadius(f32 radius) { Radius = radius; }
    bool isVerticalMovementAllowed() const { return !NoVerticalMovement; }
    void setVerticalMovementAllowed(bool allow) { NoVerticalMovement = !allow; }
    bool isMouseDown() const { return MouseDown; }

    // "RotateSpeed", "Radius" floats, "VerticalMovementAllowed", "LookOnlyWhenMouseDown" bools.
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

    // Payload: f32 Radius, f32 RotateSpeed, bool8 NoVerticalMovement, i32 LookOnlyWhenMouseDown
    // (bit 0).
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

    // Type 105: rotate 300, radius 100, only while the button is held.
    static SOrvelBehaviourType getBehaviourType();

private:
    gui::ICursorControl* Cursor;
    f32 RotateSpeed;
    f32 Radius = 100.0f;
    u32 LastTime = 0;
    core::position2df LastCursor;
    core::position2df CursorPos;
    core::position2df DownPos;
    ISceneManager* Manager;
    bool FirstUpdate = true;
    bool NoVerticalMovement = false;
    bool WasInactive = true;
    bool LookOnlyWhenMouseDown = true;
    bool MouseDown = false;
};

} // namespace scene
} // namespace krx
