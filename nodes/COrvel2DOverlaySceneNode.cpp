// Document 2D overlay: placement, hover test, drawing, attribute sets and payload.
#include "COrvel2DOverlaySceneNode.h"

#include <cmath>
#include <string>

#include "CKrxEditServices.h"
#include "COrvelDeserializer.h"
#include "COrvelFontManager.h"
#include "COrvelSerializer.h"
#include "COrvelTextureReference.h"
#include "COrvelTypeTable.h"
#include "IAttributes.h"
#include "ICursorControl.h"
#include "IGUIEnvironment.h"
#include "IGUIFont.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "KrellixDevice.h"

namespace krx {
namespace scene {

// Indices carry meaning: writeAttributes stores 0 for PixelMode and 1 for relative placement, and
// readAttributes maps them back the same way. The closing nullptr ends the list, so new names go
// before it.
const c8* const OrvelOverlayPositionModeNames[] = {"absolute (pixels)", "relative (percent)", nullptr};
// The index is the value of Alignment itself, which the document stores as a byte, so reordering
// these names would change what existing values mean.
const c8* const OrvelOverlayAlignmentNames[] = {"top left", "center", nullptr};

namespace {

// Bounds float coordinates before they become integers. One million is exact in f32, so the limit
// itself converts without rounding.
constexpr f32 pixelLimit = 1.0e6f;
const c8* const fontPrefix = "#fnt_";

// Null options count as a request for the full set. When the flag is set, both writeAttributes and
// readAttributes return without touching anything.
bool wantsEngineSet(const io::SAttributeReadWriteOptions* options) {
    return options && (options->Flags & io::EARWF_ENGINE_SET);
}

// A pixel coordinate from a float: 0 for NaN, kept within +-pixelLimit.
s32 toPixels(f32 value) {
    // NaN is the one value that differs from itself. It has to be caught first, because it would
    // fail both range tests below and reach the cast.
    if (!(value == value))
        return 0;
    if (value > pixelLimit)
        return static_cast<s32>(pixelLimit);
    if (value < -pixelLimit)
        return -static_cast<s32>(pixelLimit);
    // The cast is defined only because the value is now in range; converting an out-of-range float
    // to an integer is undefined behaviour. It truncates towards zero, so 12.9 gives 12 and -12.9
    // gives -12.
    return static_cast<s32>(value);
}

// value * numerator / denominator in 64 bits, kept within the s32 range.
s32 scaled(s32 value, s32 numerator, s32 denominator) {
    // The product of two s32 values always fits in 64 bits, so only the quotient needs limiting.
    // The denominator must not be zero, which getRect ensures by testing the viewport size first.
    // For example, 100 * 800 / 400 gives 200, while 1000000 * 4000 / 1 is held at 2147483647.
    const s64 result = static_cast<s64>(value) * numerator / denominator;
    if (result > 0x7FFFFFFF)
        return 0x7FFFFFFF;
    if (result < -0x7FFFFFFF)
        return -0x7FFFFFFF;
    return static_cast<s32>(result);
}

bool isBlank(c8 c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Strips blanks from both ends by moving two indices inwards. Text made only of blanks leaves
// begin equal to end and yields an empty string; blanks inside the text stay.
core::stringc trimmed(const core::stringc& text) {
    const std::string s(text.charData());
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return core::stringc(s.substr(begin, end - begin).c_str());
}

// The attribute form of a font description: without "#fnt_", trimmed.
core::stringc fontAttribute(const core::stringc& fontName) {
    // Trimming comes before the prefix test so that leading blanks cannot hide the prefix.
    core::stringc text = trimmed(fontName);
    const std::string s(text.charData());
    // The 5 here and in substr is the length of fontPrefix and must change with it. A shorter text
    // simply compares unequal. " #fnt_ abc " becomes "abc", while a name without the prefix is
    // returned trimmed.
    if (s.compare(0, 5, fontPrefix) == 0)
        return trimmed(core::stringc(s.substr(5).c_str()));
    return text;
}

// Covers inverted rectangles as well as empty ones, since a negative width or height can come from
// the stored placement values.
bool isDegenerate(const core::rect<s32>& r) { return r.getWidth() <= 0 || r.getHeight() <= 0; }

} // namespace

COrvel2DOverlaySceneNode::COrvel2DOverlaySceneNode(ISceneNode* parent, ISceneManager* manager, s32 id,
                                                   gui::IGUIEnvironment* environment,
                                                   gui::ICursorControl* cursorControl,
                                                   const core::vector3df& position)
    : ISceneNode(parent, manager, id, position), Environment(environment),
      CursorControl(RefPtr<gui::ICursorControl>::grab(cursorControl)) {
    // Starts with the default font so that render has something to draw text with until updateFont
    // finds the named one. Without an environment Font stays null and render skips the text.
    if (Environment)
        Font.resetGrab(Environment->getDefaultFont());
}

COrvel2DOverlaySceneNode::~COrvel2DOverlaySceneNode() = default;

void COrvel2DOverlaySceneNode::setCursorControl(gui::ICursorControl* cursorControl) {
    // Passing null is allowed and turns hovering off, because isHovered returns false without a
    // cursor control.
    CursorControl.resetGrab(cursorControl);
}

// ---- placement ----------------------------------------------------------------------------------

core::rect<s32> COrvel2DOverlaySceneNode::getRect(bool scaleToScreen) const {
    // Computes the rectangle in viewport pixels, or in screen pixels when scaleToScreen is set.
    // Without a driver both sizes stay zero: relative placement then collapses to an empty
    // rectangle at the origin, while pixel placement returns its stored values unscaled.
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    core::rect<s32> viewport(0, 0, 0, 0);
    core::dimension2d<s32> screen(0, 0);
    if (driver) {
        viewport = driver->getViewPort();
        screen = driver->getScreenSize();
    }
    const s32 vw = viewport.getWidth();
    const s32 vh = viewport.getHeight();
    s32 x, y, w, h;
    if (PixelMode) {
        x = PosXPixels;
        y = PosYPixels;
        w = WidthPixels;
        h = HeightPixels;
    } else {
        // Relative values are fractions, not percentages: 0.25 on a viewport 800 wide gives 200.
        x = toPixels(PosX * static_cast<f32>(vw));
        y = toPixels(PosY * static_cast<f32>(vh));
        w = toPixels(Width * static_cast<f32>(vw));
        h = toPixels(Height * static_cast<f32>(vh));
    }
    // The size test prevents a division by zero in scaled. Position and extent are scaled
    // separately, each truncating: with a 400 wide viewport on an 800 wide screen, x 100 and w 50
    // become 200 and 100.
    if (scaleToScreen && vw > 0 && vh > 0) {
        x = scaled(x, screen.Width, vw);
        w = scaled(w, screen.Width, vw);
        y = scaled(y, screen.Height, vh);
        h = scaled(h, screen.Height, vh);
    }
    // The far edges are added in 64 bits because position plus size can exceed the s32 range even
    // when each part fits, above all in pixel mode, where the stored values are not limited.
    const s64 right = static_cast<s64>(x) + w;
    const s64 bottom = static_cast<s64>(y) + h;
    auto clampS32 = [](s64 v) { return static_cast<s32>(v > 0x7FFFFFFF ? 0x7FFFFFFF : (v < -0x7FFFFFFF ? -0x7FFFFFFF : v)); };
    return core::rect<s32>(x, y, clampS32(right), clampS32(bottom));
}

bool COrvel2DOverlaySceneNode::isHovered() const {
    // Hovering needs the OnHoverAnimate switch, so with it off every hover colour and image is
    // ignored by render, whatever their own flags say.
    if (!OnHoverAnimate || !CursorControl)
        return false;
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!driver)
        return false;
    const core::dimension2d<s32>& screen = driver->getScreenSize();
    const core::position2df relative = CursorControl->getRelativePosition();
    // The relative cursor position is turned into screen pixels, so it must be compared with the
    // scaled rectangle, getRect(true).
    const s32 cx = toPixels(relative.X * static_cast<f32>(screen.Width));
    const s32 cy = toPixels(relative.Y * static_cast<f32>(screen.Height));
    const core::rect<s32> dest = getRect(true);
    // All four edges count as inside, so a rectangle of zero size is still hovered when the cursor
    // is exactly on its point.
    return cx >= dest.UpperLeftCorner.X && cx <= dest.LowerRightCorner.X && cy >= dest.UpperLeftCorner.Y &&
           cy <= dest.LowerRightCorner.Y;
}

// ---- passes -------------------------------------------------------------------------------------

void COrvel2DOverlaySceneNode::registerForRendering() {
    // Only a visible node is queued for the overlay pass, but the base class call below runs in
    // either case.
    if (IsVisible && SceneManager)
        SceneManager->registerForPass(this, ESNRP_OVERLAY);
    ISceneNode::registerForRendering();
}

void COrvel2DOverlaySceneNode::drawImage(video::IVideoDriver* driver, video::ITexture* texture,
                                         const core::rect<s32>& dest, const core::dimension2d<s32>& screen,
                                         const core::rect<s32>& viewport) const {
    const core::dimension2d<s32>& size = texture->getOriginalSize();
    const core::rect<s32> source(0, 0, size.Width, size.Height);
    // Without KeepAspectRatio the whole image is stretched over dest, which the caller has already
    // scaled to the screen.
    if (!KeepAspectRatio) {
        if (!isDegenerate(dest))
            driver->draw2DImage(texture, dest, source, nullptr, nullptr, true);
        return;
    }
    // Both sizes are used as factors or divisors below, so an image without area is left out.
    if (size.Width <= 0 || size.Height <= 0)
        return;
    // The fit is worked out on the unscaled rectangle and scaled afterwards, so the image keeps
    // its proportions in viewport units even if screen and viewport have different shapes. That is
    // why dest is not used on this path.
    const core::rect<s32> r = getRect(false);
    f64 w = r.getWidth();
    const f64 h = r.getHeight();
    // The full width is tried first, and this is the height it would need. If the rectangle is
    // lower, both sides shrink by the same factor. A 100 by 100 image in a 200 by 100 rectangle
    // needs 200, so the factor 0.5 gives 100 by 100.
    f64 required = w * size.Height / size.Width;
    if (h < required && required > 0.0) {
        const f64 factor = h / required;
        w *= factor;
        required *= factor;
    }
    // The image is anchored at the upper left corner; space left over stays on the right or at the
    // bottom.
    f64 x0 = r.UpperLeftCorner.X, y0 = r.UpperLeftCorner.Y;
    f64 x1 = x0 + w, y1 = y0 + required;
    const s32 vw = viewport.getWidth();
    const s32 vh = viewport.getHeight();
    if (vw > 0 && vh > 0) {
        const f64 sx = static_cast<f64>(screen.Width) / vw;
        const f64 sy = static_cast<f64>(screen.Height) / vh;
        x0 *= sx;
        x1 *= sx;
        y0 *= sy;
        y1 *= sy;
    }
    const core::rect<s32> imageRect(toPixels(static_cast<f32>(x0)), toPixels(static_cast<f32>(y0)),
                                    toPixels(static_cast<f32>(x1)), toPixels(static_cast<f32>(y1)));
    if (!isDegenerate(imageRect))
        driver->draw2DImage(texture, imageRect, source, nullptr, nullptr, true);
}

// Draws back to front: background, image, then text. Changing this order would let the background
// or image cover the text.
void COrvel2DOverlaySceneNode::render() {
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!driver)
        return;
    const core::rect<s32> viewport = driver->getViewPort();
    const core::dimension2d<s32> screen = driver->getScreenSize();
    const core::rect<s32> dest = getRect(true);
    const core::rect<s32> textRect = getRect(false);
    const bool hovered = isHovered();

    if (!isDegenerate(dest)) {
        // The hover colour takes precedence and is painted even when DrawBackground is off, so a
        // background can appear on hover alone.
        if (hovered && OnHoverSetBackgroundColor)
            driver->draw2DRectangle(OnHoverBackgroundColor, dest);
        else if (DrawBackground)
            driver->draw2DRectangle(BackgroundColor, dest);
    }

    video::ITexture* texture = Image.get();
    // The normal image stays in use while hovered unless a hover image is both present and
    // enabled.
    if (hovered && HoverImage && OnHoverShowImage)
        texture = HoverImage.get();
    if (texture)
        drawImage(driver, texture, dest, screen, viewport);

    if (DrawText && Font && !Text.empty() && !isDegenerate(textRect)) {
        std::wstring wide;
        wide.reserve(Text.size());
        // Each byte becomes one wide character. Going through unsigned char keeps bytes above 127
        // positive: 0xE9 becomes 233 instead of a sign-extended value.
        for (u32 i = 0; i < Text.size(); ++i)
            wide += static_cast<wchar_t>(static_cast<unsigned char>(Text.charData()[i]));
        const core::SColor color = hovered && OnHoverSetTextColor ? OnHoverTextColor : TextColor;
        // Any alignment byte other than 1 is drawn as top left, which matters because
        // readFromDocument accepts the byte unchecked.
        const bool centre = Alignment == 1;
        // The 2D text mode is switched on only around this one draw call and must be switched off
        // again, as it is state of the shared driver.
        driver->setText2DMode(true);
        // The same rectangle serves for layout and for clipping, so text that is too long is cut
        // at the edges of the overlay.
        Font->draw(wide.c_str(), textRect, color, centre, centre, &textRect);
        driver->setText2DMode(false);
    }
}

void COrvel2DOverlaySceneNode::setText(const c8* text) {
    // Null is stored as an empty text, which render skips and for which no font is requested.
    Text = text ? text : "";
    requestFontOnce();
}

void COrvel2DOverlaySceneNode::requestFontOnce() {
    // Delays the font lookup until there is text to draw, and stops repeating it once updateFont
    // has set FontRequested. A later change of font name therefore has to call updateFont
    // directly, as readAttributes does.
    if (!FontRequested && DrawText && !Text.empty())
        updateFont();
}

void COrvel2DOverlaySceneNode::updateFont() {
    if (!DrawText || !Environment)
        return;
    // Set before the lookup, so a font that cannot be found is not searched for again on each
    // setText. It is not reached without an environment, which leaves a later request possible.
    FontRequested = true;
    // The manager lives only for this call; the reference that Font takes keeps the result alive
    // afterwards. If no font is found, the previous one stays in use.
    RefPtr<COrvelFontManager> manager =
        RefPtr<COrvelFontManager>::adopt(new COrvelFontManager(Environment->getVideoDriver(), Environment));
    if (gui::IGUIFont* font = manager->getFont(FontName.charData()))
        Font.resetGrab(font);
}

ISceneNode* COrvel2DOverlaySceneNode::clone(ISceneNode* newParent, ISceneManager* newManager) {
    // Falls back to this node's manager when none is given, so that the copy can still reach a
    // driver.
    ISceneManager* manager = newManager ? newManager : SceneManager;
    auto* copy = new COrvel2DOverlaySceneNode(newParent, manager, ID, Environment, CursorControl.get(),
                                              RelativeTranslation);
    copy->copyMembersFrom(this, newManager);
    copy->PixelMode = PixelMode;
    copy->PosXPixels = PosXPixels;
    copy->PosYPixels = PosYPixels;
    copy->WidthPixels = WidthPixels;
    copy->HeightPixels = HeightPixels;
    copy->PosX = PosX;
    copy->PosY = PosY;
    copy->Width = Width;
    copy->Height = Height;
    copy->DrawBackground = DrawBackground;
    copy->BackgroundColor = BackgroundColor;
    // Textures and fonts are shared by reference, not duplicated, so the clone and the original
    // show the same objects.
    copy->Image = Image;
    copy->HoverImage = HoverImage;
    copy->KeepAspectRatio = KeepAspectRatio;
    copy->DrawText = DrawText;
    copy->Alignment = Alignment;
    copy->Text = Text;
    copy->FontName = FontName;
    copy->TextColor = TextColor;
    copy->Font = Font;
    // Copied together with Font, so the clone does not repeat a lookup that has already been made.
    copy->FontRequested = FontRequested;
    copy->OnHoverAnimate = OnHoverAnimate;
    copy->OnHoverSetTextColor = OnHoverSetTextColor;
    copy->OnHoverTextColor = OnHoverTextColor;
    copy->OnHoverSetBackgroundColor = OnHoverSetBackgroundColor;
    copy->OnHoverBackgroundColor = OnHoverBackgroundColor;
    copy->OnHoverShowImage = OnHoverShowImage;
    copy->Box = Box;
    copy->LeadingValue = LeadingValue;
    // With a parent, the creation reference is dropped because the parent holds the node. Without
    // one, the caller receives that reference and has to release it.
    if (newParent)
        copy->releaseReference();
    return copy;
}

// ---- attributes ------------------------------------------------------------------------------------

void COrvel2DOverlaySceneNode::writeAttributes(io::IAttributes* out,
                                               const io::SAttributeReadWriteOptions* options) const {
    if (!out || wantsEngineSet(options))
        return;
    out->addString("Name", Name.charData());
    out->addBool("Visible", IsVisible);
    out->addEnum("Position Mode", PixelMode ? 0 : 1, OrvelOverlayPositionModeNames);
    // Only the values of the active mode are written. Percentages are the stored fractions times
    // 100, so 0.25 appears as 25, and readAttributes multiplies by 0.01.
    if (PixelMode) {
        out->addInt("Pos X (pixels)", PosXPixels);
        out->addInt("Pos Y (pixels)", PosYPixels);
        out->addInt("Width (pixels)", WidthPixels);
        out->addInt("Height (pixels)", HeightPixels);
    } else {
        out->addFloat("Pos X (percent)", PosX * 100.0f);
        out->addFloat("Pos Y (percent)", PosY * 100.0f);
        out->addFloat("Width (percent)", Width * 100.0f);
        out->addFloat("Height (percent)", Height * 100.0f);
    }
    out->addBool("Draw Background", DrawBackground);
    // From here on, dependent attributes appear only while their switch is on, so the set changes
    // shape with the state. This is why readAttributes tests for existence before reading most of
    // them.
    if (DrawBackground) {
        out->addColor("Background Color", BackgroundColor);
        out->addInt("Alpha", static_cast<s32>(BackgroundColor.getAlpha()));
    }
    out->addTexture("Image", Image.get());
    if (Image)
        out->addBool("Keep Aspect Ratio", KeepAspectRatio);
    out->addBool("Draw Text", DrawText);
    if (DrawText) {
        out->addString("Text", Text.charData());
        // Reduces any unexpected alignment byte to 0, matching how render treats it and keeping
        // the index within the name list.
        out->addEnum("Alignment", Alignment == 1 ? 1 : 0, OrvelOverlayAlignmentNames);
        out->addColor("TextColor", TextColor);
        out->addString("Font", fontAttribute(FontName).charData());
    }
    out->addBool("OnHover Animate", OnHoverAnimate);
    if (OnHoverAnimate) {
        out->addBool("OnHover Set TextColor", OnHoverSetTextColor);
        if (OnHoverSetTextColor)
            out->addColor("OnHover TextColor", OnHoverTextColor);
        out->addBool("OnHover Set BackgroundColor", OnHoverSetBackgroundColor);
        if (OnHoverSetBackgroundColor)
            out->addColor("OnHover BackgroundColor", OnHoverBackgroundColor);
        out->addBool("OnHover Show Image", OnHoverShowImage);
        if (OnHoverShowImage)
            out->addTexture("OnHover Image", HoverImage.get());
    }
}

void COrvel2DOverlaySceneNode::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) {
    if (!in || wantsEngineSet(options))
        return;
    if (in->existsAttribute("Name"))
        setName(in->getAsString("Name"));
    if (in->existsAttribute("Visible"))
        setVisible(in->getAsBool("Visible"));

    const s32 mode = in->getAsEnumeration("Position Mode", OrvelOverlayPositionModeNames);
    // An unknown or unreadable mode gives a negative index and keeps the current mode.
    const bool pixelMode = mode < 0 ? PixelMode : mode == 0;
    // Placement values are taken from the set only when the mode is unchanged. On a switch they
    // belong to the old mode, so the current placement is converted instead and the overlay stays
    // where it is.
    if (pixelMode == PixelMode) {
        if (PixelMode) {
            PosXPixels = in->getAsInt("Pos X (pixels)");
            PosYPixels = in->getAsInt("Pos Y (pixels)");
            WidthPixels = in->getAsInt("Width (pixels)");
            HeightPixels = in->getAsInt("Height (pixels)");
        } else {
            PosX = in->getAsFloat("Pos X (percent)") * 0.01f;
            PosY = in->getAsFloat("Pos Y (percent)") * 0.01f;
            Width = in->getAsFloat("Width (percent)") * 0.01f;
            Height = in->getAsFloat("Height (percent)") * 0.01f;
        }
    } else if (pixelMode) {
        // Must run before PixelMode is set, since getRect picks its source by that flag. The
        // unscaled rectangle is used because pixel placement is in viewport units: 0.25 of 800
        // becomes 200.
        const core::rect<s32> r = getRect(false);
        PosXPixels = r.UpperLeftCorner.X;
        PosYPixels = r.UpperLeftCorner.Y;
        WidthPixels = r.getWidth();
        HeightPixels = r.getHeight();
        PixelMode = true;
    } else {
        video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
        const core::rect<s32> viewport = driver ? driver->getViewPort() : core::rect<s32>(0, 0, 0, 0);
        const f32 vw = static_cast<f32>(viewport.getWidth());
        const f32 vh = static_cast<f32>(viewport.getHeight());
        // Without a usable viewport the division is skipped and the earlier fractions remain, but
        // the mode still changes.
        if (vw > 0.0f && vh > 0.0f) {
            PosX = static_cast<f32>(PosXPixels) / vw;
            PosY = static_cast<f32>(PosYPixels) / vh;
            Width = static_cast<f32>(WidthPixels) / vw;
            Height = static_cast<f32>(HeightPixels) / vh;
        }
        PixelMode = false;
    }

    DrawBackground = in->getAsBool("Draw Background");
    if (DrawBackground && in->existsAttribute("Background Color")) {
        BackgroundColor = in->getAsColor("Background Color");
        // Read after the colour, because assigning the colour replaces the alpha too. The separate
        // value wins and is limited to 0 to 255, so 300 becomes 255.
        if (in->existsAttribute("Alpha")) {
            s32 alpha = in->getAsInt("Alpha");
            alpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
            BackgroundColor.setAlpha(static_cast<u32>(alpha));
        }
    }
    if (in->existsAttribute("Image"))
        setImage(in->getAsTexture("Image"));
    if (in->existsAttribute("Keep Aspect Ratio"))
        KeepAspectRatio = in->getAsBool("Keep Aspect Ratio");

    // The old values are kept to detect whether this call changes anything that calls for a new
    // font.
    const bool oldDrawText = DrawText;
    const core::stringc oldFontName = FontName;
    DrawText = in->getAsBool("Draw Text");
    if (DrawText) {
        if (in->existsAttribute("Text"))
            Text = in->getAsString("Text");
        if (in->existsAttribute("Alignment")) {
            const s32 alignment = in->getAsEnumeration("Alignment", OrvelOverlayAlignmentNames);
            // A name that is not in the list gives a negative index, and the former alignment is
            // kept.
            if (alignment >= 0)
                Alignment = static_cast<u8>(alignment);
        }
        if (in->existsAttribute("TextColor")) {
            TextColor = in->getAsColor("TextColor");
            // Text colours set through attributes are made opaque; those read from a document keep
            // their stored alpha.
            TextColor.setAlpha(255);
        }
        if (in->existsAttribute("Font")) {
            // Puts back the prefix that fontAttribute removed, so "abc" in the set becomes
            // "#fnt_abc" in FontName.
            core::stringc font = fontPrefix;
            font += in->getAsString("Font");
            FontName = trimmed(font);
        }
    }
    // A changed name or switch forces a lookup even if one was made before. Otherwise only the
    // first text to appear triggers it.
    if (DrawText != oldDrawText || !(FontName == oldFontName))
        updateFont();
    else
        requestFontOnce();

    OnHoverAnimate = in->getAsBool("OnHover Animate");
    if (OnHoverAnimate) {
        OnHoverSetTextColor = in->getAsBool("OnHover Set TextColor");
        if (in->existsAttribute("OnHover TextColor")) {
            OnHoverTextColor = in->getAsColor("OnHover TextColor");
            OnHoverTextColor.setAlpha(255);
        }
        OnHoverSetBackgroundColor = in->getAsBool("OnHover Set BackgroundColor");
        if (in->existsAttribute("OnHover BackgroundColor")) {
            OnHoverBackgroundColor = in->getAsColor("OnHover BackgroundColor");
            // The hover background borrows the alpha of the normal background, so this has to come
            // after the background colour and its alpha have been read.
            OnHoverBackgroundColor.setAlpha(BackgroundColor.getAlpha());
        }
        OnHoverShowImage = in->getAsBool("OnHover Show Image");
        if (in->existsAttribute("OnHover Image"))
            setHoverImage(in->getAsTexture("OnHover Image"));
    }
}

// ---- document --------------------------------------------------------------------------------------

void COrvel2DOverlaySceneNode::writeToDocument(COrvelSerializer* writer) {
    if (!writer)
        return;
    // The fields carry no names or tags, so order and types must match readFromDocument exactly.
    // LeadingValue is not interpreted in this class, only carried through so that it survives
    // loading and saving.
    writer->writeUInt(LeadingValue);
    writer->writeBool(PixelMode);
    // The flag just written tells the reader whether four integers or four floats follow. The
    // values of the inactive mode are not saved.
    if (PixelMode) {
        writer->writeInt(PosXPixels);
        writer->writeInt(PosYPixels);
        writer->writeInt(WidthPixels);
        writer->writeInt(HeightPixels);
    } else {
        writer->writeFloat(PosX);
        writer->writeFloat(PosY);
        writer->writeFloat(Width);
        writer->writeFloat(Height);
    }
    writer->writeBool(DrawBackground);
    writer->writeColor(BackgroundColor);
    // Unlike the attribute set, the record holds both images and all hover fields whatever their
    // switches say, so settings that are turned off are preserved.
    COrvelTextureReference::write(writer, Image.get());
    COrvelTextureReference::write(writer, HoverImage.get());
    writer->writeBool(KeepAspectRatio);
    writer->writeBool(DrawText);
    writer->writeByte(Alignment);
    writer->writeString(Text);
    writer->writeString(FontName);
    writer->writeColor(TextColor);
    writer->writeBool(OnHoverAnimate);
    writer->writeBool(OnHoverSetTextColor);
    writer->writeColor(OnHoverTextColor);
    writer->writeBool(OnHoverSetBackgroundColor);
    writer->writeColor(OnHoverBackgroundColor);
    writer->writeBool(OnHoverShowImage);
}

void COrvel2DOverlaySceneNode::readFromDocument(COrvelDeserializer* reader) {
    if (!reader)
        return;
    // Fills in the cursor control for nodes created without one; one that is already set is kept.
    if (!CursorControl && reader->getDevice())
        setCursorControl(reader->getDevice()->getCursorControl());
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    LeadingValue = reader->readUInt();
    PixelMode = reader->readBool();
    // Only the group for the stored mode is read, and the other group keeps the values it had
    // before.
    if (PixelMode) {
        PosXPixels = reader->readInt();
        PosYPixels = reader->readInt();
        WidthPixels = reader->readInt();
        HeightPixels = reader->readInt();
    } else {
        PosX = reader->readFloat();
        PosY = reader->readFloat();
        Width = reader->readFloat();
        Height = reader->readFloat();
    }
    DrawBackground = reader->readBool();
    BackgroundColor = reader->readColor();
    // The two texture references are read in the order they were written, image first and hover
    // image second; swapping them would exchange the pictures.
    Image.resetGrab(COrvelTextureReference::readTexture(reader, driver));
    HoverImage.resetGrab(COrvelTextureReference::readTexture(reader, driver));
    KeepAspectRatio = reader->readBool();
    DrawText = reader->readBool();
    Alignment = reader->readByte();
    reader->readString(Text);
    reader->readString(FontName);
    TextColor = reader->readColor();
    OnHoverAnimate = reader->readBool();
    OnHoverSetTextColor = reader->readBool();
    OnHoverTextColor = reader->readColor();
    OnHoverSetBackgroundColor = reader->readBool();
    OnHoverBackgroundColor = reader->readColor();
    OnHoverShowImage = reader->readBool();
    // Waits until the whole record is read, because the lookup depends on DrawText and FontName.
    // Unlike requestFontOnce it ignores FontRequested, so loading into a node that already has a
    // font looks up the new name.
    if (!Text.empty() && DrawText)
        updateFont();
}

SOrvelNodeKind COrvel2DOverlaySceneNode::getDocumentKind() {
    SOrvelNodeKind kind;
    kind.Type = ESNT_ORVEL_2D_OVERLAY;
    kind.ClassName = "COrvel2DOverlayNode";
    // The factory tolerates missing services, device or manager by passing null. The node then
    // lacks a cursor control or an environment, and readFromDocument can still supply the cursor
    // control from the reader's device.
    kind.Create = [](ISceneNode* parent, ISceneManager* manager, s32 id,
                     const core::vector3df& position) -> ISceneNode* {
        krxedit::KrxEditServices* services = krxedit::getServices();
        KrellixDevice* device = services ? services->getDevice() : nullptr;
        return new COrvel2DOverlaySceneNode(parent, manager, id, manager ? manager->getGUIEnvironment() : nullptr,
                                            device ? device->getCursorControl() : nullptr, position);
    };
    return kind;
}

} // namespace scene
} // namespace krx
