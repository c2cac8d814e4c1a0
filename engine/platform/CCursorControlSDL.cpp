// The SDL cursor: warping, visibility and positions relative to the window or the reference
// rectangle.
#include "CCursorControlSDL.h"

#include <SDL.h>

namespace krx {
namespace gui {

// Keeps the cursor position in window pixels and converts it on request. Mouse events and
// setPosition write the stored value; getPosition subtracts the reference rectangle's corner when
// one is set, and getRelativePosition divides by the rectangle or window size. SDL is called only
// while a window is attached.
CCursorControlSDL::CCursorControlSDL(const core::dimension2d<s32>& windowSize, SDL_Window* window)
    : cursorPos_(0, 0), window_(window) {
    setDebugName("CCursorControlSDL");
    onResize(windowSize);
}

void CCursorControlSDL::onResize(const core::dimension2d<s32>& size) {
    windowSize_ = size;
    // The reciprocal is cached for getRelativePosition; a zero size stores 0, so the relative
    // position becomes 0 instead of dividing by zero.
    invWindowWidth_ = size.Width != 0 ? 1.0f / static_cast<f32>(size.Width) : 0.0f;
    invWindowHeight_ = size.Height != 0 ? 1.0f / static_cast<f32>(size.Height) : 0.0f;
}

void CCursorControlSDL::onMouseMoved(s32 x, s32 y) { cursorPos_ = core::position2di(x, y); }

void CCursorControlSDL::setVisible(bool visible) {
    visible_ = visible;
    if (window_)
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void CCursorControlSDL::setPosition(s32 x, s32 y) {
    s32 windowX = x;
    s32 windowY = y;
    // Callers pass coordinates relative to the rectangle, while SDL and cursorPos_ use window
    // pixels. With a corner at (100, 50), position (10, 10) is stored as (110, 60), and
    // getPosition gives (10, 10) back.
    if (useReferenceRect_) {
        windowX += referenceRect_.UpperLeftCorner.X;
        windowY += referenceRect_.UpperLeftCorner.Y;
    }
    if (window_)
        SDL_WarpMouseInWindow(window_, windowX, windowY);
    // Stored at once so that getPosition is right before the warp's mouse event arrives.
    cursorPos_ = core::position2di(windowX, windowY);
}

void CCursorControlSDL::setPosition(f32 x, f32 y) {
    if (useReferenceRect_)
        setPosition(static_cast<s32>(x * static_cast<f32>(referenceRect_.getWidth())),
                    static_cast<s32>(y * static_cast<f32>(referenceRect_.getHeight())));
    else
        setPosition(static_cast<s32>(x * static_cast<f32>(windowSize_.Width)),
                    static_cast<s32>(y * static_cast<f32>(windowSize_.Height)));
}

core::position2di CCursorControlSDL::getPosition() {
    if (useReferenceRect_)
        return cursorPos_ - referenceRect_.UpperLeftCorner;
    return cursorPos_;
}

core::position2df CCursorControlSDL::getRelativePosition() {
    core::position2di position = getPosition();
    if (useReferenceRect_) {
        s32 width = referenceRect_.getWidth();
        s32 height = referenceRect_.getHeight();
        return core::position2df(width != 0 ? static_cast<f32>(position.X) / static_cast<f32>(width) : 0.0f,
                                 height != 0 ? static_cast<f32>(position.Y) / static_cast<f32>(height) : 0.0f);
    }
    return core::position2df(static_cast<f32>(position.X) * invWindowWidth_,
                             static_cast<f32>(position.Y) * invWindowHeight_);
}

void CCursorControlSDL::setReferenceRect(const core::rect<s32>* rect) {
    if (!rect) {
        useReferenceRect_ = false;
        return;
    }
    // The rectangle is copied, so the caller need not keep it alive and later changes to it have
    // no effect here.
    referenceRect_ = *rect;
    useReferenceRect_ = true;
    s32 width = referenceRect_.getWidth();
    s32 height = referenceRect_.getHeight();
    // An odd width grows by one, 5 to 6, and a zero width becomes 1; the height below follows the
    // same rule.
    if (width == 0 || (width & 1) != 0)
        referenceRect_.LowerRightCorner.X += 1;
    if (height == 0 || (height & 1) != 0)
        referenceRect_.LowerRightCorner.Y += 1;
}

} // namespace gui
} // namespace krx
