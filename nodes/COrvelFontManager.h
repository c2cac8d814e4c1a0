// COrvelFontManager: turns font descriptions ("#fnt_10;Default;Arial;Normal;Normal;False") into
// bitmap fonts of a GUI environment. fontconfig resolves the face (Arial -> Liberation Sans),
// FreeType draws the glyphs into a font sheet of the marker format the GUI fonts read, and the
// sheet is written as a BMP file into the run's private directory, loaded and registered under
// the description. Each description is drawn once per run.
#pragma once

#include <string>

#include "IReferenceCounted.h"
#include "RefPtr.h"
#include "krxString.h"

namespace krx {
namespace video {
class IImage;
class IVideoDriver;
} // namespace video
namespace gui {
class IGUIEnvironment;
class IGUIFont;
} // namespace gui
namespace scene {

// The six fields of a font description.
struct SOrvelFontDescription {
    s32 Size = 0;          // points
    core::stringc Style;   // label, not used
    core::stringc Face;    // face name
    bool Italic = false;
    bool Bold = false;
    bool LastFlag = false; // parsed, not used
};

class COrvelFontManager : public virtual IReferenceCounted {
public:
    // Both are grabbed; either may be null (then no font is made).
    COrvelFontManager(video::IVideoDriver* driver, gui::IGUIEnvironment* environment);
    ~COrvelFontManager() override;

    COrvelFontManager(const COrvelFontManager&) = delete;
    COrvelFontManager& operator=(const COrvelFontManager&) = delete;

    // The font of a description: the environment's font registered under the description
    // (trimmed, lower-cased) when there is one, otherwise a newly drawn one registered there.
    // Null (with one logged line) when the description does not parse, the size is not positive
    // or no face can be drawn; the caller keeps its font then. Borrowed.
    gui::IGUIFont* getFont(const c8* fontString);

    // Splits "#fnt_" + six ';'-separated fields, each trimmed of spaces, tabs and line ends. False
    // for anything else, for a size that is not a finite number and for a face over 255 bytes.
    static bool parseFontString(const c8* fontString, SOrvelFontDescription& out);

    // The font sheet of a description in the marker format (A8R8G8B8, 512 wide, a power of two
    // high), or null when no face can be drawn. Owned by the caller. Sizes are clamped to
    // what a sheet of at most 8192 rows holds.
    video::IImage* createFontSheet(const SOrvelFontDescription& description);

    // "quillstone_" + face (unsafe characters replaced) + "_" + size + "_t"/"_f" (bold) +
    // "_t"/"_f" (italic) + ".bmp".
    static core::stringc getSheetFileName(const SOrvelFontDescription& description);

    // Number of sheets drawn by every manager of this run (cached descriptions are not drawn).
    static u32 getSheetsDrawn();

private:
    gui::IGUIFont* loadSheet(const std::string& key, const std::string& path);

    RefPtr<video::IVideoDriver> Driver;
    RefPtr<gui::IGUIEnvironment> Environment;
};

} // namespace scene
} // namespace krx
