// The golden scenes: what each picture shows and how it is made. Most are documents written
// here and played by the real qsplayer; what a document cannot hold (dynamic lights, 2D drawing,
// text) is drawn with an OpenGL device in the test itself.
#pragma once

#include <functional>
#include <vector>

#include "GoldenDocument.h"
#include "KrellixDevice.h"

namespace golden {

struct SGoldenCase {
    const char* Name;
    // What the picture must show, for whoever reviews an expected picture.
    const char* Shows;
    // Document scenes: fills the document; false when it cannot be built.
    std::function<bool(CGoldenDocument&)> Document;
    // Device scenes: builds the device's scene once, then draws over the scene every frame.
    std::function<void(KrellixDevice*)> Setup;
    std::function<void(KrellixDevice*)> Draw;
    // The colour device scenes are cleared to.
    video::SColor Background = video::SColor(0xFF000000);
};

const std::vector<SGoldenCase>& goldenCases();

} // namespace golden
