// Action 5: sounds.
#include "CQSActionPlaySound.h"

#include <vector>

#include "CKrxEditServices.h"
#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "COrvelTextureReference.h"
#include "IAttributes.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "ISoundEngine.h"
#include "krxActionSupport.h"

namespace krx {
namespace scene {

// Starts a sound on an engine that is looked up at each use, so an action built without one can
// still play once the services are running. The run step picks 2D or 3D playback, then sets volume
// and distances before it lets the sound be heard. The same settings also travel as named
// attributes and as a document payload. In the payload only the order tells the fields apart, so
// its writer and reader must change together.
CQSActionPlaySound::CQSActionPlaySound(sonvale::ISoundEngine* soundEngine)
    : SoundEngine(RefPtr<sonvale::ISoundEngine>::grab(soundEngine)) {}

// Defined here because the header only forward-declares ISoundEngine, while destroying the RefPtr
// member needs the complete type.
CQSActionPlaySound::~CQSActionPlaySound() = default;

sonvale::ISoundEngine* CQSActionPlaySound::getSoundEngine() const {
    if (SoundEngine)
        return SoundEngine.get();
    // The fallback is asked for on each call and not stored, so a later change of the services'
    // engine is picked up.
    krxedit::KrxEditServices* services = krxedit::getServices();
    return services ? services->getSoundEngine() : nullptr;
}

IQSAction* CQSActionPlaySound::duplicate() {
    // Passes the stored engine, not the result of getSoundEngine(), so a copy of an action without
    // an engine goes on using the fallback too.
    auto* copy = new CQSActionPlaySound(SoundEngine.get());
    copy->SoundFileName = SoundFileName;
    copy->Radius3D = Radius3D;
    copy->MaxDistance = MaxDistance;
    copy->Volume = Volume;
    copy->PlayAs2D = PlayAs2D;
    copy->Looped = Looped;
    copy->RelativeNodeId = RelativeNodeId;
    copy->RelativeToCurrentNode = RelativeToCurrentNode;
    copy->Position3D = Position3D;
    return copy;
}

void CQSActionPlaySound::run(ISceneNode* node, ISceneManager* manager) {
    sonvale::ISoundEngine* engine = getSoundEngine();
    if (!node || !manager || !engine || SoundFileName.empty())
        return;
    sonvale::ISound* sound = nullptr;
    if (PlayAs2D) {
        sound = engine->play2D(SoundFileName.charData(), Looped, true, true);
    } else {
        // Position3D is an offset when a relative node is found and a world position otherwise,
        // also when RelativeNodeId matches no node. The current node wins over RelativeNodeId.
        core::vector3df position = Position3D;
        ISceneNode* relative = nullptr;
        if (RelativeToCurrentNode)
            relative = node;
        else if (RelativeNodeId != -1)
            relative = manager->findNodeById(RelativeNodeId);
        if (relative)
            position += relative->getWorldPosition();
        sound = engine->play3D(SoundFileName.charData(), position, Looped, true, true);
    }
    if (!sound)
        return;
    // Volume and distances go in before the pause is lifted below, so the sound is not heard with
    // other values first.
    sound->setVolume(Volume);
    if (!PlayAs2D) {
        // Values of 0 or less mean "not set" and leave the distance the engine gave the sound;
        // MaxDistance starts out at -1 for this reason.
        if (Radius3D > 0.0f)
            sound->setMinDistance(Radius3D);
        if (MaxDistance > 0.0f)
            sound->setMaxDistance(MaxDistance);
    }
    sound->setIsPaused(false);
    // Gives up the reference held on the sound; the pointer must not be used after this line.
    sound->releaseReference();
}

void CQSActionPlaySound::writeAttributes(io::IAttributes* out, ISceneManager* manager) {
    if (!out)
        return;
    sonvale::ISoundEngine* engine = getSoundEngine();
    if (engine) {
        // The names are all collected before pointers into them are taken below, because a growing
        // vector may move its strings and leave such pointers dangling.
        std::vector<core::stringc> names;
        bool loaded = false;
        for (s32 i = 0; i < engine->getSoundSourceCount(); ++i)
            if (sonvale::ISoundSource* source = engine->getSoundSource(i)) {
                names.emplace_back(source->getName());
                loaded = loaded || names.back() == SoundFileName;
            }
        std::vector<const c8*> literals;
        for (const core::stringc& name : names)
            literals.push_back(name.charData());
        literals.push_back("");
        // A file the engine has not loaded is added by hand, so the current choice is still in the
        // list; a loaded one is not listed twice.
        if (!loaded && !SoundFileName.empty())
            literals.push_back(SoundFileName.charData());
        literals.push_back("<select>");
        literals.push_back(nullptr);
        out->addEnum("SoundFileName", SoundFileName.charData(), literals.data());
    } else {
        out->addString("SoundFileName", SoundFileName.charData());
    }
    // Volume is shown as a whole percentage with the fraction cut off: 0.5 gives 50 and 0.755
    // gives 75.
    out->addInt("Volume", truncateToS32(static_cast<f64>(Volume) * 100.0));
    out->addBool("Looped", Looped);
    out->addBool("PlayAs2D", PlayAs2D);
    if (!PlayAs2D) {
        out->addFloat("3DRadius", Radius3D);
        out->addVector3d("3DPosition", Position3D);
        out->addBool("Relative to Scene Node", RelativeToCurrentNode);
        SQSNodeSelection relative{RelativeNodeId, false};
        relative.writeAttribute(out, "Relative to which SceneNode", manager);
    }
}

void CQSActionPlaySound::readAttributes(io::IAttributes* in, ISceneManager* manager) {
    if (!in)
        return;
    if (in->existsAttribute("SoundFileName")) {
        const core::stringc name = in->getAsString("SoundFileName");
        // "<select>" is a list entry, not a file, so it keeps the present name; the empty entry
        // does clear it.
        if (name != "<select>")
            SoundFileName = name;
    }
    if (in->existsAttribute("Volume")) {
        f32 volume = static_cast<f32>(in->getAsInt("Volume")) / 100.0f;
        // Keeps the volume between 0 and 1: 150 becomes 1.5 and is held at 1, and -20 ends up as
        // 0.
        Volume = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
    }
    if (in->existsAttribute("Looped"))
        Looped = in->getAsBool("Looped");
    if (in->existsAttribute("PlayAs2D"))
        PlayAs2D = in->getAsBool("PlayAs2D");
    if (in->existsAttribute("3DRadius"))
        Radius3D = in->getAsFloat("3DRadius");
    if (in->existsAttribute("3DPosition"))
        Position3D = in->getAsVector3d("3DPosition");
    if (in->existsAttribute("Relative to Scene Node"))
        RelativeToCurrentNode = in->getAsBool("Relative to Scene Node");
    // The helper starts with the present id and only its id is taken back, since the current-node
    // choice has its own attribute above.
    SQSNodeSelection relative{RelativeNodeId, false};
    relative.readAttribute(in, "Relative to which SceneNode", manager);
    RelativeNodeId = relative.NodeId;
}

void CQSActionPlaySound::writeToDocument(COrvelSerializer* writer) {
    writer->writeInt(0);
    // Both branches write exactly one string, so the reader needs no flag to tell a kept name from
    // a relative one.
    if (writer->getKeepNames() || SoundFileName.empty()) {
        writer->writeString(SoundFileName);
    } else {
        io::IWriteFile* file = writer->getWriteFile();
        const core::stringc relative =
            COrvelTextureReference::makeRelativeName(SoundFileName, file ? file->getFileName() : "");
        writer->addFileToEmbed(relative.charData(), SoundFileName.charData(), EOEK_SOUND);
        writer->writeString(relative);
    }
    writer->writeFloat(Radius3D);
    writer->writeFloat(MaxDistance);
    writer->writeFloat(Volume);
    writer->writeBool(PlayAs2D);
    writer->writeInt(RelativeNodeId);
    writer->writeBool(RelativeToCurrentNode);
    writer->writeVector3(Position3D);
}

void CQSActionPlaySound::readFromDocument(COrvelDeserializer* reader) {
    reader->readInt();
    SoundFileName = COrvelTextureReference::readResolvedName(reader);
    Radius3D = reader->readFloat();
    MaxDistance = reader->readFloat();
    Volume = reader->readFloat();
    PlayAs2D = reader->readBool();
    RelativeNodeId = reader->readInt();
    RelativeToCurrentNode = reader->readBool();
    Position3D = reader->readVector3();
    // Set explicitly, so an action that is read into again does not keep an earlier loop setting.
    Looped = false;
}

} // namespace scene
} // namespace krx
