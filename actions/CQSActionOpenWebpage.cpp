// Action 8: web addresses.
#include "CQSActionOpenWebpage.h"

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "IAttributes.h"

namespace krx {
namespace scene {

// Carries a web address and a window name between the editor's attributes and the document without
// acting on them. Both strings are copied by duplicate and pass unchanged through the read and
// write methods.
IQSAction* CQSActionOpenWebpage::duplicate() {
    auto* copy = new CQSActionOpenWebpage();
    copy->Url = Url;
    copy->Target = Target;
    return copy;
}

// The address and target window are kept for the editor; this player opens nothing.
void CQSActionOpenWebpage::run(ISceneNode* node, ISceneManager* manager) {
    (void)node;
    (void)manager;
}

void CQSActionOpenWebpage::writeAttributes(io::IAttributes* out, ISceneManager* manager) {
    (void)manager;
    if (!out)
        return;
    out->addString("URL", Url.charData());
    out->addString("Target", Target.charData());
}

void CQSActionOpenWebpage::readAttributes(io::IAttributes* in, ISceneManager* manager) {
    (void)manager;
    if (!in)
        return;
    // Each string is replaced only if its key is present, so an incomplete attribute set keeps the
    // other value.
    if (in->existsAttribute("URL"))
        Url = in->getAsString("URL");
    if (in->existsAttribute("Target"))
        Target = in->getAsString("Target");
}

void CQSActionOpenWebpage::writeToDocument(COrvelSerializer* writer) {
    // The leading integer holds no setting; readFromDocument skips it before reading the two
    // strings, which must stay in this order.
    writer->writeInt(0);
    writer->writeString(Url);
    writer->writeString(Target);
}

void CQSActionOpenWebpage::readFromDocument(COrvelDeserializer* reader) {
    reader->readInt();
    reader->readString(Url);
    reader->readString(Target);
}

} // namespace scene
} // namespace krx
