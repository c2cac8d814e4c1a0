// Font registry: lookup by lower-cased name, loading font sheet files on demand and loading
// the built-in font from the sheet compiled into the program.
#include "CGUIFontRegistry.h"

#include "CGUIFont.h"
#include "CMemoryReadFile.h"
#include "IGUIEnvironment.h"
#include "IReadFile.h"
#include "krxBuiltInFont.h"
#include "krxLog.h"

namespace krx {
namespace gui {

namespace {

// Bytes of an XML font description read to find its font type.
constexpr u32 XML_PROBE_SIZE = 4096;

// Keeps fonts in a map keyed by lower-cased name and hands out borrowed pointers while the map
// holds the references. A request is answered from the map first and a font sheet is read only on
// a miss, so asking again for a loaded file costs no second load. The built-in font takes another
// path: its sheet is produced in memory, wrapped as a read file and parsed by CGUIFont, then
// registered either in this registry or in a GUI environment.
bool hasXmlExtension(const std::string& lowerName) {
    return lowerName.size() >= 4 && lowerName.compare(lowerName.size() - 4, 4, ".xml") == 0;
}

const c8* const MSG_NO_BUILT_IN_FONT = "Error: Could not load built-in Font. Did you compile without the BMP loader?";

// The built-in font drawn with driver, or null (with a logged error).
RefPtr<CGUIFont> createBuiltInFont(video::IVideoDriver* driver) {
    // Declared before file so that the bytes outlive the reader, which is given a pointer to them.
    const std::vector<u8> sheet = builtinfont::createSheetFile();
    RefPtr<io::IReadFile> file = RefPtr<io::IReadFile>::adopt(new io::CMemoryReadFile(
        sheet.data(), static_cast<long>(sheet.size()), CGUIFontRegistry::BUILT_IN_FONT_NAME, false));
    RefPtr<CGUIFont> font = RefPtr<CGUIFont>::adopt(new CGUIFont(driver, CGUIFontRegistry::BUILT_IN_FONT_NAME));
    if (!font->loadFromReadFile(file.get())) {
        os::log(MSG_NO_BUILT_IN_FONT, ELL_ERROR);
        return nullptr;
    }
    return font;
}

} // namespace

CGUIFontRegistry::CGUIFontRegistry(io::IFileSystem* fileSystem, video::IVideoDriver* driver)
    : FileSystem(RefPtr<io::IFileSystem>::grab(fileSystem)), Driver(RefPtr<video::IVideoDriver>::grab(driver)) {}

CGUIFontRegistry::~CGUIFontRegistry() = default;

// Folds the name char by char, so "Fonts/Main.BMP" and "fonts/main.bmp" share one entry. A null
// name gives the empty key.
std::string CGUIFontRegistry::registryKey(const c8* name) {
    std::string key(name ? name : "");
    for (char& c : key)
        c = core::detail::foldLower(c);
    return key;
}

bool CGUIFontRegistry::fileExists(const c8* fileName) const {
    if (FileSystem)
        return FileSystem->fileExists(fileName);
    // Without a file system the test is to open the file; the RefPtr drops it again on return.
    RefPtr<io::IReadFile> file = RefPtr<io::IReadFile>::adopt(io::createReadFile(fileName));
    return file.get() != nullptr;
}

IGUIFont* CGUIFontRegistry::findFont(const c8* name) const {
    auto it = Fonts.find(registryKey(name));
    return it != Fonts.end() ? it->second.get() : nullptr;
}

IGUIFont* CGUIFontRegistry::getFont(const c8* fileName) {
    if (IGUIFont* font = findFont(fileName))
        return font;
    if (!fileName || !*fileName || !fileExists(fileName)) {
        os::log("Could not load font because the file does not exist", fileName ? fileName : "", ELL_ERROR);
        return nullptr;
    }
    // The folded key serves the extension test and the map, while the file is opened by fileName
    // as given, because case can matter on disk.
    const std::string key = registryKey(fileName);
    if (hasXmlExtension(key)) {
        // Only font sheet images are read here; XML descriptions are recognised to say why not.
        RefPtr<io::IReadFile> file = RefPtr<io::IReadFile>::adopt(
            FileSystem ? FileSystem->openFileForReading(fileName) : io::createReadFile(fileName));
        std::string head(XML_PROBE_SIZE, '\0');
        // A file that did not open counts as zero bytes read, and the resize below cuts head to
        // the bytes received, so the searches never see the padding.
        const s32 got = file ? file->read(&head[0], XML_PROBE_SIZE) : 0;
        head.resize(got > 0 ? static_cast<size_t>(got) : 0);
        if (head.find("<font") != std::string::npos && head.find("\"vector\"") != std::string::npos)
            os::log("Unable to load font, XML vector fonts are not supported yet", fileName, ELL_ERROR);
        else
            os::log("Unable to load font, XML bitmap font descriptions are not supported", fileName, ELL_ERROR);
        return nullptr;
    }
    RefPtr<CGUIFont> font = RefPtr<CGUIFont>::adopt(new CGUIFont(Driver.get(), fileName));
    if (!font->loadFromFile(fileName))
        return nullptr;
    // Reached only after a successful load, so a failed file leaves no entry and is tried again on
    // the next call. The entry's reference keeps the returned pointer valid after the local one is
    // gone.
    Fonts[key] = font;
    return font.get();
}

void CGUIFontRegistry::addFont(const c8* name, IGUIFont* font) {
    if (!font)
        return;
    Fonts[registryKey(name)] = RefPtr<IGUIFont>::grab(font);
}

bool CGUIFontRegistry::loadBuiltInFont() {
    RefPtr<CGUIFont> font = createBuiltInFont(Driver.get());
    if (!font)
        return false;
    addFont(BUILT_IN_FONT_NAME, font.get());
    return true;
}

bool addBuiltInFont(IGUIEnvironment* environment) {
    RefPtr<CGUIFont> font = createBuiltInFont(environment ? environment->getVideoDriver() : nullptr);
    if (!font)
        return false;
    environment->addFont(CGUIFontRegistry::BUILT_IN_FONT_NAME, font.get());
    return true;
}

} // namespace gui
} // namespace krx
