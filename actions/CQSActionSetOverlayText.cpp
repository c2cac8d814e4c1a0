// Action 15: overlay texts.
#include "CQSActionSetOverlayText.h"

#include "COrvel2DOverlaySceneNode.h"
#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "ESceneNodeTypes.h"
#include "ISceneNode.h"

namespace krx {
namespace scene {

// Puts a stored text on an overlay node that is looked up afresh at each run, so the node may
// appear or go away between runs. The target is either the current node or a fixed id, and both
// values are kept in the document together with the text.
IQSAction* CQSActionSetOverlayText::duplicate() {
    auto* copy = new CQSActionSetOverlayText();
    copy->Target = Target;
    copy->Text = Text;
    return copy;
}

void CQSActionSetOverlayText::run(ISceneNode* node, ISceneManager* manager) {
    if (!node || !manager)
        return;
    ISceneNode* target = Target.resolve(node, manager);
    // The type is checked before the cast, and a target of another kind is left unchanged.
    if (!target || target->getType() != ESNT_ORVEL_2D_OVERLAY)
        return;
    if (auto* overlay = dynamic_cast<COrvel2DOverlaySceneNode*>(target))
        overlay->setText(Text.charData());
}

void CQSActionSetOverlayText::writeAttributes(io::IAttributes* out, ISceneManager* manager) {
    if (!out)
        return;
    Target.writeAttribute(out, "Change which Overlay", manager);
    out->addString("Text", Text.charData());
}

void CQSActionSetOverlayText::readAttributes(io::IAttributes* in, ISceneManager* manager) {
    if (!in)
        return;
    Target.readAttribute(in, "Change which Overlay", manager);
    // An absent attribute keeps the present text, while an empty one clears it.
    if (in->existsAttribute("Text"))
        Text = in->getAsString("Text");
}

void CQSActionSetOverlayText::writeToDocument(COrvelSerializer* writer) {
    writer->writeInt(0);
    writer->writeInt(Target.NodeId);
    writer->writeBool(Target.UseCurrentNode);
    writer->writeString(Text);
}

void CQSActionSetOverlayText::readFromDocument(COrvelDeserializer* reader) {
    // The leading number is read and dropped to reach the node id; the order must match the
    // writer.
    reader->readInt();
    Target.NodeId = reader->readInt();
    Target.UseCurrentNode = reader->readBool();
    reader->readString(Text);
}

} // namespace scene
} // namespace krx
