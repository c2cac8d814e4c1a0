// COrvel2DOverlaySceneNode: the document's 2D overlay ("f2do"): a screen rectangle drawn in the
// overlay pass over the 3D scene, placed in pixels or in fractions of the viewport, with an
// optional background colour, image and text (in a font made by the font manager) and an
// optional hover look while the mouse cursor is over it.
#pragma once

#include "IOrvelSerializationSupport.h"
#include "ISceneNode.h"
#include "ITexture.h"
#include "RefPtr.h"
#include "rect.h"

namespace krx {
namespace gui {
class ICursorControl;
class IGUIEnvironment;
class IGUIFont;
} // namespace gui
namespace video {
class IVideoDriver;
}
namespace scene {

struct SOrvelNodeKind;

// Literal names of the "Position Mode" and "Alignment" attributes, null-terminated.
extern const c8* const OrvelOverlayPositionModeNames[];
extern const c8* const OrvelOverlayAlignmentNames[];

class COrvel2DOverlaySceneNode : public ISceneNode, public IOrvelSerializationSupport {
public:
    // The defaults of a new overlay; the font is the environment's built-in font. The
    // environment is not grabbed, the cursor control is; either may be null.
    COrvel2DOverlaySceneNode(ISceneNode* parent, ISceneManager* manager, s32 id, gui::IGUIEnvironment* environment,
                             gui::ICursorControl* cursorControl,
                             const core::vector3df& position = core::vector3df(0, 0, 0));
    ~COrvel2DOverlaySceneNode() override;

    // The overlay pass when visible, then the children.
    void registerForRendering() override;
    // Background, image and text into the overlay's rectangle.
    void render() override;

    // The rectangle in viewport pixels; with scaleToScreen, scaled by screen / viewport size.
    core::rect<s32> getRect(bool scaleToScreen) const;
    // True when the hover look applies now (OnHoverAnimate, a cursor over the drawn rectangle).
    bool isHovered() const;

    void setImage(video::ITexture* texture) { Image.resetGrab(texture); }
    void setHoverImage(video::ITexture* texture) { HoverImage.resetGrab(texture); }
    video::ITexture* getImage() const { return Image.get(); }
    video::ITexture* getHoverImage() const { return HoverImage.get(); }
    // A first non-empty text of a drawn-text overlay also makes its font (see requestFontOnce).
    void setText(const c8* text);
    const core::stringc& getText() const { return Text; }
    // With DrawText and an environment: the font manager's font of FontName replaces Font when
    // it makes one.
    void updateFont();
    gui::IGUIFont* getFont() const { return Font.get(); }
    void setCursorControl(gui::ICursorControl* cursorControl);

    // The stored fields, public as in a record: editors and scripts set them directly.
    bool PixelMode = false;
    s32 PosXPixels = 100, PosYPixels = 100, WidthPixels = 128, HeightPixels = 64;
    f32 PosX = 0.5f, PosY = 0.5f, Width = 0.16666667f, Height = 0.16666667f;
    bool DrawBackground = true;
    core::SColor BackgroundColor = core::SColor(0x80808080);
    bool KeepAspectRatio = false;
    bool DrawText = false;
    u8 Alignment = 1;
    core::stringc Text;
    core::stringc FontName = "#fnt_10;Default;Arial;Normal;Normal;False";
    core::SColor TextColor = core::SColor(0xFFFFFFFF);
    bool OnHoverAnimate = false;
    bool OnHoverSetTextColor = true;
    core::SColor OnHoverTextColor = core::SColor(0xFF808080);
    bool OnHoverSetBackgroundColor = true;
    core::SColor OnHoverBackgroundColor = core::SColor(0x80C8C8C8);
    bool OnHoverShowImage = false;

    const core::aabbox3df& getBoundingBox() const override { return Box; }
    u32 getType() const override { return ESNT_ORVEL_2D_OVERLAY; }
    // Every field; textures and font shared.
    ISceneNode* clone(ISceneNode* newParent = nullptr, ISceneManager* newManager = nullptr) override;

    // The document set (nothing with the engine flag); see the design of the overlay's editing.
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

    // Payload: a zero u32 (kept), placement, background, two texture references, text and
    // hover fields. A non-empty text with DrawText set updates the font after reading.
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

    // The document kind "f2do": the environment comes from the scene manager, the cursor
    // control from the device of the services object (or of the reader).
    static SOrvelNodeKind getDocumentKind();

private:
    void drawImage(video::IVideoDriver* driver, video::ITexture* texture, const core::rect<s32>& dest,
                   const core::dimension2d<s32>& screen, const core::rect<s32>& viewport) const;

    // updateFont for an overlay whose font was never asked for, once it draws a non-empty text:
    // an overlay stored with an empty text (a score filled in later) still gets its own font.
    void requestFontOnce();

    gui::IGUIEnvironment* Environment;
    RefPtr<gui::ICursorControl> CursorControl;
    core::aabbox3df Box = core::aabbox3df(core::vector3df(0, 0, 0), core::vector3df(0, 0, 0));
    RefPtr<video::ITexture> Image;
    RefPtr<video::ITexture> HoverImage;
    RefPtr<gui::IGUIFont> Font;
    u32 LeadingValue = 0;
    bool FontRequested = false;
};

} // namespace scene
} // namespace krx
