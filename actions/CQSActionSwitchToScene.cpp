// Action 10: scene switches.
#include "CQSActionSwitchToScene.h"

#include <vector>

#include "CKrxEditServices.h"
#include "COrvelDeserializer.h"
#include "COrvelDocument.h"
#include "COrvelScene.h"
#include "COrvelSerializer.h"
#include "IAttributes.h"
#include "IQSControlInterface.h"
#include "krxActionSupport.h"

namespace krx {
namespace scene {

// Keeps the wanted scene purely as a name and hands that name to the control interface when run,
// without checking here that such a scene exists. For editing, the name is offered as a choice
// among the scenes of the open document, or as plain text when there is no document.
IQSAction* CQSActionSwitchToScene::duplicate() {
    auto* copy = new CQSActionSwitchToScene();
    copy->SceneName = SceneName;
    return copy;
}

void CQSActionSwitchToScene::run(ISceneNode* node, ISceneManager* manager) {
    if (!node || !manager)
        return;
    if (IQSControlInterface* control = getActionControlInterface())
        control->switchToScene(SceneName.charData());
}

void CQSActionSwitchToScene::writeAttributes(io::IAttributes* out, ISceneManager* manager) {
    (void)manager;
    if (!out)
        return;
    krxedit::KrxEditServices* services = krxedit::getServices();
    COrvelDocument* document = services ? services->getDocument() : nullptr;
    if (!document) {
        // Both forms use the attribute name "Scene", so readAttributes can take either back as a
        // string.
        out->addString("Scene", SceneName.charData());
        return;
    }
    std::vector<const c8*> literals;
    for (s32 i = 0; i < document->getSceneCount(); ++i)
        if (COrvelScene* scene = document->getScene(i))
            literals.push_back(scene->getName().charData());
    // The null ends the list, since addEnum is given no count.
    literals.push_back(nullptr);
    out->addEnum("Scene", SceneName.charData(), literals.data());
}

void CQSActionSwitchToScene::readAttributes(io::IAttributes* in, ISceneManager* manager) {
    (void)manager;
    if (in && in->existsAttribute("Scene"))
        SceneName = in->getAsString("Scene");
}

void CQSActionSwitchToScene::writeToDocument(COrvelSerializer* writer) {
    writer->writeString(SceneName);
    writer->writeInt(0);
}

void CQSActionSwitchToScene::readFromDocument(COrvelDeserializer* reader) {
    reader->readString(SceneName);
    // Consumes the trailing 0 that writeToDocument adds; without this read, whatever follows would
    // be read from the wrong place.
    reader->readInt();
}

} // namespace scene
} // namespace krx
