// COrvelAnimatorRotation (behaviour 100): turns its node continuously, Rotation degrees per axis
// for every 10 ms of virtual time.
#pragma once

#include "COrvelAnimatorBase.h"
#include "vector3d.h"

namespace krx {
namespace scene {

struct SOrvelBehaviourType;

class COrvelAnimatorRotation : public COrvelAnimatorBase<> {
public:
    COrvelAnimatorRotation(u32 startTime, const core::vector3df& rotation = core::vector3df(0.3f, 0.0f, 0.0f));

    // Adds Rotation times the 10 ms steps since StartTime to the node's rotation.
    void animateNode(ISceneNode* node, u32 timeMs) override;
    // Copies every setting including StartTime.
    ISceneNodeAnimator* duplicate(ISceneNode* node, ISceneManager* newManager = nullptr) override;
    s32 getType() const override { return EOBT_ROTATION; }

    // "Rotation" vector.
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

    // Payload: vector3 Rotation.
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

    const core::vector3df& getRotation() const { return Rotation; }
    void setRotation(const core::vector3df& rotation) { Rotation = rotation; }
    u32 getStartTime() const { return StartTime; }

    // Type 100: Rotation (0.3, 0, 0), StartTime the manager's virtual time.
    static SOrvelBehaviourType getBehaviourType();

private:
    core::vector3df Rotation;
    u32 StartTime;
};

} // namespace scene
} // namespace krx
