// CPlayer main loop, input routing and scene switching: frames drawn in the start scene's
// background colour, Escape closes, input goes to the scripts and the current scene, the first
// visit of a scene builds its collision world and chooses its camera.
#include "CPlayer.h"

#include "sonvale.h"

#include <chrono>
#include <cstdio>

#include "CAttributes.h"
#include "COrvelCameraSceneNode.h"
#include "COrvelDocument.h"
#include "COrvelAnimatorGameAI.h"
#include "COrvelAnimatorOnClick.h"
#include "COrvelMeshSceneNode.h"
#include "COrvelScene.h"
#include "CSquirrelScriptEngine.h"
#include "ICameraSceneNode.h"
#include "ISceneNodeAnimatorCollisionResponse.h"
#include "ICursorControl.h"
#include "IGUIEnvironment.h"
#include "IMetaTriangleSelector.h"
#include "IMeshManipulator.h"
#include "ISceneManager.h"
#include "ISceneNodeAnimator.h"
#include "ITimer.h"
#include "IVideoDriver.h"
#include "KrellixDevice.h"
#include "SEvent.h"

namespace qs {

using namespace krx;

namespace {

// Behaviour type codes of the document's camera controllers.
constexpr s32 BEHAVIOUR_CAMERA_FPS = 104;
constexpr s32 BEHAVIOUR_CAMERA_MODEL_VIEWER = 105;

// Meshes with fewer polygons get a plain selector, larger ones an octree.
constexpr s32 OCTREE_POLYGON_THRESHOLD = 65;
// A mesh of 64 polygons still gets the plain selector and one of 65 the octree, which receives
// this value as its last argument.
constexpr s32 OCTREE_POLYS_PER_NODE = 32;

// Depth-first search that counts node itself as a hit. wanted is compared by address and never
// dereferenced, so callers may ask about a pointer whose node might be gone. node is dereferenced
// and must not be null.
bool isBelow(scene::ISceneNode* node, scene::ISceneNode* wanted) {
    if (node == wanted)
        return true;
    for (scene::ISceneNode* child : node->getChildren())
        if (isBelow(child, wanted))
            return true;
    return false;
}

// The behaviour's "LookOnlyWhenMouseDown" attribute (false when it has none).
bool looksOnlyWhenMouseDown(const scene::ISceneNodeAnimator* animator) {
    // The setting is read by letting the behaviour write its attributes into a temporary set, so
    // no concrete controller class is needed here. The RefPtr owns that set and drops it on
    // return.
    RefPtr<io::CAttributes> attributes = adoptRef(new io::CAttributes());
    animator->writeAttributes(attributes.get());
    return attributes->existsAttribute("LookOnlyWhenMouseDown") && attributes->getAsBool("LookOnlyWhenMouseDown");
}

// True when a camera with these behaviours needs the cursor hidden. The engine controller
// counts only when allowEngineController is set.
bool controllerHidesCursor(const scene::ISceneNode* camera, bool allowEngineController) {
    // updateCursorForCamera passes null when there is no current scene or no active camera; false
    // then leaves the cursor visible.
    if (!camera)
        return false;
    for (const scene::ISceneNodeAnimator* animator : camera->getAnimators()) {
        const s32 type = animator->getType();
        // updateCursorForCamera allows the engine controller because the active camera may be the
        // FPS camera that switchToScene added. For a start camera from the document switchToScene
        // passes false, so there the document's own behaviours decide.
        if (allowEngineController && type == scene::ESNAT_CAMERA_FPS)
            return true;
        // A controller that looks around only while a button is held leaves the cursor visible.
        if ((type == BEHAVIOUR_CAMERA_FPS || type == BEHAVIOUR_CAMERA_MODEL_VIEWER) && !looksOnlyWhenMouseDown(animator))
            return true;
    }
    return false;
}

// Hands the scene's world to the behaviours of node and its subtree that test against it: the
// click and mouse-move triggers for occlusion, the collision responses to collide with.
void giveWorldToBehaviours(scene::ISceneNode* node, scene::ITriangleSelector* world, u32 now) {
    for (scene::ISceneNodeAnimator* animator : node->getAnimators()) {
        // The type code selects the candidates and the dynamic_cast confirms the class, so a
        // behaviour with a matching code but another class is skipped. world is null when
        // buildWorldSelector could not create one, and it is passed on as it is.
        const s32 type = animator->getType();
        if (type == scene::EOBT_ON_CLICK || type == scene::EOBT_ON_MOUSE_MOVE)
            if (auto* trigger = dynamic_cast<scene::COrvelAnimatorOnClick*>(animator))
                trigger->setWorld(world);
        if (type == scene::EOBT_COLLISION_RESPONSE)
            if (auto* response = dynamic_cast<scene::ISceneNodeAnimatorCollisionResponse*>(animator))
                response->setWorld(world);
        if (type == scene::EOBT_GAME_AI)
            if (auto* actor = dynamic_cast<scene::COrvelAnimatorGameAI*>(animator))
                actor->setWorld(world, now);
    }
    for (scene::ISceneNode* child : node->getChildren())
        giveWorldToBehaviours(child, world, now);
}

} // namespace

// ---- main loop ------------------------------------------------------------------------------

void CPlayer::run() {
    if (!Device)
        return;
    // The device's run() decides whether the loop goes on; drawFrame() ends it by itself when the
    // frame limit is reached.
    while (Device->run()) {
        if (!drawFrame())
            break;
    }
}

// The order matters: the clock is set before the scene is drawn, the GUI is drawn after the scene
// and the script handler, the picture is captured before it is shown, and a camera change waits
// until the frame is finished. Device must exist; run() checks that.
bool CPlayer::drawFrame() {
    // An inactive window draws nothing and waits 100 ms instead of spinning. Such a turn neither
    // advances the virtual clock nor counts towards MaxFrames, and true keeps the loop alive.
    if (!Device->isWindowActive()) {
        Device->sleep(100, false);
        return true;
    }
    const auto start = std::chrono::steady_clock::now();

    if (TimeStepMs > 0 && Device->getTimer()) {
        // The time is set before it is advanced, so the first frame sees the starting value: from
        // 0 with a step of 20, the frames run at 0, 20 and 40 ms, however long they really take to
        // draw.
        Device->getTimer()->setTime(VirtualTime);
        VirtualTime += TimeStepMs;
    }

    // Opaque black stands in when there is no document, start scene or manager. The colour comes
    // from the start scene even while another scene is current.
    video::SColor background(0xFF000000);
    if (Document) {
        if (scene::COrvelScene* startScene = Document->getStartScene())
            if (scene::ISceneManager* manager = startScene->getSceneManager())
                background = manager->getBackgroundColor();
    }

    video::IVideoDriver* driver = Device->getVideoDriver();
    if (driver)
        driver->beginScene(true, true, background);
    if (CurrentSceneManager)
        CurrentSceneManager->drawScene();
    if (ScriptEngine && !FrameHandler.empty()) {
        // A copy: the handler may register another frame function while it runs.
        const core::stringc handler = FrameHandler;
        // The flag is true only during this call, so code reached from the script can tell through
        // isInFrameHandler() that a frame is in progress.
        InFrameHandler = true;
        ScriptEngine->callFunction(handler.charData());
        InFrameHandler = false;
    }
    if (gui::IGUIEnvironment* environment = Device->getGUIEnvironment())
        environment->drawAll();
    // With -screenshot each frame is read back before it is shown: once shown, the window
    // system need not keep it readable (a hidden or covered window, a swapped-out back buffer).
    if (CaptureLastFrame && driver)
        LastFrame = adoptRef(driver->captureScreen());
    if (driver)
        driver->endScene();

    // The 3D sound listener follows the active camera (its up vector goes in the unused
    // velocity argument).
    if (CurrentSceneManager && SoundEngine)
        if (scene::ICameraSceneNode* camera = CurrentSceneManager->getActiveCamera()) {
            const core::vector3df position = camera->getWorldPosition();
            SoundEngine->setListenerPosition(position, camera->getTarget() - position, camera->getUpVector(),
                                             core::vector3df(0, 1, 0));
        }

    applyPendingCamera();

    const auto end = std::chrono::steady_clock::now();
    // The duration covers drawing, the script handler, showing the picture and the camera change,
    // but not the device's run(). The length of this list is also the count of drawn frames, so
    // exactly one entry is added per frame.
    FrameTimes.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    // With MaxFrames 3 the third entry makes the size 3, which closes the device and ends the loop
    // after that frame. With 0 there is no limit.
    if (MaxFrames > 0 && FrameTimes.size() >= MaxFrames) {
        Device->closeDevice();
        return false;
    }
    return true;
}

void CPlayer::applyPendingCamera() {
    if (!PendingCamera || !CurrentSceneManager)
        return;
    // The request stays pending while its node is not in the current scene, and takes effect once
    // a scene that contains it becomes current. The search must come before the dynamic_cast,
    // which reads the object: finding the address in the tree shows that the node still exists.
    if (!isBelow(CurrentSceneManager->getRootSceneNode(), PendingCamera))
        return;
    if (auto* camera = dynamic_cast<scene::ICameraSceneNode*>(PendingCamera))
        CurrentSceneManager->setActiveCamera(camera);
    // The request is also dropped when the node turns out not to be a camera, so it is not tried
    // again on every frame.
    PendingCamera = nullptr;
}

// ---- input ----------------------------------------------------------------------------------

bool CPlayer::handleEvent(const SEvent& event) {
    // Log lines end here and reach neither the scripts nor the scene.
    if (event.EventType == EET_LOG_TEXT_EVENT) {
        const core::stringw text(event.LogEvent.Text ? event.LogEvent.Text : "");
        logToConsole(text.charData());
        return true;
    }

    // Tested before the script handlers, so while the flag is set Escape goes to neither the
    // scripts nor the scene.
    if (CloseOnEscape && event.EventType == EET_KEY_INPUT_EVENT && event.KeyInput.Key == KEY_ESCAPE) {
        if (Device)
            Device->closeDevice();
        return true;
    }

    if (event.EventType == EET_KEY_INPUT_EVENT && ScriptEngine) {
        // The name is copied because the called function may register another handler and so
        // change the member during the call. A script handler does not consume the event; it still
        // goes on to the scene below.
        const core::stringc handler = event.KeyInput.PressedDown ? KeyDownHandler : KeyUpHandler;
        if (!handler.empty())
            ScriptEngine->callFunctionWithInt(handler.charData(), static_cast<s32>(event.KeyInput.Key));
    }
    if (event.EventType == EET_MOUSE_INPUT_EVENT && ScriptEngine) {
        const s32 kind = static_cast<s32>(event.MouseInput.Event);
        // Release codes are shifted so that the script gets 0 for EMIE_LMOUSE_LEFT_UP and 1 for
        // the code after it, while the branch for presses hands over the code unshifted. Both
        // range tests rely on the button codes being consecutive.
        if (!MouseUpHandler.empty() && kind >= EMIE_LMOUSE_LEFT_UP && kind <= EMIE_MMOUSE_LEFT_UP) {
            const core::stringc handler = MouseUpHandler;
            ScriptEngine->callFunctionWithInt(handler.charData(), kind - EMIE_LMOUSE_LEFT_UP);
        } else if (!MouseDownHandler.empty() && kind >= EMIE_LMOUSE_PRESSED_DOWN && kind <= EMIE_MMOUSE_PRESSED_DOWN) {
            const core::stringc handler = MouseDownHandler;
            ScriptEngine->callFunctionWithInt(handler.charData(), kind);
        }
    }

    // The result reports whether the scene consumed the event; a script call alone does not make
    // it true.
    if (CurrentSceneManager && CurrentSceneManager->postInputEvent(event))
        return true;
    return false;
}

// ---- control interface ------------------------------------------------------------------------

void CPlayer::switchToScene(const c8* name) {
    if (!Document || !name)
        return;
    if (scene::COrvelScene* scene = Document->findScene(name)) {
        switchToScene(scene);
        return;
    }
    // An unknown name leaves the current scene, its camera and its world untouched and is only
    // reported.
    core::stringw line = L"The scene does not exist: ";
    line += core::stringw(name);
    logToConsole(line.charData());
    // The console shows only with -debug; a person at a terminal sees the message there too.
    if (EchoScriptOutput)
        std::fprintf(stderr, "The scene does not exist: %s\n", name);
}

// Only records the wish; applyPendingCamera carries it out at the end of a frame, so the camera
// never changes while the scene is being drawn. A second request before then replaces the first,
// and null is ignored.
void CPlayer::setActiveCamera(scene::ISceneNode* camera) {
    if (camera)
        PendingCamera = camera;
}

// ---- scene switching ----------------------------------------------------------------------------

void CPlayer::updateCursorForCamera() {
    gui::ICursorControl* cursor = Device ? Device->getCursorControl() : nullptr;
    if (!cursor)
        return;
    scene::ICameraSceneNode* camera = CurrentSceneManager ? CurrentSceneManager->getActiveCamera() : nullptr;
    cursor->setVisible(!controllerHidesCursor(camera, true));
}

void CPlayer::switchToScene(scene::COrvelScene* scene) {
    if (!scene)
        return;
    CurrentSceneManager.resetGrab(scene->getSceneManager());
    if (!CurrentSceneManager)
        return;
    // Done on first and repeated visits alike, so script calls act on the scene that is now
    // current.
    if (ScriptEngine)
        ScriptEngine->setSceneManager(CurrentSceneManager.get());

    // A scene visited before keeps its collision world and its active camera; only the selector
    // pointer and the cursor are brought up to date. Without this early return a second visit
    // would build another world and might add another camera.
    for (const SInitializedSceneData& entry : InitializedScenes) {
        if (entry.Scene == scene) {
            WorldSelector = entry.WorldSelector;
            updateCursorForCamera();
            return;
        }
    }

    // The world must exist before the behaviours are served, since they are handed this pointer.
    WorldSelector = buildWorldSelector(scene);

    giveWorldToBehaviours(CurrentSceneManager->getRootSceneNode(), WorldSelector,
                          Device && Device->getTimer() ? Device->getTimer()->getTime() : 0);

    scene::COrvelCameraSceneNode* startCamera = nullptr;
    core::array<scene::ISceneNode*> cameras;
    CurrentSceneManager->collectNodesByType(scene::ESNT_ORVEL_CAMERA, cameras);
    // The first camera marked active, in collection order, wins; the loop stops as soon as one is
    // found.
    for (u32 i = 0; i < cameras.size() && !startCamera; ++i) {
        auto* camera = dynamic_cast<scene::COrvelCameraSceneNode*>(cameras[i]);
        if (camera && camera->isActive())
            startCamera = camera;
    }

    gui::ICursorControl* cursor = Device ? Device->getCursorControl() : nullptr;
    if (startCamera) {
        if (cursor)
            cursor->setVisible(!controllerHidesCursor(startCamera, false));
        startCamera->bindTargetAndRotation(true);
        CurrentSceneManager->setActiveCamera(startCamera);
    } else {
        // Without an active document camera the scene gets an FPS camera of its own. A panorama
        // passes 0 where other scenes pass 0.5.
        const bool panorama = scene->getSceneType() == scene::EOSK_PANORAMA;
        scene::ICameraSceneNode* camera = CurrentSceneManager->addCameraSceneNodeFPS(
            nullptr, 300.0f, panorama ? 0.0f : 0.5f, -1, nullptr, 0, false, 0.0f);
        if (camera) {
            // Only 3D scenes carry a default position and target; in other scenes the new camera
            // stays as it was created.
            if (auto* scene3D = dynamic_cast<scene::COrvel3DScene*>(scene)) {
                camera->setTarget(scene3D->DefaultCameraTarget);
                camera->setPosition(scene3D->DefaultCameraPosition);
            }
            CurrentSceneManager->setActiveCamera(camera);
        }
        if (cursor)
            cursor->setVisible(false);
    }

    // Recorded even when WorldSelector is null, so a world that could not be created is not tried
    // again on the next visit.
    SInitializedSceneData entry;
    entry.Scene = scene;
    entry.WorldSelector = WorldSelector;
    InitializedScenes.push_back(entry);
}

scene::ITriangleSelector* CPlayer::buildWorldSelector(scene::COrvelScene* scene) {
    scene::ISceneManager* manager = scene->getSceneManager();
    scene::IMetaTriangleSelector* world = manager->createMetaTriangleSelector();
    if (!world)
        return nullptr;

    core::array<scene::ISceneNode*> meshNodes;
    manager->collectNodesByType(scene::ESNT_ORVEL_MESH, meshNodes);
    scene::IMeshManipulator* manipulator = manager->getMeshManipulator();
    for (u32 i = 0; i < meshNodes.size(); ++i) {
        auto* node = dynamic_cast<scene::COrvelMeshSceneNode*>(meshNodes[i]);
        // Only nodes with collision switched on and a mesh present take part in the world.
        if (!node || !node->getCollision() || !node->getMesh())
            continue;
        scene::IMesh* mesh = node->getMesh();
        // Without a manipulator the count is 0, which falls below the threshold and picks the
        // plain selector.
        const s32 polygons = manipulator ? manipulator->getPolyCount(mesh) : 0;
        scene::ITriangleSelector* selector =
            polygons < OCTREE_POLYGON_THRESHOLD ? manager->createTriangleSelector(mesh, node)
                                                : manager->createOctTreeTriangleSelector(mesh, node, OCTREE_POLYS_PER_NODE);
        if (!selector)
            continue;
        world->addTriangleSelector(selector);
        // Remembers which world holds which node's selector, so that removeFromWorlds can find it
        // later. The entry holds plain pointers and keeps nothing alive.
        WorldPieces.push_back(SWorldPiece{world, node, selector});
        // A selector the node already has is kept.
        if (!node->getTriangleSelector())
            node->setTriangleSelector(selector);
        // Gives up the reference from creation; from here on the selector lives through its other
        // holders, such as the world.
        selector->releaseReference();
    }
    return world;
}

// Must run while the subtree is still linked together, because isBelow finds the affected nodes by
// walking the children. It goes through the pieces of every visited scene, not just the current
// one.
void CPlayer::removeFromWorlds(scene::ISceneNode* node) {
    for (size_t i = 0; i < WorldPieces.size();) {
        if (isBelow(node, WorldPieces[i].Node)) {
            WorldPieces[i].World->removeTriangleSelector(WorldPieces[i].Selector);
            // Erasing moves the later entries down, so i stays put: after entry 2 is removed, the
            // former entry 3 is at index 2 and is examined next.
            WorldPieces.erase(WorldPieces.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

} // namespace qs
