// Action 6: stopping sounds.
#include "CQSActionStopSound.h"

#include "CKrxEditServices.h"
#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "ISoundEngine.h"

namespace krx {
namespace scene {

// Stops sounds through an engine chosen when the action runs: the one grabbed at construction if
// there is one, otherwise the one the services object offers at that moment. A copy shares the
// engine and takes the mode, while the payload holds the mode alone, so reading a document never
// changes which engine is used.
CQSActionStopSound::CQSActionStopSound(sonvale::ISoundEngine* soundEngine)
    : SoundEngine(RefPtr<sonvale::ISoundEngine>::grab(soundEngine)) {}

CQSActionStopSound::~CQSActionStopSound() = default;

IQSAction* CQSActionStopSound::duplicate() {
    auto* copy = new CQSActionStopSound(SoundEngine.get());
    copy->StopMode = StopMode;
    return copy;
}

void CQSActionStopSound::run(ISceneNode* node, ISceneManager* manager) {
    if (!node || !manager)
        return;
    sonvale::ISoundEngine* engine = SoundEngine.get();
    // The services engine is looked up on each run and not stored, so a later run can find another
    // one.
    if (!engine)
        if (krxedit::KrxEditServices* services = krxedit::getServices())
            engine = services->getSoundEngine();
    if (engine && StopMode == 0)
        engine->stopAllSounds();
}

void CQSActionStopSound::writeAttributes(io::IAttributes* out, ISceneManager* manager) {
    (void)out;
    (void)manager;
}

void CQSActionStopSound::readAttributes(io::IAttributes* in, ISceneManager* manager) {
    (void)in;
    (void)manager;
}

void CQSActionStopSound::writeToDocument(COrvelSerializer* writer) { writer->writeInt(StopMode); }

void CQSActionStopSound::readFromDocument(COrvelDeserializer* reader) { StopMode = reader->readInt(); }

} // namespace scene
} // namespace krx
