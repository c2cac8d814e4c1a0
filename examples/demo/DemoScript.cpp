// The demo's script part: the document's script draws a status bar every frame (a sweeping
// progress strip and one marker per move the player made), bobs the hall's small cube up and
// down through the script functions, and lets the keys J, L, I and K move that cube and H hide
// or show it. In the garden, where there is no such cube, the handlers do nothing.
#include "COrvelDocument.h"
#include "DemoKit.h"

namespace {

const char DEMO_SCRIPT[] = R"(// Quillstone demo script
frames <- 0;
moves <- 0;
offset <- vector3d(0, 0, 0);

function smallCube() { return qsbGetSceneNodeFromName("Small cube"); }

function onFrame() {
    frames++;
    // Status bar: a dark strip, a sweeping green bar, one yellow mark per move.
    qsbDrawColoredRectangle(0xC0101018, 8, 64, 216, 94);
    qsbDrawColoredRectangle(0xFF40C060, 12, 68, 12 + (frames * 2) % 200, 78);
    for (local i = 0; i < moves && i < 20; i++)
        qsbDrawColoredRectangle(0xFFE0C040, 12 + i * 10, 82, 19 + i * 10, 90);

    local cube = smallCube();
    if (cube == null)
        return;
    local bob = sin(frames * 0.05) * 2.0;
    qsbSetSceneNodeProperty(cube, "Position", 14 + offset.x, 5 + bob, -6 + offset.z);
}

function onKeyDown(key) {
    local cube = smallCube();
    if (cube == null)
        return;
    local step = null;
    if (key == 74) step = vector3d(-2, 0, 0);       // J
    else if (key == 76) step = vector3d(2, 0, 0);   // L
    else if (key == 73) step = vector3d(0, 0, 2);   // I
    else if (key == 75) step = vector3d(0, 0, -2);  // K
    else if (key == 72) {                           // H
        qsbSetSceneNodeProperty(cube, "Visible", !qsbGetSceneNodeProperty(cube, "Visible"));
        return;
    }
    if (step == null)
        return;
    offset = offset + step;
    moves++;
    print("small cube moved to " + qsbGetSceneNodeProperty(cube, "Position"));
}

qsbRegisterOnFrameEvent("onFrame");
qsbRegisterKeyDownEvent("onKeyDown");
print("demo script: J L I K move the small cube, H hides it");
)";

} // namespace

void addDemoScript(SDemo& demo) {
    demo.Doc->setScript(DEMO_SCRIPT);
}
