// Test helpers for the GUI: a font that records what it is asked to draw and has a fixed line
// height, and a GUI environment over a recording driver.
#pragma once

#include <string>
#include <vector>

#include "CRecordingDriver.h"
#include "IGUIEnvironment.h"
#include "IGUIFont.h"
#include "RefPtr.h"

namespace krx {
namespace gui {

class CRecordingFont : public IGUIFont {
public:
    struct SDrawCall {
        std::wstring Text;
        core::rect<s32> Rect;
        bool VCenter;
    };

    explicit CRecordingFont(s32 lineHeight = 10) : LineHeight(lineHeight) {}

    void draw(const wchar_t* text, const core::rect<s32>& rect, video::SColor, bool, bool vcenter,
              const core::rect<s32>*) override {
        Draws.push_back({text ? text : L"", rect, vcenter});
    }
    core::dimension2d<s32> measureText(const wchar_t* text) const override {
        return core::dimension2d<s32>(static_cast<s32>(std::wstring(text ? text : L"").size()) * 6, LineHeight);
    }
    s32 characterIndexAt(const wchar_t*, s32) const override { return -1; }
    void setLetterKerning(s32) override {}
    void setLineKerning(s32) override {}
    s32 kerningBetween(wchar_t, wchar_t) const override { return 0; }
    s32 getLineKerning() const override { return 0; }

    std::vector<std::wstring> drawnTexts() const {
        std::vector<std::wstring> texts;
        for (const SDrawCall& call : Draws)
            texts.push_back(call.Text);
        return texts;
    }

    s32 LineHeight;
    std::vector<SDrawCall> Draws;
};

struct SGUIFixture {
    SGUIFixture() {
        Driver = RefPtr<video::CRecordingDriver>::adopt(video::CRecordingDriver::create());
        Environment = RefPtr<IGUIEnvironment>::adopt(createGUIEnvironment(nullptr, Driver.get()));
    }

    // Registers a recording font as the default font; borrowed result.
    CRecordingFont* installFont(s32 lineHeight = 10) {
        auto font = RefPtr<CRecordingFont>::adopt(new CRecordingFont(lineHeight));
        Environment->addFont("#DefaultFont", font.get());
        return font.get();
    }

    RefPtr<video::CRecordingDriver> Driver;
    RefPtr<IGUIEnvironment> Environment;
};

} // namespace gui
} // namespace krx
