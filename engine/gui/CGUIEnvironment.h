// CGUIEnvironment: the GUI environment of the device: the root element sized to the screen,
// the font registry with the built-in font, and the routing of input events to the elements.
#pragma once

#include "CGUIFontRegistry.h"
#include "IGUIElement.h"
#include "IGUIEnvironment.h"
#include "IGUIFont.h"
#include "IFileSystem.h"
#include "IVideoDriver.h"
#include "RefPtr.h"

namespace krx {
namespace gui {

class CGUIEnvironment : public IGUIEnvironment, public IGUIElement {
public:
    // With a driver, the built-in font is loaded and registered.
    CGUIEnvironment(io::IFileSystem* fileSystem, video::IVideoDriver* driver);
    ~CGUIEnvironment() override;

    void drawAll() override;
    bool postInputEvent(const SEvent& event) override;
    void setUserEventReceiver(IEventReceiver* receiver) override { userReceiver_ = receiver; }
    video::IVideoDriver* getVideoDriver() const override { return driver_.get(); }
    io::IFileSystem* getFileSystem() const override { return fileSystem_.get(); }
    IGUIElement* getRootGUIElement() override { return this; }
    IGUIListBox* addListBox(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr, s32 id = -1,
                            bool drawBackground = false) override;
    void clear() override;
    IGUIFont* getFont(const c8* fileName) override;
    IGUIFont* getDefaultFont() override;
    void addFont(const c8* name, IGUIFont* font) override;

    IEventReceiver* getUserEventReceiver() const { return userReceiver_; }

private:
    RefPtr<io::IFileSystem> fileSystem_;
    RefPtr<video::IVideoDriver> driver_;
    IEventReceiver* userReceiver_ = nullptr;
    CGUIFontRegistry fonts_;
};

} // namespace gui
} // namespace krx
