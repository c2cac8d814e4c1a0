// A cursor at a relative position the test sets, over a 640 x 480 screen.
#pragma once

#include "ICursorControl.h"

namespace qs_test {

// Pos, in fractions of the screen, is the only position kept. Pixel setters divide by 640 and 480,
// so (320, 240) becomes (0.5, 0.5), the starting value. Nothing is clamped.
class CFakeCursor : public krx::gui::ICursorControl {
public:
    void setVisible(bool visible) override { Visible = visible; }
    bool isVisible() const override { return Visible; }
    void setPosition(krx::s32 x, krx::s32 y) override { Pos = krx::core::position2df(x / 640.0f, y / 480.0f); }
    void setPosition(const krx::core::position2di& p) override { setPosition(p.X, p.Y); }
    void setPosition(krx::f32 x, krx::f32 y) override { Pos = krx::core::position2df(x, y); }
    void setPosition(const krx::core::position2df& p) override { Pos = p; }
    // The casts cut off fractions: 0.999 across gives 639.36 and so pixel 639, while 1.0 gives
    // 640, one past the last column.
    krx::core::position2di getPosition() override {
        return krx::core::position2di(static_cast<krx::s32>(Pos.X * 640.0f), static_cast<krx::s32>(Pos.Y * 480.0f));
    }
    krx::core::position2df getRelativePosition() override { return Pos; }
    void setReferenceRect(const krx::core::rect<krx::s32>*) override {}
    krx::core::position2df Pos{0.5f, 0.5f};
    bool Visible = true;
};

} // namespace qs_test
