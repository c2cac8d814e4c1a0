// COrvelAnimatorAnimateTextures (behaviour 109): shows a list of textures one after another in
// the first texture layer of one material of its node (or of all of them), TimePerFrame
// milliseconds each from the scene's first frame, looping or stopping on the last frame.
#pragma once

#include <vector>

#include "COrvelAnimatorBase.h"
#include "ITexture.h"
#include "RefPtr.h"

namespace krx {
namespace scene {

struct SOrvelBehaviourType;

// Literal names of "Change which material", null-terminated.
extern const c8* const OrvelChangeWhichMaterialNames[];

class COrvelAnimatorAnimateTextures : public COrvelAnimatorBase<> {
public:
    // manager (not owned) gives the scene's first-frame time and the driver for the frames.
    explicit COrvelAnimatorAnimateTextures(ISceneManager* manager);

    void animateNode(ISceneNode* node, u32 timeMs) override;
    // A clone with the frames and settings of this one.
    ISceneNodeAnimator* duplicate(ISceneNode* node, ISceneManager* newManager = nullptr) override;
    s32 getType() const override { return EOBT_ANIMATE_TEXTURES; }

    // "TimePerFrame", "Change which material", "Material Index to change" (only when changing
    // one material), one "Texture" per frame and a final empty "Texture". Reading replaces the
    // frames by the texture attributes from the first "Texture" on, skipping empty ones.
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

    // Payload: i32 ChangeWhichMaterial, i32 TimePerFrame, i32 MaterialIndex, bool8 Loop, i32
    // count, count texture references (a reference that finds no texture is an empty frame).
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

    // The frame shown at timeMs (0 without frames).
    u32 getFrameIndex(u32 timeMs) const;

    // Appends a frame (grabbed; null is an empty frame).
    void addTexture(video::ITexture* texture);
    u32 getFrameCount() const { return static_cast<u32>(Textures.size()); }
    video::ITexture* getFrame(u32 index) const { return index < Textures.size() ? Textures[index].get() : nullptr; }
    s32 getTimePerFrame() const { return TimePerFrame; }
    void setTimePerFrame(s32 ms) { TimePerFrame = ms; }
    bool getLoop() const { return Loop; }
    void setLoop(bool loop) { Loop = loop; }
    s32 getChangeWhichMaterial() const { return ChangeWhichMaterial; }
    void setChangeWhichMaterial(s32 which) { ChangeWhichMaterial = which; }
    s32 getMaterialIndex() const { return MaterialIndex; }
    void setMaterialIndex(s32 index) { MaterialIndex = index; }

    // Type 109 for manager.
    static SOrvelBehaviourType getBehaviourType();

private:
    ISceneManager* Manager;
    std::vector<RefPtr<video::ITexture>> Textures;
    bool Loop = true;
    s32 TimePerFrame = 200;
    s32 ChangeWhichMaterial = 1;
    s32 MaterialIndex = 0;
};

} // namespace scene
} // namespace krx
