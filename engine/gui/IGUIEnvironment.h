// IGUIEnvironment: the user-interface layer of a device: a tree of elements under one root
// that is drawn over the 3D scene, the fonts it draws text with, and the receiver of the input
// events that the application leaves unconsumed.
#pragma once

#include "IReferenceCounted.h"
#include "rect.h"

namespace krx {

struct SEvent;
class IEventReceiver;

namespace io {
class IFileSystem;
} // namespace io

namespace video {
class IVideoDriver;
} // namespace video

namespace gui {

class IGUIElement;
class IGUIFont;
class IGUIListBox;

class IGUIEnvironment : public virtual IReferenceCounted {
public:
    // Draws every visible element (call between beginScene and endScene).
    virtual void drawAll() = 0;

    // Offers an input event to the elements; true when one consumed it.
    virtual bool postInputEvent(const SEvent& event) = 0;

    // The application's receiver (borrowed, may be null) for events the elements send.
    virtual void setUserEventReceiver(IEventReceiver* receiver) = 0;

    virtual video::IVideoDriver* getVideoDriver() const = 0;
    virtual io::IFileSystem* getFileSystem() const = 0;

    // The element that covers the whole screen and holds every top-level element.
    virtual IGUIElement* getRootGUIElement() = 0;

    // Adds a list box at rectangle inside parent (the root when null). The parent owns it; the
    // result is borrowed.
    virtual IGUIListBox* addListBox(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr, s32 id = -1,
                                    bool drawBackground = false) = 0;

    // Removes every element below the root.
    virtual void clear() = 0;

    // The font registered under fileName (compared without case), or null.
    virtual IGUIFont* getFont(const c8* fileName) = 0;
    // The built-in font registered under "#DefaultFont", or null while there is none.
    virtual IGUIFont* getDefaultFont() = 0;
    // Registers font (grabbed) under name; an existing entry of that name is replaced.
    virtual void addFont(const c8* name, IGUIFont* font) = 0;
};

// A new environment (owned by the caller) drawing with driver; both arguments are grabbed and
// may be null.
IGUIEnvironment* createGUIEnvironment(io::IFileSystem* fileSystem, video::IVideoDriver* driver);

} // namespace gui
} // namespace krx
