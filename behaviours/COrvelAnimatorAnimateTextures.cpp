// Animate textures behaviour: frame choice on the virtual clock, the material update, payload
// and attributes.
#include "COrvelAnimatorAnimateTextures.h"

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "COrvelTextureReference.h"
#include "COrvelTypeTable.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "SMaterial.h"
#include "krxBehaviourSupport.h"

namespace krx {
namespace scene {

// Shows a sequence of textures on a node by setting texture layer 0 of one or all of its
// materials. animateNode asks getFrameIndex which entry is due; that is worked out from the time
// and the manager's first frame time alone, so no playback position is stored and calls may skip
// frames. Attributes and payload both rebuild the texture list, and the order of the list is the
// order of the frames. Loop travels in the payload and in copies but is not among the attributes.
const c8* const OrvelChangeWhichMaterialNames[] = {"Change all materials of node", "Change material with index",
                                                    nullptr};

namespace {
// Smallest size of one texture reference in a payload (its string length).
constexpr u64 textureReferenceMinSize = 4;
} // namespace

COrvelAnimatorAnimateTextures::COrvelAnimatorAnimateTextures(ISceneManager* manager) : Manager(manager) {}

void COrvelAnimatorAnimateTextures::addTexture(video::ITexture* texture) {
    Textures.push_back(RefPtr<video::ITexture>::grab(texture));
}

// With 3 textures, 100 ms per frame and a first frame time of 1000, time 1250 gives 250 / 100 = 2.
// At 1350 the quotient is 3, which wraps to frame 0 when looping; without Loop the end is 1300, so
// the last frame, 2, stays.
u32 COrvelAnimatorAnimateTextures::getFrameIndex(u32 timeMs) const {
    const u32 count = static_cast<u32>(Textures.size());
    if (count == 0)
        return 0;
    const u32 first = Manager ? Manager->getFirstFrameTime() : 0;
    // Computed in 64 bits because the sum or product can exceed 32 bits, and a wrapped end would
    // stop the sequence too early.
    const u64 end = static_cast<u64>(first) + static_cast<u64>(count) * static_cast<u64>(static_cast<u32>(TimePerFrame));
    if (!Loop && static_cast<u64>(timeMs) >= end)
        return count - 1;
    // Keeps the division below from dividing by zero and holds the first frame. With a time of 0
    // and no Loop, the test above has already chosen the last frame from the first frame time on.
    if (TimePerFrame <= 0)
        return 0;
    return ((timeMs - first) / static_cast<u32>(TimePerFrame)) % count;
}

void COrvelAnimatorAnimateTextures::animateNode(ISceneNode* node, u32 timeMs) {
    if (!node || Textures.empty())
        return;
    // The index is below the list size because an empty list has returned already.
    video::ITexture* texture = Textures[getFrameIndex(timeMs)].get();
    if (ChangeWhichMaterial == 1) {
        // The sign is tested first, since a negative index cast to unsigned would become a huge
        // number. An index the node does not have changes nothing.
        if (MaterialIndex >= 0 && static_cast<u32>(MaterialIndex) < node->getMaterialCount())
            node->getMaterial(static_cast<u32>(MaterialIndex)).setTexture(0, texture);
        return;
    }
    for (u32 i = 0; i < node->getMaterialCount(); ++i)
        node->getMaterial(i).setTexture(0, texture);
}

ISceneNodeAnimator* COrvelAnimatorAnimateTextures::duplicate(ISceneNode*, ISceneManager* newManager) {
    // Without a new manager the copy stays with this one's, which it needs for the first frame
    // time and for the driver when reading textures.
    auto* copy = new COrvelAnimatorAnimateTextures(newManager ? newManager : Manager);
    copy->Textures = Textures;
    copy->Loop = Loop;
    copy->TimePerFrame = TimePerFrame;
    copy->ChangeWhichMaterial = ChangeWhichMaterial;
    copy->MaterialIndex = MaterialIndex;
    return copy;
}

// ---- attributes ----------------------------------------------------------------------------------

void COrvelAnimatorAnimateTextures::writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions*) const {
    if (!out)
        return;
    out->addInt("TimePerFrame", TimePerFrame);
    // The table has just two names, so any value other than 0 is shown as the second.
    const s32 shown = ChangeWhichMaterial == 0 ? 0 : 1;
    out->addEnum("Change which material", shown, OrvelChangeWhichMaterialNames);
    if (ChangeWhichMaterial == 1)
        out->addInt("Material Index to change", MaterialIndex);
    for (const RefPtr<video::ITexture>& texture : Textures)
        out->addTexture("Texture", texture.get());
    // An empty slot after the last texture. Reading skips null textures, so it does not come back
    // as an extra frame.
    out->addTexture("Texture", nullptr);
}

void COrvelAnimatorAnimateTextures::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions*) {
    if (!in)
        return;
    readAttribute(in, "TimePerFrame", TimePerFrame);
    readEnumAttribute(in, "Change which material", OrvelChangeWhichMaterialNames, ChangeWhichMaterial);
    readAttribute(in, "Material Index to change", MaterialIndex);
    const s32 first = in->findAttribute("Texture");
    // Attributes without any texture entry leave the present list alone; a single empty entry is
    // enough to replace it with an empty list.
    if (first < 0)
        return;
    Textures.clear();
    for (s32 i = first; i < in->getAttributeCount(); ++i) {
        // From the first "Texture" on, entries are chosen by attribute type and not by name, and
        // other kinds in between are passed over.
        if (in->getAttributeType(i) != io::EAT_TEXTURE)
            continue;
        if (video::ITexture* texture = in->getAsTexture(i))
            addTexture(texture);
    }
}

// ---- payload -------------------------------------------------------------------------------------

void COrvelAnimatorAnimateTextures::writeToDocument(COrvelSerializer* writer) {
    if (!writer)
        return;
    writer->writeInt(ChangeWhichMaterial);
    writer->writeInt(TimePerFrame);
    writer->writeInt(MaterialIndex);
    writer->writeBool(Loop);
    writer->writeInt(static_cast<s32>(Textures.size()));
    for (const RefPtr<video::ITexture>& texture : Textures)
        COrvelTextureReference::write(writer, texture.get());
}

void COrvelAnimatorAnimateTextures::readFromDocument(COrvelDeserializer* reader) {
    if (!reader)
        return;
    ChangeWhichMaterial = reader->readInt();
    TimePerFrame = reader->readInt();
    MaterialIndex = reader->readInt();
    Loop = reader->readBool();
    const s32 count = reader->readInt();
    Textures.clear();
    // Checked before reserve, so that a damaged count cannot ask for a huge allocation. At 4 bytes
    // each, a count of 1000 needs at least 4000 bytes in the chunk. On failure the list stays
    // empty, while the settings read above are kept.
    if (count <= 0 || !reader->fitsInChunk(static_cast<u64>(count), textureReferenceMinSize))
        return;
    video::IVideoDriver* driver = Manager ? Manager->getVideoDriver() : nullptr;
    Textures.reserve(static_cast<size_t>(count));
    for (s32 i = 0; i < count; ++i) {
        video::ITexture* texture = COrvelTextureReference::readTexture(reader, driver);
        // Whatever the reference yields is added, even null, so the number of frames and their
        // timing stay as stored.
        Textures.push_back(RefPtr<video::ITexture>::grab(texture));
    }
}

SOrvelBehaviourType COrvelAnimatorAnimateTextures::getBehaviourType() {
    SOrvelBehaviourType type;
    type.Type = EOBT_ANIMATE_TEXTURES;
    type.ClassName = "COrvelAnimatorAnimateTextures";
    // Creates the behaviour with its default settings and no textures; readFromDocument or
    // readAttributes fills them in afterwards.
    type.Create = [](ISceneManager* manager, gui::ICursorControl*) -> ISceneNodeAnimator* {
        return new COrvelAnimatorAnimateTextures(manager);
    };
    return type;
}

} // namespace scene
} // namespace krx
