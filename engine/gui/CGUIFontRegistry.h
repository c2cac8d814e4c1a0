// CGUIFontRegistry: the fonts of a GUI environment by lower-cased name: fonts loaded on demand
// from font sheet files, the built-in font ("#DefaultFont") and fonts registered by others
// (such as fonts rasterised from system fonts).
#pragma once

#include <map>
#include <string>

#include "IGUIFont.h"
#include "IFileSystem.h"
#include "IVideoDriver.h"
#include "RefPtr.h"

namespace krx {
namespace gui {

class IGUIEnvironment;

class CGUIFontRegistry {
public:
    // Name of the built-in font.
    static constexpr const c8* BUILT_IN_FONT_NAME = "#DefaultFont";

    // A registry loading files through fileSystem (or straight from disk when null) and making
    // textures with driver; both are grabbed and may be null.
    CGUIFontRegistry(io::IFileSystem* fileSystem, video::IVideoDriver* driver);
    ~CGUIFontRegistry();
    CGUIFontRegistry(const CGUIFontRegistry&) = delete;
    CGUIFontRegistry& operator=(const CGUIFontRegistry&) = delete;

    // The font registered under fileName (case ignored); otherwise the font sheet of that file,
    // loaded and registered. Null (with a logged error) when the file is missing or unusable.
    IGUIFont* getFont(const c8* fileName);
    // The font registered under name (case ignored), or null; loads nothing.
    IGUIFont* findFont(const c8* name) const;
    // The built-in font, or null while there is none.
    IGUIFont* getBuiltInFont() const { return findFont(BUILT_IN_FONT_NAME); }
    // Registers font (grabbed) under name; an entry of the same name is replaced. Null is ignored.
    void addFont(const c8* name, IGUIFont* font);
    // Loads the built-in font from its sheet compiled into the program and registers it; false
    // (with a logged error) when the driver cannot read it.
    bool loadBuiltInFont();
    u32 getFontCount() const { return static_cast<u32>(Fonts.size()); }

private:
    static std::string registryKey(const c8* name);
    bool fileExists(const c8* fileName) const;

    RefPtr<io::IFileSystem> FileSystem;
    RefPtr<video::IVideoDriver> Driver;
    std::map<std::string, RefPtr<IGUIFont>> Fonts;
};

// Loads the built-in font with environment's video driver and registers it in environment under
// "#DefaultFont"; false (with a logged error) when it cannot be read.
bool addBuiltInFont(IGUIEnvironment* environment);

} // namespace gui
} // namespace krx
