// Action 8: web addresses.
#include "CQSActionOpenWebpage.h"

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "IAttributes.h"
#include "krxOpenWebAddress.h"

namespace krx {
namespace scene {

IQSAction* CQSActionOpenWebpage::duplicate() {
    auto* copy = new CQSActionOpenWebpage();
    copy->Url = Url;
    copy->Target = Target;
    return copy;
}

void CQSActionOpenWebpage::run(ISceneNode* node, ISceneManager* manager) {
    if (!node || !manager)
        return;
    // Addresses other than http: and https: are logged and ignored there.
    os::openWebAddress(Url.charData());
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
    if (in->existsAttribute("URL"))
        Url = in->getAsString("URL");
    if (in->existsAttribute("Target"))
        Target = in->getAsString("Target");
}

void CQSActionOpenWebpage::writeToDocument(COrvelSerializer* writer) {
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
