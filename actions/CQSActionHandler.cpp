// The action list: creation by type id, document chunks, running in order, attribute form.
#include "CQSActionHandler.h"

#include "CAttributes.h"
#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "CQSActionChangeSceneNodePosition.h"
#include "CQSActionChangeSceneNodeRotation.h"
#include "CQSActionChangeSceneNodeScale.h"
#include "CQSActionChangeSceneNodeTexture.h"
#include "CQSActionExecuteJavaScript.h"
#include "CQSActionMakeSceneNodeInvisible.h"
#include "CQSActionOpenWebpage.h"
#include "CQSActionPlaySound.h"
#include "CQSActionQuitApplication.h"
#include "CQSActionSetActiveCamera.h"
#include "CQSActionSetCameraTarget.h"
#include "CQSActionSetOverlayText.h"
#include "CQSActionSetSceneNodeAnimation.h"
#include "CQSActionShoot.h"
#include "CQSActionStopSound.h"
#include "CQSActionSwitchToScene.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "ISoundEngine.h"
#include "KrellixDevice.h"

namespace krx {
namespace scene {

// Keeps an ordered list of reference-counted actions and is the one place that turns a type id
// into an action object. Reading a document creates each action by its id and lets it read its own
// payload; writing stores the id before the payload so that this works. Running goes through a
// temporary copy of the list, because actions may change it. Each list entry owns one reference,
// which the add, remove, read and destroy paths must keep balanced. The type ids also index the
// class names used to label actions in attribute sets.
const c8* getActionClassName(s32 type) {
    // The position in the table is the type id, so entry 7 is the script action. A new action type
    // needs its name at the matching place here as well as a case in createAction.
    static const c8* const NAMES[EQSAT_COUNT] = {
        "CQSActionMakeSceneNodeInvisible", "CQSActionChangeSceneNodePosition", "CQSActionChangeSceneNodeRotation",
        "CQSActionChangeSceneNodeScale",   "CQSActionChangeSceneNodeTexture",  "CQSActionPlaySound",
        "CQSActionStopSound",              "CQSActionExecuteJavaScript",       "CQSActionOpenWebpage",
        "CQSActionSetSceneNodeAnimation",  "CQSActionSwitchToScene",           "CQSActionSetActiveCamera",
        "CQSActionSetCameraTarget",        "CQSActionShoot",                   "CQSActionQuitApplication",
        "CQSActionSetOverlayText"};
    return type >= 0 && type < EQSAT_COUNT ? NAMES[type] : nullptr;
}

namespace {

// What an action list shows of one action in an attribute set: its type and its settings.
class CQSActionDescription : public io::IAttributeExchangingObject {
public:
    // The description holds its own reference to the action and can outlive the action's place in
    // the list. The manager is only borrowed and must still exist when writeAttributes runs.
    CQSActionDescription(IQSAction* action, ISceneManager* manager)
        : Action(RefPtr<IQSAction>::grab(action)), Manager(manager) {}

    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override {
        (void)options;
        if (!out)
            return;
        out->addInt("Type", Action->getType());
        Action->writeAttributes(out, Manager);
    }

private:
    RefPtr<IQSAction> Action;
    ISceneManager* Manager;
};

} // namespace

CQSActionHandler::CQSActionHandler(sonvale::ISoundEngine* soundEngine, KrellixDevice* device)
    : SoundEngine(RefPtr<sonvale::ISoundEngine>::grab(soundEngine)), Device(device) {}

CQSActionHandler::~CQSActionHandler() {
    // Gives back the one reference held for each entry; an action someone else still references
    // lives on.
    for (IQSAction* action : Actions)
        action->releaseReference();
}

IQSActionHandler* CQSActionHandler::duplicate() {
    // The copy shares the sound engine but starts without a device or display manager. If it later
    // reads a document, it takes the device from the reader.
    auto* copy = new CQSActionHandler(SoundEngine.get(), nullptr);
    for (IQSAction* action : Actions) {
        if (IQSAction* clone = action->duplicate()) {
            copy->addAction(clone);
            // The clone arrives with one reference and addAction takes a second, so releasing the
            // first leaves the copied list as sole owner.
            clone->releaseReference();
        }
    }
    return copy;
}

void CQSActionHandler::runActions(ISceneNode* node, ISceneManager* manager) {
    // An action may switch scenes, quit or change this list's owner; the list, the node, the
    // manager and the actions stay alive until every action has run.
    RefPtr<CQSActionHandler> self = RefPtr<CQSActionHandler>::grab(this);
    RefPtr<ISceneNode> keepNode = RefPtr<ISceneNode>::grab(node);
    RefPtr<ISceneManager> keepManager = RefPtr<ISceneManager>::grab(manager);
    // Iterating over this snapshot keeps the loop valid when an action edits the list. An action
    // removed during the run still runs, and one added during it waits for the next run.
    std::vector<RefPtr<IQSAction>> actions;
    actions.reserve(Actions.size());
    for (IQSAction* action : Actions)
        actions.push_back(RefPtr<IQSAction>::grab(action));
    for (const RefPtr<IQSAction>& action : actions)
        action->run(node, manager);
}

// Returns a borrowed pointer, or null for an index outside the list.
IQSAction* CQSActionHandler::getAction(s32 index) const {
    return index >= 0 && index < getActionCount() ? Actions[static_cast<size_t>(index)] : nullptr;
}

void CQSActionHandler::addAction(IQSAction* action) {
    if (!action)
        return;
    // The list takes its own reference and the caller keeps its own. Adding the same action twice
    // makes two entries with two references.
    action->addReference();
    Actions.push_back(action);
}

// Removes just the first matching entry and does nothing if there is none.
void CQSActionHandler::removeAction(IQSAction* action) {
    for (size_t i = 0; i < Actions.size(); ++i) {
        if (Actions[i] == action) {
            Actions.erase(Actions.begin() + static_cast<long>(i));
            // Released after the erase, since this may destroy the action and the list must not
            // hold a dangling pointer.
            action->releaseReference();
            return;
        }
    }
}

void CQSActionHandler::removeActionAt(s32 index) {
    if (index < 0 || index >= getActionCount())
        return;
    // Fetched before the erase, which shifts later entries into this index.
    IQSAction* action = Actions[static_cast<size_t>(index)];
    Actions.erase(Actions.begin() + index);
    action->releaseReference();
}

// With several actions of the type, the first in list order wins. The pointer is borrowed.
IQSAction* CQSActionHandler::findActionByType(s32 type) const {
    for (IQSAction* action : Actions)
        if (action->getType() == type)
            return action;
    return nullptr;
}

// The caller owns the returned action's reference and must release it or hand it on. The action is
// not added to the list.
IQSAction* CQSActionHandler::createAction(s32 type) {
    switch (type) {
    case EQSAT_MAKE_SCENE_NODE_INVISIBLE: return new CQSActionMakeSceneNodeInvisible();
    case EQSAT_CHANGE_SCENE_NODE_POSITION: return new CQSActionChangeSceneNodePosition();
    case EQSAT_CHANGE_SCENE_NODE_ROTATION: return new CQSActionChangeSceneNodeRotation();
    case EQSAT_CHANGE_SCENE_NODE_SCALE: return new CQSActionChangeSceneNodeScale();
    case EQSAT_CHANGE_SCENE_NODE_TEXTURE: return new CQSActionChangeSceneNodeTexture();
    case EQSAT_PLAY_SOUND: return new CQSActionPlaySound(SoundEngine.get());
    case EQSAT_STOP_SOUND: return new CQSActionStopSound(SoundEngine.get());
    case EQSAT_EXECUTE_JAVASCRIPT: return new CQSActionExecuteJavaScript();
    case EQSAT_OPEN_WEBPAGE: return new CQSActionOpenWebpage();
    case EQSAT_SET_SCENE_NODE_ANIMATION: return new CQSActionSetSceneNodeAnimation();
    case EQSAT_SWITCH_TO_SCENE: return new CQSActionSwitchToScene();
    case EQSAT_SET_ACTIVE_CAMERA: return new CQSActionSetActiveCamera();
    case EQSAT_SET_CAMERA_TARGET: return new CQSActionSetCameraTarget();
    case EQSAT_SHOOT: return new CQSActionShoot();
    case EQSAT_QUIT_APPLICATION: return new CQSActionQuitApplication(Device);
    case EQSAT_SET_OVERLAY_TEXT: return new CQSActionSetOverlayText();
    default: return nullptr;
    }
}

void CQSActionHandler::writeToDocument(COrvelSerializer* writer) {
    if (!writer)
        return;
    writer->beginChunk(EOC_ACTION_LIST);
    for (IQSAction* action : Actions) {
        writer->beginChunk(EOC_ACTION);
        // The id goes first because readFromDocument needs it to choose the class before any
        // payload can be read.
        writer->writeInt(action->getType());
        action->writeToDocument(writer);
        writer->endChunk(EOC_ACTION);
    }
    writer->endChunk(EOC_ACTION_LIST);
}

void CQSActionHandler::readFromDocument(COrvelDeserializer* reader) {
    if (!reader)
        return;
    if (reader->readChunkHeader() != EOC_ACTION_LIST) {
        reader->skipChunk();
        return;
    }
    // Engine and device must be filled in before the loop, because createAction hands them to the
    // actions it builds. Values given to the constructor take precedence over the reader's.
    if (!SoundEngine)
        SoundEngine.resetGrab(reader->getSoundEngine());
    if (!Device)
        Device = reader->getDevice();
    const long listEnd = reader->getChunkEnd();
    // Another round starts only if a whole chunk header still fits before the end of the list.
    while (!reader->isAtEnd() && reader->getPos() + static_cast<long>(ORVEL_CHUNK_HEADER_SIZE) <= listEnd) {
        const long before = reader->getPos();
        const u16 id = reader->readChunkHeader();
        const long chunkEnd = reader->getChunkEnd();
        // The type id takes four bytes, so a chunk without that much data left is skipped like a
        // foreign one.
        if (id == EOC_ACTION && reader->getBytesLeft() >= 4) {
            const s32 type = reader->readInt();
            if (IQSAction* action = createAction(type)) {
                // There is no seek to chunkEnd after this call: the next header is read from where
                // the action stopped, so an action must read exactly the fields it writes.
                action->readFromDocument(reader);
                // The reference from createAction passes to the list, so addAction, which would
                // take another, is not used.
                Actions.push_back(action);
            } else {
                reader->seek(chunkEnd);
            }
        } else {
            reader->seek(chunkEnd);
        }
        // A payload read past its chunk, or a header that did not advance, ends the list.
        if (reader->getPos() <= before || reader->getPos() > listEnd)
            break;
    }
    // However the loop ended, the reader is left at the end of the list, ready for whatever
    // follows it.
    reader->seek(listEnd);
}

void CQSActionHandler::writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const {
    (void)options;
    if (!out)
        return;
    for (IQSAction* action : Actions) {
        // adoptRef takes over the reference from new, so this local pointer gives it up at the end
        // of each round.
        RefPtr<CQSActionDescription> description = adoptRef(new CQSActionDescription(action, DisplayManager));
        const c8* name = getActionClassName(action->getType());
        // Two actions of one type produce two attributes with the same name; list order tells them
        // apart.
        out->addUserPointerRefCounted(name ? name : "Action", description.get());
    }
}

} // namespace scene
} // namespace krx
