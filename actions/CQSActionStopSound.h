// CQSActionStopSound (action 6): stops every sound of the sound engine.
#pragma once

#include "IQSAction.h"
#include "RefPtr.h"

namespace sonvale {
class ISoundEngine;
}

namespace krx {
namespace scene {

class CQSActionStopSound : public IQSAction {
public:
    // soundEngine is grabbed (may be null: the running player's engine is used when there is one).
    explicit CQSActionStopSound(sonvale::ISoundEngine* soundEngine);
    ~CQSActionStopSound() override;

    // 0 stops all sounds; other values do nothing.
    s32 StopMode = 0;

    s32 getType() const override { return EQSAT_STOP_SOUND; }
    IQSAction* duplicate() override;
    void run(ISceneNode* node, ISceneManager* manager) override;
    void writeAttributes(io::IAttributes* out, ISceneManager* manager) override;
    void readAttributes(io::IAttributes* in, ISceneManager* manager) override;
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

private:
    RefPtr<sonvale::ISoundEngine> SoundEngine;
};

} // namespace scene
} // namespace krx
