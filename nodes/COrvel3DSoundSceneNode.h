// COrvel3DSoundSceneNode: the document's 3D sound ("f3ds"): plays a sound file (usually one the
// document embeds) from the node's place, looping, once, or again after random pauses, or as a
// plain 2D sound; the playing sound follows the node each animation pass.
#pragma once

#include "IOrvelSerializationSupport.h"
#include "ISceneNode.h"
#include "ITexture.h"
#include "RefPtr.h"
#include "sonvale.h"

namespace krx {
namespace scene {

struct SOrvelNodeKind;

// Literal names of the "PlayMode" attribute, null-terminated.
extern const c8* const OrvelSoundPlayModeNames[];

enum EOrvelSoundPlayMode : s32 {
    EOSPM_NOTHING = 0,
    EOSPM_RANDOM = 1,
    EOSPM_LOOPING = 2,
    EOSPM_PLAY_ONCE = 3
};

class COrvel3DSoundSceneNode : public ISceneNode, public IOrvelSerializationSupport {
public:
    // A node with the defaults (looping, volume 1, min distance 100) that plays through
    // soundEngine (grabbed; may be null: the node is then silent).
    COrvel3DSoundSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id, sonvale::ISoundEngine* soundEngine,
                           const core::vector3df& position = core::vector3df(0, 0, 0));
    ~COrvel3DSoundSceneNode() override;

    // Keeps the sound at the node and starts it as the play mode says.
    void animate(u32 timeMs) override;
    // With debug data shown: the transparent pass for the editing display; then the children.
    void registerForRendering() override;
    void render() override;
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    u32 getType() const override { return ESNT_ORVEL_3D_SOUND; }
    // Stops the sound (keeping the play mode), then leaves the parent.
    void detach(ISceneNodeChangeObserver* observer = nullptr) override;
    // A copy with the same file, distances, box, play mode and timing, volume and 2D switch,
    // sharing the sound engine; it starts without a sound.
    ISceneNode* clone(ISceneNode* newParent = nullptr, ISceneManager* newManager = nullptr) override;

    // Stops and releases the sound; the play mode becomes "nothing".
    void stopSound();
    // Stores both; a playing sound gets min when min > 0 and max when max > 0.
    void setDistances(f32 minDistance, f32 maxDistance);

    void setSoundFileName(const c8* name) { SoundFileName = name ? name : ""; }
    const core::stringc& getSoundFileName() const { return SoundFileName; }
    void setPlayMode(s32 mode) { PlayMode = mode; }
    s32 getPlayMode() const { return PlayMode; }
    void setVolume(f32 volume) { Volume = volume; }
    f32 getVolume() const { return Volume; }
    void setPlayAs2D(bool as2D) { PlayAs2D = as2D; }
    bool getPlayAs2D() const { return PlayAs2D; }
    void setTimeIntervals(s32 minMs, s32 maxMs) {
        MinTimeMsInterval = minMs;
        MaxTimeMsInterval = maxMs;
    }
    f32 getMinDistance() const { return MinDistance; }
    f32 getMaxDistance() const { return MaxDistance; }
    u32 getNextPlayTime() const { return NextPlayTime; }
    // The playing sound (borrowed), or null.
    sonvale::ISound* getSound() const { return Sound.get(); }

    // Document set only: the common set, "SoundFileName", "Volume" (percent), "PlayMode",
    // "PlayAs2D", "3DRadius" (not for 2D sounds), and in random mode the two intervals.
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

    // Payload: box, file name (recorded for embedding as a sound), distances, play mode, stored
    // flag, the two intervals, volume, 2D switch, a reserved 0.
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

    // The document kind "f3ds": the sound engine comes from the services object.
    static SOrvelNodeKind getDocumentKind();

private:
    // Starts the sound paused (2D, or 3D at position); null when it cannot be played.
    sonvale::ISound* startSound(bool looped, const core::vector3df& position);
    // Volume and distances on a started sound, then unpauses it.
    void applyAndStart(bool distancesFor2D);

    core::aabbox3df Box;
    RefPtr<sonvale::ISoundEngine> SoundEngine;
    RefPtr<sonvale::ISound> Sound;
    core::stringc SoundFileName;
    f32 MinDistance = 100.0f;
    f32 MaxDistance = -1.0f;
    s32 PlayMode = EOSPM_LOOPING;
    u32 NextPlayTime = 0;
    bool StoredFlag = false;
    s32 PlayedOnce = 0;
    s32 MaxTimeMsInterval = 5000;
    s32 MinTimeMsInterval = 1000;
    f32 Volume = 1.0f;
    bool PlayAs2D = false;
    RefPtr<video::ITexture> IconTexture;
    bool IconLoaded = false;
};

} // namespace scene
} // namespace krx
