// Action 7: script text.
#include "CQSActionExecuteJavaScript.h"

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "IAttributes.h"

namespace krx {
namespace scene {

IQSAction* CQSActionExecuteJavaScript::duplicate() {
    auto* copy = new CQSActionExecuteJavaScript();
    copy->Script = Script;
    return copy;
}

// The text is meant for a browser; this player keeps it for the editor and runs nothing.
void CQSActionExecuteJavaScript::run(ISceneNode* node, ISceneManager* manager) {
    (void)node;
    (void)manager;
}

void CQSActionExecuteJavaScript::writeAttributes(io::IAttributes* out, ISceneManager* manager) {
    (void)manager;
    if (out)
        out->addString("JavaScript", Script.charData());
}

void CQSActionExecuteJavaScript::readAttributes(io::IAttributes* in, ISceneManager* manager) {
    (void)manager;
    if (in && in->existsAttribute("JavaScript"))
        Script = in->getAsString("JavaScript");
}

void CQSActionExecuteJavaScript::writeToDocument(COrvelSerializer* writer) {
    writer->writeInt(0);
    writer->writeString(Script);
}

void CQSActionExecuteJavaScript::readFromDocument(COrvelDeserializer* reader) {
    reader->readInt();
    Script = "";
    reader->readString(Script);
}

} // namespace scene
} // namespace krx
