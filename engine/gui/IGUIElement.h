// IGUIElement: a rectangle of the user interface in a tree of elements. A parent holds one
// reference to each child and draws its visible children after itself; positions are relative
// to the parent, the absolute rectangle follows from them.
#pragma once

#include <vector>

#include "IEventReceiver.h"
#include "IReferenceCounted.h"
#include "rect.h"

namespace krx {
namespace gui {

class IGUIEnvironment;

class IGUIElement : public virtual IReferenceCounted, public IEventReceiver {
public:
    // Creates an element inside parent (which grabs it) at rectangle relative to the parent.
    IGUIElement(IGUIEnvironment* environment, IGUIElement* parent, s32 id, const core::rect<s32>& rectangle);
    ~IGUIElement() override;

    IGUIElement(const IGUIElement&) = delete;
    IGUIElement& operator=(const IGUIElement&) = delete;

    IGUIEnvironment* getEnvironment() const { return environment_; }
    IGUIElement* getParent() const { return parent_; }
    s32 getID() const { return id_; }
    void setID(s32 id) { id_ = id; }

    // Rectangle relative to the parent's upper-left corner.
    const core::rect<s32>& getRelativePosition() const { return relativeRect_; }
    void setRelativePosition(const core::rect<s32>& rectangle);
    // Rectangle in client-area pixels.
    const core::rect<s32>& getAbsolutePosition() const { return absoluteRect_; }
    // Recomputes the absolute rectangle of this element and all below it.
    void updateAbsolutePosition();

    virtual bool isVisible() const { return visible_; }
    virtual void setVisible(bool visible) { visible_ = visible; }

    // Moves child (grabbed) under this element, taking it from its old parent.
    void addChild(IGUIElement* child);
    // Takes child out of this element, releasing the reference held for it.
    void removeChild(IGUIElement* child);
    // Takes this element out of its parent.
    void remove();
    const std::vector<IGUIElement*>& getChildren() const { return children_; }

    // The topmost visible element at point, searching children last-drawn first; null if none.
    IGUIElement* getElementFromPoint(const core::position2di& point);

    // Draws the visible children; elements override it to draw themselves first.
    virtual void draw();

    // Elements consume nothing unless they say so.
    bool handleEvent(const SEvent& event) override;

private:
    IGUIEnvironment* environment_;
    IGUIElement* parent_ = nullptr;
    std::vector<IGUIElement*> children_;
    core::rect<s32> relativeRect_;
    core::rect<s32> absoluteRect_;
    s32 id_;
    bool visible_ = true;
};

} // namespace gui
} // namespace krx
