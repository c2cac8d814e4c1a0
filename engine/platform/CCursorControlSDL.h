// CCursorControlSDL: the cursor of an SDL window. The position is the last one the window's
// mouse events reported or setPosition set, so it is known without asking the system and
// stays consistent after a warp; without a window only the stored position changes.
#pragma once

#include "ICursorControl.h"
#include "dimension2d.h"

struct SDL_Window;

namespace krx {
namespace gui {

class CCursorControlSDL : public ICursorControl {
public:
    // window may be null (a device without window).
    CCursorControlSDL(const core::dimension2d<s32>& windowSize, SDL_Window* window);

    void setVisible(bool visible) override;
    bool isVisible() const override { return visible_; }
    void setPosition(s32 x, s32 y) override;
    void setPosition(const core::position2di& position) override { setPosition(position.X, position.Y); }
    void setPosition(f32 x, f32 y) override;
    void setPosition(const core::position2df& position) override { setPosition(position.X, position.Y); }
    core::position2di getPosition() override;
    core::position2df getRelativePosition() override;
    void setReferenceRect(const core::rect<s32>* rect = nullptr) override;

    // The device reports every mouse position of its window (client-area pixels).
    void onMouseMoved(s32 x, s32 y);
    // The device reports a new client-area size.
    void onResize(const core::dimension2d<s32>& size);
    // The device drops its window; the cursor control then only stores positions.
    void detachWindow() { window_ = nullptr; }

    bool isReferenceRectEnabled() const { return useReferenceRect_; }
    const core::rect<s32>& getReferenceRect() const { return referenceRect_; }

private:
    core::position2di cursorPos_;  // client-area pixels
    core::dimension2d<s32> windowSize_;
    f32 invWindowWidth_ = 0.0f;
    f32 invWindowHeight_ = 0.0f;
    bool visible_ = true;
    SDL_Window* window_;
    bool useReferenceRect_ = false;
    core::rect<s32> referenceRect_;
};

} // namespace gui
} // namespace krx
