// The player-side qsb functions: cloning nodes, naming the input and frame handlers, switching
// scenes, the cursor, 2D drawing during the frame handler, ending the program, the active
// camera and picking. They act on the process's CPlayer and its current scene, log nothing, and
// do nothing (returning null) when called with the wrong number of arguments or bad values.
#include <cmath>

#include "CPlayer.h"
#include "CScriptCall.h"
#include "ICameraSceneNode.h"
#include "ICursorControl.h"
#include "ISceneCollisionManager.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "ITexture.h"
#include "IVideoDriver.h"
#include "KrellixDevice.h"

namespace qs {

using namespace krx;
using script::CScriptCall;

namespace {

// The player and its device, or null before start-up finished.
KrellixDevice* playerDevice() {
    // The player is looked up at each call and not cached, so a script that runs before start-up
    // has finished gets null here, and its native returns without acting.
    CPlayer* player = CPlayer::getInstance();
    return player ? player->getDevice() : nullptr;
}

// Natives ask for the scene at the time of the call. A node pointer that a script kept from
// another scene is not found in this scene's tree, so currentNode gives null for it.
scene::ISceneManager* currentScene() {
    CPlayer* player = CPlayer::getInstance();
    return player ? player->getCurrentSceneManager() : nullptr;
}

// The node argument at index when it lies in the player's current scene.
scene::ISceneNode* currentNode(const CScriptCall& call, s32 index) { return call.nodeIn(currentScene(), index); }

// Script pixel coordinates are held within +-2^29, so that the driver's widths, heights and
// clipping sums of any rectangle stay inside 32 bits; every screen lies far inside.
constexpr s32 PIXEL_LIMIT = 1 << 29;

// Holds one converted argument within the limit: 2000000000 becomes 536870912 and -2000000000
// becomes -536870912. The difference of two such values is at most 2^30 and still fits an s32.
s32 pixelFrom(const CScriptCall& call, s32 index) {
    const s32 value = call.arguments()->getAsInt(index);
    return value < -PIXEL_LIMIT ? -PIXEL_LIMIT : value > PIXEL_LIMIT ? PIXEL_LIMIT : value;
}

// A pixel rectangle from four arguments from index (converted with clamping).
core::rect<s32> rectFrom(const CScriptCall& call, s32 index) {
    // Uses the arguments index to index + 3 and checks no count itself. The drawing natives pass 1
    // after asking for exactly five arguments, so the last one read is index 4.
    return core::rect<s32>(pixelFrom(call, index), pixelFrom(call, index + 1), pixelFrom(call, index + 2),
                           pixelFrom(call, index + 3));
}

// Takes six arguments in a row: the start point from index and the end point from index + 3. With
// index 1 these are arguments 1 to 3 and 4 to 6. Callers check the count and finiteNumbers first.
core::line3df lineFrom(const CScriptCall& call, s32 index) {
    return core::line3df(call.vectorFrom(index), call.vectorFrom(index + 3));
}

// Stores the first argument's text as a handler name.
SQInteger registerHandler(HSQUIRRELVM vm, core::stringc CPlayer::*handler) {
    // The call object comes first in each native: its constructor reads the arguments from the VM
    // stack, and its destructor ends the call only after the result has been pushed.
    CScriptCall call(vm);
    CPlayer* player = CPlayer::getInstance();
    // Further arguments after the name are accepted and ignored here, while the natives below ask
    // for an exact count.
    if (call.count() < 1 || !player)
        return 0;
    // The member pointer selects which name field of the player is overwritten, so five natives
    // share this body. A later registration replaces the earlier one, and nothing here checks that
    // a script function of that name exists.
    player->*handler = call.arguments()->getAsString(0);
    return 0;
}

SQInteger qsbCloneSceneNode(HSQUIRRELVM vm) {
    CScriptCall call(vm);
    if (call.count() != 1)
        return 0;
    scene::ISceneNode* node = currentNode(call, 0);
    // The root has no parent to own a copy.
    if (!node || !node->getParent())
        return 0;
    // Passing the original's own parent makes the copy a sibling of the original, inside the tree
    // that currentNode searches.
    scene::ISceneNode* copy = node->clone(node->getParent(), currentScene());
    if (!copy)
        return 0;
    scene::dropTriangleSelectors(copy);
    // The script gets a bare address and no reference is taken for it here. When the script hands
    // it back, nodeIn looks for it in the tree again.
    call.engine()->pushUserPointer(copy);
    // By Squirrel's convention 1 means that the value on top of the stack is the result, while 0
    // means there is none and the script sees null. A return of 1 therefore needs a push before
    // it.
    return 1;
}

SQInteger qsbRegisterKeyDownEvent(HSQUIRRELVM vm) { return registerHandler(vm, &CPlayer::KeyDownHandler); }
SQInteger qsbRegisterKeyUpEvent(HSQUIRRELVM vm) { return registerHandler(vm, &CPlayer::KeyUpHandler); }
SQInteger qsbRegisterMouseDownEvent(HSQUIRRELVM vm) { return registerHandler(vm, &CPlayer::MouseDownHandler); }
SQInteger qsbRegisterMouseUpEvent(HSQUIRRELVM vm) { return registerHandler(vm, &CPlayer::MouseUpHandler); }
SQInteger qsbRegisterOnFrameEvent(HSQUIRRELVM vm) { return registerHandler(vm, &CPlayer::FrameHandler); }

SQInteger qsbSwitchToScene(HSQUIRRELVM vm) {
    CScriptCall call(vm);
    CPlayer* player = CPlayer::getInstance();
    if (call.count() != 1 || !player)
        return 0;
    // The local string owns the text for as long as switchToScene reads it through charData. The
    // script gets null whatever comes of the switch.
    const core::stringc name = call.arguments()->getAsString(0);
    player->switchToScene(name.charData());
    return 0;
}

// One body serves both axes. Each call reads the cursor anew, so an X and a Y fetched by two calls
// can belong to different positions if the mouse moved in between.
SQInteger mousePosition(HSQUIRRELVM vm, bool x) {
    CScriptCall call(vm);
    KrellixDevice* device = playerDevice();
    gui::ICursorControl* cursor = device ? device->getCursorControl() : nullptr;
    if (call.count() != 0 || !cursor)
        return 0;
    const core::position2di position = cursor->getPosition();
    call.engine()->pushInteger(x ? position.X : position.Y);
    return 1;
}

SQInteger qsbGetMousePosX(HSQUIRRELVM vm) { return mousePosition(vm, true); }
SQInteger qsbGetMousePosY(HSQUIRRELVM vm) { return mousePosition(vm, false); }

// The driver when 2D drawing is allowed now (only inside the frame handler).
video::IVideoDriver* frameDriver() {
    // Outside the frame handler this gives null, and the drawing natives then return before
    // touching the driver.
    CPlayer* player = CPlayer::getInstance();
    if (!player || !player->isInFrameHandler() || !player->getDevice())
        return nullptr;
    return player->getDevice()->getVideoDriver();
}

SQInteger qsbDrawColoredRectangle(HSQUIRRELVM vm) {
    CScriptCall call(vm);
    video::IVideoDriver* driver = frameDriver();
    if (call.count() != 5 || !driver)
        return 0;
    // The cast keeps the 32 bits as they are, so a colour that arrives as a negative integer still
    // works: -1 becomes 0xFFFFFFFF.
    const u32 color = static_cast<u32>(call.arguments()->getAsInt(0));
    driver->draw2DRectangle(video::SColor(color), rectFrom(call, 1));
    return 0;
}

SQInteger drawTexture(HSQUIRRELVM vm, bool alpha) {
    CScriptCall call(vm);
    video::IVideoDriver* driver = frameDriver();
    if (call.count() != 5 || !driver)
        return 0;
    const core::stringc name = call.arguments()->getAsString(0);
    // An empty name is not passed to the driver. The texture is asked for by name on each draw, so
    // scripts hold no texture pointer that could go stale.
    video::ITexture* texture = name.empty() ? nullptr : driver->getTexture(name.charData());
    if (!texture)
        return 0;
    // The source area is the whole image, whatever the target size: a 64 by 64 image drawn into a
    // 128 by 32 target still uses 0, 0, 64, 64 as its source.
    const core::dimension2d<s32>& size = texture->getOriginalSize();
    driver->draw2DImage(texture, rectFrom(call, 1), core::rect<s32>(0, 0, size.Width, size.Height), nullptr,
                        nullptr, alpha);
    return 0;
}

SQInteger qsbDrawTextureRectangle(HSQUIRRELVM vm) { return drawTexture(vm, false); }
SQInteger qsbDrawTextureRectangleWithAlpha(HSQUIRRELVM vm) { return drawTexture(vm, true); }

SQInteger qsbEndProgram(HSQUIRRELVM vm) {
    CScriptCall call(vm);
    if (call.count() != 0)
        return 0;
    if (KrellixDevice* device = playerDevice())
        device->closeDevice();
    return 0;
}

SQInteger qsbSetCloseOnEscapePressed(HSQUIRRELVM vm) {
    CScriptCall call(vm);
    CPlayer* player = CPlayer::getInstance();
    if (call.count() != 1 || !player)
        return 0;
    player->setCloseOnEscape(call.arguments()->getAsBool(0));
    return 0;
}

SQInteger qsbSetCursorVisible(HSQUIRRELVM vm) {
    CScriptCall call(vm);
    KrellixDevice* device = playerDevice();
    gui::ICursorControl* cursor = device ? device->getCursorControl() : nullptr;
    if (call.count() != 1 || !cursor)
        return 0;
    cursor->setVisible(call.arguments()->getAsBool(0));
    return 0;
}

SQInteger qsbSetActiveCamera(HSQUIRRELVM vm) {
    CScriptCall call(vm);
    if (call.count() != 1)
        return 0;
    scene::ISceneNode* node = currentNode(call, 0);
    if (!node)
        return 0;
    const u32 type = node->getType();
    if (type != scene::ESNT_CAMERA && type != scene::ESNT_ORVEL_CAMERA)
        return 0;
    // The type number alone does not make the pointer a camera; the cast does, and if it fails the
    // active camera stays as it was. currentScene() cannot be null here, because currentNode has
    // just found the node in it.
    if (auto* camera = dynamic_cast<scene::ICameraSceneNode*>(node))
        currentScene()->setActiveCamera(camera);
    return 0;
}

SQInteger qsbGetActiveCamera(HSQUIRRELVM vm) {
    CScriptCall call(vm);
    scene::ISceneManager* manager = currentScene();
    if (call.count() != 0 || !manager || !manager->getActiveCamera())
        return 0;
    call.engine()->pushUserPointer(manager->getActiveCamera());
    return 1;
}

SQInteger qsbGet3DPosFrom2DPos(HSQUIRRELVM vm) {
    CScriptCall call(vm);
    scene::ISceneManager* manager = currentScene();
    scene::ISceneCollisionManager* collision = manager ? manager->getCollisionManager() : nullptr;
    if (call.count() != 2 || !collision)
        return 0;
    const core::position2di pixel(pixelFrom(call, 0), pixelFrom(call, 1));
    // This is the far end of the ray through the pixel, not a point on any geometry. For a hit, a
    // script can use it as the end of a line given to qsbGetCollisionPointOfWorldWithLine.
    const core::vector3df end = collision->rayFromScreenPoint(pixel).end;
    call.engine()->pushVector3d(end.X, end.Y, end.Z);
    return 1;
}

SQInteger qsbGet2DPosFrom3DPos(HSQUIRRELVM vm) {
    CScriptCall call(vm);
    scene::ISceneManager* manager = currentScene();
    scene::ISceneCollisionManager* collision = manager ? manager->getCollisionManager() : nullptr;
    // The count is tested before finiteNumbers, which reads arguments 0 to 2. NaN and infinity are
    // turned away because the result is in integer pixels, and C++ leaves converting such floats
    // to integers undefined.
    if (call.count() != 3 || !collision || !call.finiteNumbers(0, 3))
        return 0;
    const core::position2di pixel = collision->projectToScreen(call.vectorFrom(0));
    // The pixel travels in the script's vector3d class with z at 0. As f32, whole numbers are
    // exact up to 2^24, so 16777217 would arrive as 16777216.
    call.engine()->pushVector3d(static_cast<f32>(pixel.X), static_cast<f32>(pixel.Y), 0.0f);
    return 1;
}

SQInteger qsbDoesLineCollideWithBoundingBoxOfSceneNode(HSQUIRRELVM vm) {
    CScriptCall call(vm);
    // Seven arguments are the node and two points of three numbers. The finite check starts at 1
    // because argument 0 is the node pointer.
    if (call.count() != 7 || !call.finiteNumbers(1, 6))
        return 0;
    scene::ISceneNode* node = currentNode(call, 0);
    if (!node)
        return 0;
    // Only the box is tested, so a line through an empty corner of it counts as a hit. A miss
    // pushes false, which a script can tell from the null of a rejected call.
    call.engine()->pushBool(node->getWorldBoundingBox().intersectsWithLine(lineFrom(call, 1)));
    return 1;
}

SQInteger qsbGetCollisionPointOfWorldWithLine(HSQUIRRELVM vm) {
    CScriptCall call(vm);
    CPlayer* player = CPlayer::getInstance();
    scene::ISceneManager* manager = currentScene();
    scene::ISceneCollisionManager* collision = manager ? manager->getCollisionManager() : nullptr;
    // The order of these tests matters: a non-null collision manager proves that currentScene
    // found a player, so player can be dereferenced after it without a test of its own.
    if (call.count() != 6 || !collision || !player->getWorldSelector() || !call.finiteNumbers(0, 6))
        return 0;
    core::vector3df point;
    core::triangle3df triangle;
    // A miss gives null and not a vector, so scripts must test the result before reading x, y or
    // z. The triangle is filled because the call demands it; only the point goes back.
    if (!collision->getCollisionPoint(lineFrom(call, 0), player->getWorldSelector(), point, triangle, true))
        return 0;
    call.engine()->pushVector3d(point.X, point.Y, point.Z);
    return 1;
}

} // namespace

void registerPlayerScriptFunctions(IScriptEngine* engine) {
    if (!engine)
        return;
    // The string is the name that scripts call, so changing one breaks the scripts that use it.
    // CSquirrelScriptEngine's registerFunction sets no parameter check, which is why each native
    // counts its own arguments.
    engine->registerFunction(qsbCloneSceneNode, "qsbCloneSceneNode");
    engine->registerFunction(qsbRegisterKeyDownEvent, "qsbRegisterKeyDownEvent");
    engine->registerFunction(qsbRegisterKeyUpEvent, "qsbRegisterKeyUpEvent");
    engine->registerFunction(qsbRegisterMouseDownEvent, "qsbRegisterMouseDownEvent");
    engine->registerFunction(qsbRegisterMouseUpEvent, "qsbRegisterMouseUpEvent");
    engine->registerFunction(qsbRegisterOnFrameEvent, "qsbRegisterOnFrameEvent");
    engine->registerFunction(qsbSwitchToScene, "qsbSwitchToScene");
    engine->registerFunction(qsbGetMousePosX, "qsbGetMousePosX");
    engine->registerFunction(qsbGetMousePosY, "qsbGetMousePosY");
    engine->registerFunction(qsbDrawColoredRectangle, "qsbDrawColoredRectangle");
    engine->registerFunction(qsbDrawTextureRectangle, "qsbDrawTextureRectangle");
    engine->registerFunction(qsbDrawTextureRectangleWithAlpha, "qsbDrawTextureRectangleWithAlpha");
    engine->registerFunction(qsbEndProgram, "qsbEndProgram");
    engine->registerFunction(qsbSetCloseOnEscapePressed, "qsbSetCloseOnEscapePressed");
    engine->registerFunction(qsbSetCursorVisible, "qsbSetCursorVisible");
    engine->registerFunction(qsbSetActiveCamera, "qsbSetActiveCamera");
    engine->registerFunction(qsbGetActiveCamera, "qsbGetActiveCamera");
    engine->registerFunction(qsbGet3DPosFrom2DPos, "qsbGet3DPosFrom2DPos");
    engine->registerFunction(qsbGet2DPosFrom3DPos, "qsbGet2DPosFrom3DPos");
    engine->registerFunction(qsbDoesLineCollideWithBoundingBoxOfSceneNode,
                             "qsbDoesLineCollideWithBoundingBoxOfSceneNode");
    engine->registerFunction(qsbGetCollisionPointOfWorldWithLine, "qsbGetCollisionPointOfWorldWithLine");
}

} // namespace qs
