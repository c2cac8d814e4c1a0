// ICursorControl: the mouse cursor of a device's window: visibility, position in client-area
// pixels or as a fraction of the window, and an optional reference rectangle that positions
// are measured against instead of the window.
#pragma once

#include "IReferenceCounted.h"
#include "rect.h"
#include "vector2d.h"

namespace krx {
namespace gui {

class ICursorControl : public virtual IReferenceCounted {
public:
    // Shows or hides the cursor while it is over the window.
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;

    // Moves the cursor to pixel (x, y) of the window (or of the reference rectangle).
    virtual void setPosition(s32 x, s32 y) = 0;
    virtual void setPosition(const core::position2di& position) = 0;

    // Moves the cursor to a fraction (0..1) of the window's (or reference rectangle's) size.
    virtual void setPosition(f32 x, f32 y) = 0;
    virtual void setPosition(const core::position2df& position) = 0;

    // Cursor position in pixels; (-1, -1) when it cannot be determined.
    virtual core::position2di getPosition() = 0;

    // Cursor position as a fraction of the window's (or reference rectangle's) size.
    virtual core::position2df getRelativePosition() = 0;

    // Measures positions against rect (client-area pixels) from now on; null switches it off.
    // A width or height that is 0 or odd grows by one.
    virtual void setReferenceRect(const core::rect<s32>* rect = nullptr) = 0;
};

} // namespace gui
} // namespace krx
