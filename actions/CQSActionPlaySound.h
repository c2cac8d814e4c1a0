// CQSActionPlaySound (action 5): plays a sound file in 2D, or in 3D at a position that may be
// relative to a node, with a volume and 3D distances, through the sound engine.
#pragma once

#include "IQSAction.h"
#include "RefPtr.h"
#include "krxString.h"
#include "vector3d.h"

namespace sonvale {
class ISoundEngine;
}

namespace krx {
namespace scene {

class CQSActionPlaySound : public IQSAction {
public:
    // soundEngine is grabbed (may be null: the running player's engine is used when there is one).
    explicit CQSActionPlaySound(sonvale::ISoundEngine* soundEngine);
    ~CQSActionPlaySound() override;

    core::stringc SoundFileName;
    f32 Radius3D = 100.0f;
    f32 MaxDistance = -1.0f;
    f32 Volume = 1.0f;
    bool PlayAs2D = true;
    // Not stored in documents: a loaded action never loops.
    bool Looped = false;
    s32 RelativeNodeId = -1;
    bool RelativeToCurrentNode = false;
    core::vector3df Position3D = core::vector3df(0, 0, 0);

    // The engine the sound plays on: the one given, else the running player's (may be null).
    sonvale::ISoundEngine* getSoundEngine() const;

    s32 getType() const override { return EQSAT_PLAY_SOUND; }
    IQSAction* duplicate() override;
    void run(ISceneNode* node, ISceneManager* manager) override;
    void writeAttributes(io::IAttributes* out, ISceneManager* manager) override;
    void readAttributes(io::IAttributes* in, ISceneManager* manager) override;
    // The file name is written relative to the document and recorded for embedding.
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

private:
    RefPtr<sonvale::ISoundEngine> SoundEngine;
};

} // namespace scene
} // namespace krx
