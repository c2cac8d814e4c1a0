// Document 3D sound: the play modes over the sound engine, the payload, the attribute set and
// the editing display.
#include "COrvel3DSoundSceneNode.h"

#include <cmath>
#include <cstdlib>

#include "CKrxEditServices.h"
#include "COrvelDeserializer.h"
#include "COrvelDocument.h"
#include "COrvelSerializer.h"
#include "COrvelTypeTable.h"
#include "EOrvelChunkIds.h"
#include "IAttributes.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"

namespace krx {
namespace scene {

// Plays one sound file from a scene node through a sound engine, driven by animate. Each visible
// pass moves a running 3D sound to the node and decides by PlayMode whether a new one starts;
// startSound creates it paused and applyAndStart sets volume and distances before letting it run.
// stopSound also clears the play mode, so code that restarts playback has to set the mode after
// calling it. The attribute and document methods exchange the settings with an editor or a file,
// and the render methods show the node's box while debug data is visible.
const c8* const OrvelSoundPlayModeNames[] = {"nothing", "random", "looping", "play_once", nullptr};

namespace {
constexpr f32 boxHalfSize = 2.5f;
const c8* const editorIconPath = "textures/~editor_defaults/~default_sound.png";

bool wantsEngineSet(const io::SAttributeReadWriteOptions* options) {
    return options && (options->Flags & io::EARWF_ENGINE_SET);
}
} // namespace

// With culling off, the small fixed box (a cube of 5 units around the node) does not decide
// whether the node is processed.
COrvel3DSoundSceneNode::COrvel3DSoundSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id,
                                               sonvale::ISoundEngine* soundEngine, const core::vector3df& position)
    : ISceneNode(parent, manager, id, position),
      Box(-boxHalfSize, -boxHalfSize, -boxHalfSize, boxHalfSize, boxHalfSize, boxHalfSize),
      SoundEngine(RefPtr<sonvale::ISoundEngine>::grab(soundEngine)) {
    AutomaticCulling = EAC_OFF;
}

COrvel3DSoundSceneNode::~COrvel3DSoundSceneNode() {
    if (Sound)
        Sound->stop();
}

// ---- sound ---------------------------------------------------------------------------------------

void COrvel3DSoundSceneNode::stopSound() {
    if (Sound) {
        Sound->stop();
        Sound = nullptr;
    }
    // Clearing PlayedOnce re-arms the play-once mode; setPlayMode alone does not, so a sound that
    // has played once stays silent until this method has run.
    PlayMode = EOSPM_NOTHING;
    PlayedOnce = 0;
}

// A value of 0 or less is stored but not passed on, so the sound keeps the engine's own distance.
// MaxDistance starts as -1 for that reason.
void COrvel3DSoundSceneNode::setDistances(f32 minDistance, f32 maxDistance) {
    MinDistance = minDistance;
    MaxDistance = maxDistance;
    if (Sound) {
        if (minDistance > 0)
            Sound->setMinDistance(minDistance);
        if (maxDistance > 0)
            Sound->setMaxDistance(maxDistance);
    }
}

// The caller owns the returned reference and takes it over with resetAdopt. Null comes back
// without an engine or a file name.
sonvale::ISound* COrvel3DSoundSceneNode::startSound(bool looped, const core::vector3df& position) {
    if (!SoundEngine || SoundFileName.empty())
        return nullptr;
    if (PlayAs2D)
        return SoundEngine->play2D(SoundFileName.charData(), looped, true, true, sonvale::ESM_AUTO_DETECT, false);
    return SoundEngine->play3D(SoundFileName.charData(), position, looped, true, true, sonvale::ESM_AUTO_DETECT,
                               false);
}

// Needs a non-null Sound. Volume and distances go in while it is still paused, so that nothing is
// heard with the engine's defaults. Random mode passes false and so leaves the distances of a 2D
// sound alone; the other two modes pass true.
void COrvel3DSoundSceneNode::applyAndStart(bool distancesFor2D) {
    Sound->setVolume(Volume);
    if (!PlayAs2D || distancesFor2D) {
        if (MinDistance > 0)
            Sound->setMinDistance(MinDistance);
        if (MaxDistance > 0)
            Sound->setMaxDistance(MaxDistance);
    }
    Sound->setIsPaused(false);
}

void COrvel3DSoundSceneNode::animate(u32 timeMs) {
    ISceneNode::animate(timeMs);
    // A hidden node starts nothing and stops moving its sound, but a sound that is already playing
    // is not stopped here.
    if (!IsVisible)
        return;
    const core::vector3df p = getWorldPosition();
    if (Sound && !PlayAs2D)
        Sound->setPosition(p);

    switch (PlayMode) {
    case EOSPM_RANDOM: {
        if (Sound && Sound->isFinished()) {
            Sound = nullptr;
            // The lower bound of 2 keeps the modulo away from zero and negative values when the
            // intervals are equal or swapped. With 1000 and 5000 the range is 4000, so a sound
            // that ends at 20000 is followed by one due between 21000 and 24999.
            const s32 range = std::max(2, MaxTimeMsInterval - MinTimeMsInterval);
            NextPlayTime = timeMs + static_cast<u32>(MinTimeMsInterval) + static_cast<u32>(std::rand() % range);
            return;
        }
        // NextPlayTime 0 means no wait, so the first sound starts on the first pass. A failed
        // start leaves both the mode and the time as they are, and the next pass tries again.
        if (Sound || (NextPlayTime != 0 && NextPlayTime >= timeMs))
            return;
        if (SoundFileName.empty())
            return;
        Sound.resetAdopt(startSound(false, p));
        if (Sound)
            applyAndStart(false);
        return;
    }
    case EOSPM_LOOPING:
        if (Sound)
            return;
        // An empty file name keeps the looping mode waiting for a name, while a name that fails to
        // start ends in mode "nothing", which avoids a new attempt on every pass.
        if (!SoundFileName.empty()) {
            Sound.resetAdopt(startSound(true, p));
            if (!Sound)
                stopSound();
            else
                applyAndStart(true);
        }
        return;
    case EOSPM_PLAY_ONCE:
        // PlayedOnce stays 1 after the sound has ended, which is what prevents a second start.
        // Here an empty file name counts as a failed start and sets the mode to "nothing".
        if (PlayedOnce != 0)
            return;
        Sound.resetAdopt(startSound(false, p));
        if (!Sound) {
            stopSound();
            return;
        }
        applyAndStart(true);
        PlayedOnce = 1;
        return;
    default: return;
    }
}

// stopSound is not used because it would clear PlayMode and PlayedOnce. A looping node that is
// attached and animated again therefore starts anew, and a play-once node that has played stays
// silent.
void COrvel3DSoundSceneNode::detach(ISceneNodeChangeObserver* observer) {
    if (Sound) {
        Sound->stop();
        Sound = nullptr;
    }
    ISceneNode::detach(observer);
}

// ---- passes ----------------------------------------------------------------------------------------

void COrvel3DSoundSceneNode::registerForRendering() {
    if (IsVisible && SceneManager) {
        if (DebugDataVisible != 0)
            SceneManager->registerForPass(this, ESNRP_TRANSPARENT);
        io::IAttributes* parameters = SceneManager->getParameters();
        video::IVideoDriver* driver = SceneManager->getVideoDriver();
        if (!IconLoaded && driver && parameters && parameters->getAsBool("KRX_Editor")) {
            // Set before the texture is requested, so the lookup happens once per node even if it
            // yields nothing.
            IconLoaded = true;
            core::stringc path = parameters->getAsString("KRX_Editor_Defaulttextures");
            path += editorIconPath;
            IconTexture.resetGrab(driver->getTexture(path.charData()));
        }
    }
    ISceneNode::registerForRendering();
}

void COrvel3DSoundSceneNode::render() {
    if (DebugDataVisible == 0 || !SceneManager)
        return;
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    if (!driver)
        return;
    // The editing display: the node's box as a wire frame, yellow.
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    video::SMaterial material;
    material.Lighting = false;
    driver->setMaterial(material);
    driver->draw3DBox(Box, video::SColor(255, 255, 220, 0));
}

// The playback state is copied too: a clone of a play-once node that has already played stays
// silent, and a random one keeps the same due time.
ISceneNode* COrvel3DSoundSceneNode::clone(ISceneNode* newParent, ISceneManager* newManager) {
    ISceneManager* manager = newManager ? newManager : SceneManager;
    auto* copy = new COrvel3DSoundSceneNode(newParent, manager, ID, SoundEngine.get(), RelativeTranslation);
    copy->copyMembersFrom(this, newManager);
    copy->Box = Box;
    copy->SoundFileName = SoundFileName;
    copy->MinDistance = MinDistance;
    copy->MaxDistance = MaxDistance;
    copy->PlayMode = PlayMode;
    copy->NextPlayTime = NextPlayTime;
    copy->StoredFlag = StoredFlag;
    copy->PlayedOnce = PlayedOnce;
    copy->MaxTimeMsInterval = MaxTimeMsInterval;
    copy->MinTimeMsInterval = MinTimeMsInterval;
    copy->Volume = Volume;
    copy->PlayAs2D = PlayAs2D;
    // The new parent holds its own reference, so the one from creation is given up and the result
    // is borrowed. Without a parent the caller owns the copy.
    if (newParent)
        copy->releaseReference();
    return copy;
}

// ---- attributes ------------------------------------------------------------------------------------

void COrvel3DSoundSceneNode::writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const {
    if (!out || wantsEngineSet(options))
        return;
    writeDocumentAttributes(out);

    // The file name as a choice among the document's embedded files.
    core::array<core::stringc> names;
    krxedit::KrxEditServices* services = krxedit::getServices();
    COrvelDocument* document = services ? services->getDocument() : nullptr;
    bool listed = false;
    if (document) {
        const COrvelEmbeddedFiles& files = document->getEmbeddedFiles();
        for (u32 i = 0; i < files.getCount(); ++i) {
            names.push_back(files.getEntry(i).Name);
            listed = listed || files.getEntry(i).Name == SoundFileName;
        }
    }
    names.push_back(core::stringc(""));
    names.push_back(core::stringc("<select>"));
    // The current name has to be among the choices even when it is not embedded. With a.wav and
    // b.wav embedded and c.wav in use, the list is a.wav, b.wav, the empty name, <select>, c.wav.
    if (!listed && !SoundFileName.empty())
        names.push_back(SoundFileName);
    // The literals point into the strings of names, so they are collected after the last
    // push_back, which could move those strings.
    std::vector<const c8*> literals;
    for (u32 i = 0; i < names.size(); ++i)
        literals.push_back(names[i].charData());
    literals.push_back(nullptr);
    out->addEnum("SoundFileName", SoundFileName.charData(), literals.data());

    // The percentage is cut to a whole number: 0.505 is written as 50 and reads back as 0.5.
    out->addInt("Volume", static_cast<s32>(Volume * 100.0f));
    // PlayMode can hold any number, since setPlayMode and readFromDocument do not check it; values
    // outside the name table are shown as "nothing".
    out->addEnum("PlayMode", PlayMode >= 0 && PlayMode <= 3 ? PlayMode : 0, OrvelSoundPlayModeNames);
    out->addBool("PlayAs2D", PlayAs2D);
    if (!PlayAs2D)
        out->addFloat("3DRadius", MinDistance);
    if (PlayMode == EOSPM_RANDOM) {
        out->addInt("MinTimeMsInterval", MinTimeMsInterval);
        out->addInt("MaxTimeMsInterval", MaxTimeMsInterval);
    }
}

void COrvel3DSoundSceneNode::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) {
    if (!in || wantsEngineSet(options))
        return;
    readDocumentAttributes(in);
    const core::stringc fileName = in->getAsString("SoundFileName");
    s32 playMode = in->getAsEnumeration("PlayMode", OrvelSoundPlayModeNames);
    if (playMode < 0)
        playMode = PlayMode;
    const bool as2D = in->getAsBool("PlayAs2D");
    const f32 oldVolume = Volume;
    if (in->existsAttribute("Volume")) {
        const f32 v = static_cast<f32>(in->getAsInt("Volume")) / 100.0f;
        Volume = std::isfinite(v) ? std::min(1.0f, std::max(0.0f, v)) : Volume;
    }
    // The radius becomes MinDistance and replaces MaxDistance with 10000000. It reaches a playing
    // sound at once, without a restart.
    if (in->existsAttribute("3DRadius") && !as2D)
        setDistances(in->getAsFloat("3DRadius"), 10000000.0f);
    if (in->existsAttribute("MinTimeMsInterval"))
        MinTimeMsInterval = in->getAsInt("MinTimeMsInterval");
    if (in->existsAttribute("MaxTimeMsInterval"))
        MaxTimeMsInterval = in->getAsInt("MaxTimeMsInterval");
    if (std::fabs(Volume - oldVolume) > 0.000001f && Sound)
        Sound->setVolume(Volume);
    // Only a new mode, file or 2D switch restarts the sound; volume, radius and intervals do not.
    // The old file name is still needed for this comparison, so it is replaced last. PlayMode is
    // assigned after stopSound, which sets it to "nothing", and NextPlayTime 0 lets random mode
    // start on the next pass.
    if (playMode != PlayMode || fileName != SoundFileName || as2D != PlayAs2D) {
        stopSound();
        NextPlayTime = 0;
        PlayMode = playMode;
        PlayAs2D = as2D;
    }
    SoundFileName = fileName;
}

// ---- document --------------------------------------------------------------------------------------

void COrvel3DSoundSceneNode::writeToDocument(COrvelSerializer* writer) {
    if (!writer)
        return;
    writer->writeBox(Box);
    writer->writeString(SoundFileName);
    if (!SoundFileName.empty())
        writer->addFileToEmbed(SoundFileName.charData(), SoundFileName.charData(), EOEK_SOUND);
    writer->writeFloat(MinDistance);
    writer->writeFloat(MaxDistance);
    writer->writeUInt(static_cast<u32>(PlayMode));
    writer->writeBool(StoredFlag);
    writer->writeUInt(static_cast<u32>(MaxTimeMsInterval));
    writer->writeUInt(static_cast<u32>(MinTimeMsInterval));
    writer->writeFloat(Volume);
    writer->writeBool(PlayAs2D);
    writer->writeUInt(0);
}

// Replaces the settings only; a running sound, NextPlayTime and PlayedOnce are not touched. An
// unknown play mode is kept as read, and animate does nothing for it.
void COrvel3DSoundSceneNode::readFromDocument(COrvelDeserializer* reader) {
    if (!reader)
        return;
    Box = reader->readBox();
    core::stringc name;
    reader->readString(name);
    SoundFileName = name;
    MinDistance = reader->readFloat();
    MaxDistance = reader->readFloat();
    PlayMode = static_cast<s32>(reader->readUInt());
    StoredFlag = reader->readBool();
    MaxTimeMsInterval = static_cast<s32>(reader->readUInt());
    MinTimeMsInterval = static_cast<s32>(reader->readUInt());
    Volume = reader->readFloat();
    PlayAs2D = reader->readBool();
    reader->readUInt();
}

SOrvelNodeKind COrvel3DSoundSceneNode::getDocumentKind() {
    SOrvelNodeKind kind;
    kind.Type = ESNT_ORVEL_3D_SOUND;
    kind.ClassName = "COrvel3DSoundSceneNode";
    kind.Create = [](ISceneNode* parent, ISceneManager* manager, s32 id,
                     const core::vector3df& position) -> ISceneNode* {
        // The engine is looked up when a node is created, not when the kind is registered, so the
        // services object may be set up later than the kind.
        krxedit::KrxEditServices* services = krxedit::getServices();
        return new COrvel3DSoundSceneNode(parent, manager, id, services ? services->getSoundEngine() : nullptr,
                                          position);
    };
    kind.Materials = EOrvelMaterialStore::None;
    return kind;
}

} // namespace scene
} // namespace krx
