// fuzz_qsb — turns the input into a script of qsb calls with arbitrary arguments (numbers
// including NaN, infinities and huge values, empty and long strings, null, vectors, tables,
// nodes of the scene, of another scene and removed ones) and runs it in a player over the null
// driver, at start, in the key handler (inside a coroutine) and in the frame handler (where drawing
// is allowed; inside a method).
// Every input gets a fresh player.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "CPlayer.h"
#include "CSquirrelScriptEngine.h"
#include "IReadFile.h"
#include "KrellixDevice.h"
#include "SEvent.h"
#include "ScriptTestDocument.h"

using namespace krx;

namespace {

const char* const FUNCTIONS[] = {
    "qsbGetSceneNodeFromName", "qsbSetSceneNodeProperty", "qsbGetSceneNodeProperty", "qsbGetRootSceneNode",
    "qsbGetSceneNodeChildCount", "qsbGetChildSceneNode", "qsbRemoveSceneNode", "qsbLoadTexture",
    "qsbGetSceneNodeMaterialCount", "qsbGetSceneNodeMaterialProperty", "qsbSetSceneNodeMaterialProperty",
    "qsbPlaySound", "qsbGetSceneNodeType", "qsbSetSceneNodePositionWithoutCollision", "qsbSetSceneNodeAnimation",
    "qsbSetSceneNodeAnimationLoop", "qsbSetSceneNodeAnimationSpeed", "qsbCloneSceneNode",
    "qsbRegisterKeyDownEvent", "qsbRegisterKeyUpEvent", "qsbRegisterMouseDownEvent", "qsbRegisterMouseUpEvent",
    "qsbRegisterOnFrameEvent", "qsbSwitchToScene", "qsbGetMousePosX", "qsbGetMousePosY",
    "qsbDrawColoredRectangle", "qsbDrawTextureRectangle", "qsbDrawTextureRectangleWithAlpha",
    "qsbSetCloseOnEscapePressed", "qsbSetCursorVisible", "qsbSetActiveCamera", "qsbGetActiveCamera",
    "qsbGet3DPosFrom2DPos", "qsbGet2DPosFrom3DPos", "qsbDoesLineCollideWithBoundingBoxOfSceneNode",
    "qsbGetCollisionPointOfWorldWithLine", "qsbEndProgram"};
constexpr size_t FUNCTION_COUNT = sizeof FUNCTIONS / sizeof FUNCTIONS[0];

const char* const VALUES[] = {
    "null", "0", "1", "-1", "2", "3", "0x7FFFFFFF", "-2147483647 - 1", "0.5", "-1e30", "1e30", "0.0/0.0",
    "1.0/0.0", "-1.0/0.0", "true", "false", "\"\"", "\"Position\"", "\"Rotation\"", "\"Scale\"", "\"Visible\"",
    "\"Name\"", "\"Target\"", "\"Type\"", "\"Lighting\"", "\"Texture1\"", "\"Diffuse\"", "\"Box\"", "\"Floor\"",
    "\"Other\"", "\"start\"", "\"second\"", "\"All\"", "\"None\"", "\"frame\"", "\"key\"", "\"missing.png\"",
    "\"1, 2, 3\"", "\"nan\"", "long", "vector3d(1, 2, 3)", "vector3d(0.0/0.0, 1, 1)", "{}", "[1, 2]",
    "qsbGetRootSceneNode()", "qsbGetSceneNodeFromName(\"Box\")", "qsbGetSceneNodeFromName(\"Floor\")",
    "qsbGetActiveCamera()", "other", "removed", "kept[0]", "kept[kept.len() - 1]", "function() {}"};
constexpr size_t VALUE_COUNT = sizeof VALUES / sizeof VALUES[0];

// The script's prelude: a long string, a node of the second scene, a removed node, the frame
// and key handlers that run the calls stored for them.
const char PRELUDE[] = R"(
long <- ""; for (local i = 0; i < 300; i++) long += "Position";
kept <- [null];
qsbSwitchToScene("second"); other <- qsbGetSceneNodeFromName("Other"); qsbSwitchToScene("start");
removed <- qsbCloneSceneNode(qsbGetSceneNodeFromName("Box")); qsbRemoveSceneNode(removed);
class frameRunner { function go() {} }
keyCalls <- function() {};
function frame() { frameRunner().go(); }
function key(k) { local t = newthread(keyCalls); t.call(); }
qsbRegisterOnFrameEvent("frame");
qsbRegisterKeyDownEvent("key");
)";

// Appends one call built from the bytes at data[at...]; returns the bytes used.
size_t appendCall(const uint8_t* data, size_t size, size_t at, std::string& out) {
    if (at >= size)
        return 0;
    size_t used = 0;
    const size_t function = data[at + used++] % FUNCTION_COUNT;
    const size_t count = at + used < size ? data[at + used++] % 8 : 0;
    out += "kept.append(";
    out += FUNCTIONS[function];
    out += "(";
    for (size_t i = 0; i < count; ++i) {
        if (i)
            out += ", ";
        out += at + used < size ? VALUES[data[at + used++] % VALUE_COUNT] : "null";
    }
    out += "));\n";
    return used;
}

void quietly(const c8*) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SONVALE_ALSA_DEVICE", "null", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Thirds of the input: calls at start, in the frame handler, in the key handler.
    std::string script = PRELUDE;
    std::string frame, key;
    size_t at = 0;
    for (int part = 0; part < 3; ++part) {
        std::string& out = part == 0 ? script : part == 1 ? frame : key;
        const size_t end = size * static_cast<size_t>(part + 1) / 3;
        while (at < end) {
            const size_t used = appendCall(data, end, at, out);
            if (used == 0)
                break;
            at += used;
        }
    }
    // The frame calls run inside a method (where `this` is an instance), the key calls in a
    // coroutine (another VM).
    script += "class frameRunner { function go() {\n" + frame + "} }\n";
    script += "keyCalls = function() {\n" + key + "};\n";

    const std::vector<u8> document = script_test::makeScriptDocument(script);
    RefPtr<io::IReadFile> area = RefPtr<io::IReadFile>::adopt(
        io::openMemoryFile(document.data(), static_cast<long>(document.size()), "fuzz.qsd", false));
    qs::SPlayerStartup startup;
    startup.DriverType = video::EDT_NULL;
    startup.DocumentArea = area.get();
    startup.EchoScriptOutput = false;
    auto player = std::make_unique<qs::CPlayer>(startup);
    if (CSquirrelScriptEngine* engine = player->getScriptEngine())
        engine->setOutputEcho(quietly);
    for (int frameIndex = 0; frameIndex < 2 && player->getDevice() && player->getDevice()->run(); ++frameIndex) {
        player->drawFrame();
        SEvent event{};
        event.EventType = EET_KEY_INPUT_EVENT;
        event.KeyInput.Key = KEY_KEY_A;
        event.KeyInput.PressedDown = true;
        player->handleEvent(event);
    }
    return 0;
}
