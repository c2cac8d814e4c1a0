// The GUI environment: root sized to the screen, element creation, event routing and fonts.
#include "CGUIEnvironment.h"

#include "CGUIListBox.h"
#include "SEvent.h"
#include "krxLog.h"

namespace krx {
namespace gui {

namespace {
const c8* const DEFAULT_FONT_NAME = "#DefaultFont";

core::rect<s32> screenRect(video::IVideoDriver* driver) {
    if (!driver)
        return core::rect<s32>(0, 0, 0, 0);
    const core::dimension2d<s32>& size = driver->getScreenSize();
    return core::rect<s32>(0, 0, size.Width, size.Height);
}
} // namespace

CGUIEnvironment::CGUIEnvironment(io::IFileSystem* fileSystem, video::IVideoDriver* driver)
    : IGUIElement(this, nullptr, 0, screenRect(driver)), fileSystem_(RefPtr<io::IFileSystem>::grab(fileSystem)),
      driver_(RefPtr<video::IVideoDriver>::grab(driver)) {
    IGUIEnvironment::setDebugName("CGUIEnvironment");
}

CGUIEnvironment::~CGUIEnvironment() = default;

void CGUIEnvironment::drawAll() {
    core::rect<s32> screen = screenRect(driver_.get());
    if (driver_ && !(getRelativePosition() == screen))
        setRelativePosition(screen);
    draw();
}

bool CGUIEnvironment::postInputEvent(const SEvent& event) {
    IGUIElement* target = nullptr;
    if (event.EventType == EET_MOUSE_INPUT_EVENT) {
        target = getElementFromPoint(core::position2di(event.MouseInput.X, event.MouseInput.Y));
        if (target == this)
            target = nullptr;
    }
    // An element that does not consume an event hands it up to its parents.
    for (IGUIElement* element = target; element && element != this; element = element->getParent()) {
        if (element->handleEvent(event))
            return true;
    }
    return false;
}

IGUIListBox* CGUIEnvironment::addListBox(const core::rect<s32>& rectangle, IGUIElement* parent, s32 id,
                                         bool drawBackground) {
    auto* box = new CGUIListBox(this, parent ? parent : this, id, rectangle, drawBackground);
    box->releaseReference();
    return box;
}

void CGUIEnvironment::clear() {
    while (!getChildren().empty())
        removeChild(getChildren().back());
}

std::string CGUIEnvironment::registryKey(const c8* name) {
    std::string key(name ? name : "");
    for (char& c : key)
        c = core::detail::foldLower(c);
    return key;
}

IGUIFont* CGUIEnvironment::getFont(const c8* fileName) {
    auto it = fonts_.find(registryKey(fileName));
    if (it != fonts_.end())
        return it->second.get();
    if (!fileName || !fileSystem_ || !fileSystem_->fileExists(fileName)) {
        os::log("Could not load font because the file does not exist", fileName ? fileName : "", ELL_ERROR);
        return nullptr;
    }
    os::log("Could not load font", fileName, ELL_ERROR);
    return nullptr;
}

IGUIFont* CGUIEnvironment::getDefaultFont() {
    auto it = fonts_.find(registryKey(DEFAULT_FONT_NAME));
    return it != fonts_.end() ? it->second.get() : nullptr;
}

void CGUIEnvironment::addFont(const c8* name, IGUIFont* font) {
    if (!font)
        return;
    fonts_[registryKey(name)] = RefPtr<IGUIFont>::grab(font);
}

IGUIEnvironment* createGUIEnvironment(io::IFileSystem* fileSystem, video::IVideoDriver* driver) {
    return new CGUIEnvironment(fileSystem, driver);
}

} // namespace gui
} // namespace krx
