// The GUI environment: root sized to the screen, element creation, event routing and fonts.
#include "CGUIEnvironment.h"

#include "CGUIListBox.h"
#include "SEvent.h"

namespace krx {
namespace gui {

namespace {
// Makes the environment the root of its own element tree, sized from the driver's screen, and
// routes mouse events to the element under the pointer and then up through its parents. Drawing
// first brings the root's size up to date and then draws the tree. Font requests are passed on to
// the registry, and a missing driver gives an empty root and no built-in font.
core::rect<s32> screenRect(video::IVideoDriver* driver) {
    if (!driver)
        return core::rect<s32>(0, 0, 0, 0);
    const core::dimension2d<s32>& size = driver->getScreenSize();
    return core::rect<s32>(0, 0, size.Width, size.Height);
}
} // namespace

// The base is built before the members, so the size comes from the driver argument and not from
// driver_.
CGUIEnvironment::CGUIEnvironment(io::IFileSystem* fileSystem, video::IVideoDriver* driver)
    : IGUIElement(this, nullptr, 0, screenRect(driver)), fileSystem_(RefPtr<io::IFileSystem>::grab(fileSystem)),
      driver_(RefPtr<video::IVideoDriver>::grab(driver)), fonts_(fileSystem, driver) {
    IGUIEnvironment::setDebugName("CGUIEnvironment");
    if (driver)
        fonts_.loadBuiltInFont();
}

CGUIEnvironment::~CGUIEnvironment() = default;

void CGUIEnvironment::drawAll() {
    core::rect<s32> screen = screenRect(driver_.get());
    // Checked on every draw, so the root follows a changed screen size but is repositioned only
    // when it differs.
    if (driver_ && !(getRelativePosition() == screen))
        setRelativePosition(screen);
    draw();
}

bool CGUIEnvironment::postInputEvent(const SEvent& event) {
    IGUIElement* target = nullptr;
    if (event.EventType == EET_MOUSE_INPUT_EVENT) {
        target = getElementFromPoint(core::position2di(event.MouseInput.X, event.MouseInput.Y));
        // A hit on the root alone means no element is under the pointer, so the event is reported
        // as not consumed.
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
    // Drops the creation reference; the parent keeps the box alive, and the returned pointer is
    // borrowed.
    box->releaseReference();
    return box;
}

void CGUIEnvironment::clear() {
    // The child list is read afresh on each pass, since removeChild changes it.
    while (!getChildren().empty())
        removeChild(getChildren().back());
}

IGUIFont* CGUIEnvironment::getFont(const c8* fileName) { return fonts_.getFont(fileName); }

IGUIFont* CGUIEnvironment::getDefaultFont() { return fonts_.getBuiltInFont(); }

void CGUIEnvironment::addFont(const c8* name, IGUIFont* font) { fonts_.addFont(name, font); }

IGUIEnvironment* createGUIEnvironment(io::IFileSystem* fileSystem, video::IVideoDriver* driver) {
    // The caller receives the creation reference and has to release it.
    return new CGUIEnvironment(fileSystem, driver);
}

} // namespace gui
} // namespace krx
