// Action 4: texture changes.
#include "CQSActionChangeSceneNodeTexture.h"

#include "CKrxEditServices.h"
#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "COrvelTextureReference.h"
#include "IAttributes.h"
#include "ISceneNode.h"
#include "ITexture.h"
#include "IVideoDriver.h"
#include "KrellixDevice.h"
#include "SMaterial.h"

namespace krx {
namespace scene {

namespace {

// The driver textures are loaded with: the reader's device, else the running player's.
video::IVideoDriver* driverFor(COrvelDeserializer* reader) {
    // The reader's own device wins; the shared services are asked only when it has none. The
    // result is null if neither source supplies a device.
    KrellixDevice* device = reader->getDevice();
    if (!device)
        if (krxedit::KrxEditServices* services = krxedit::getServices())
            device = services->getDevice();
    return device ? device->getVideoDriver() : nullptr;
}

} // namespace

CQSActionChangeSceneNodeTexture::CQSActionChangeSceneNodeTexture() = default;
CQSActionChangeSceneNodeTexture::~CQSActionChangeSceneNodeTexture() = default;

// Clearing the name drops one kept from a failed load, so writeToDocument cannot write it back
// once the texture has been set or removed here.
void CQSActionChangeSceneNodeTexture::setTexture(video::ITexture* texture) {
    Texture.resetGrab(texture);
    UnresolvedName = "";
}

IQSAction* CQSActionChangeSceneNodeTexture::duplicate() {
    auto* copy = new CQSActionChangeSceneNodeTexture();
    copy->KeptValue = KeptValue;
    copy->Target = Target;
    // The copy refers to the same texture object, and it also takes the unresolved name so that it
    // writes the same reference as the original.
    copy->Texture = Texture;
    copy->UnresolvedName = UnresolvedName;
    return copy;
}

void CQSActionChangeSceneNodeTexture::run(ISceneNode* node, ISceneManager* manager) {
    if (!node || !manager)
        return;
    ISceneNode* target = Target.resolve(node, manager);
    if (!target)
        return;
    // Texture may be null, for instance after a failed load; null is then passed on for layer 0 of
    // every material.
    for (u32 i = 0; i < target->getMaterialCount(); ++i)
        target->getMaterial(i).setTexture(0, Texture.get());
}

void CQSActionChangeSceneNodeTexture::writeAttributes(io::IAttributes* out, ISceneManager* manager) {
    if (!out)
        return;
    Target.writeAttribute(out, "Change which SceneNode", manager);
    out->addTexture("Texture", Texture.get());
}

void CQSActionChangeSceneNodeTexture::readAttributes(io::IAttributes* in, ISceneManager* manager) {
    if (!in)
        return;
    Target.readAttribute(in, "Change which SceneNode", manager);
    // Going through setTexture also discards an unresolved name from an earlier document read.
    if (in->existsAttribute("Texture"))
        setTexture(in->getAsTexture("Texture"));
}

void CQSActionChangeSceneNodeTexture::writeToDocument(COrvelSerializer* writer) {
    writer->writeInt(KeptValue);
    writer->writeInt(Target.NodeId);
    writer->writeBool(Target.UseCurrentNode);
    // Either form fills the same slot between the selection and the closing integer.
    if (Texture)
        COrvelTextureReference::write(writer, Texture.get());
    else
        writer->writeString(UnresolvedName);
    writer->writeInt(0);
}

void CQSActionChangeSceneNodeTexture::readFromDocument(COrvelDeserializer* reader) {
    KeptValue = reader->readInt();
    Target.NodeId = reader->readInt();
    Target.UseCurrentNode = reader->readBool();
    // The reference is read twice from the same position: first as a plain string to learn its
    // name, then, after seeking back, by readTexture, which leaves the reader behind it.
    const long start = reader->getPos();
    core::stringc name;
    reader->readString(name);
    reader->seek(start);
    Texture.resetAdopt(nullptr);
    video::ITexture* texture = COrvelTextureReference::readTexture(reader, driverFor(reader));
    Texture.resetGrab(texture);
    // The name is kept only when loading gave no texture; otherwise the texture itself is the
    // source for writing.
    UnresolvedName = texture ? core::stringc() : name;
    reader->readInt();
}

} // namespace scene
} // namespace krx
