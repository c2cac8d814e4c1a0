// The element tree: parent links, child references, absolute rectangles and drawing order.
#include "IGUIElement.h"

#include <algorithm>

namespace krx {
namespace gui {

// Maintains a tree in which each parent owns one reference to each child and the child points back
// without owning. Adding, removing and destroying keep both directions in step. A change of
// rectangle or parent recomputes absolute rectangles from that element downwards, and drawing and
// hit testing walk the children in opposite orders.
IGUIElement::IGUIElement(IGUIEnvironment* environment, IGUIElement* parent, s32 id, const core::rect<s32>& rectangle)
    : environment_(environment), relativeRect_(rectangle), absoluteRect_(rectangle), id_(id) {
    if (parent)
        parent->addChild(this);
    updateAbsolutePosition();
}

IGUIElement::~IGUIElement() {
    // Children still referenced elsewhere live on, so their parent link must be cleared before
    // this element is gone.
    for (IGUIElement* child : children_) {
        child->parent_ = nullptr;
        child->releaseReference();
    }
}

void IGUIElement::setRelativePosition(const core::rect<s32>& rectangle) {
    relativeRect_ = rectangle;
    updateAbsolutePosition();
}

// Needs the parent's absolute rectangle to be current, hence the top-down order. A child at (5, 5)
// in a parent at (10, 20) lands at (15, 25).
void IGUIElement::updateAbsolutePosition() {
    absoluteRect_ = relativeRect_;
    if (parent_)
        absoluteRect_ += parent_->absoluteRect_.UpperLeftCorner;
    for (IGUIElement* child : children_)
        child->updateAbsolutePosition();
}

void IGUIElement::addChild(IGUIElement* child) {
    if (!child || child == this)
        return;
    // Taken before leaving the old parent, whose release could otherwise drop the last reference
    // and delete child. Adding a child to its present parent again moves it to the end, on top of
    // its siblings.
    child->addReference();
    if (child->parent_)
        child->parent_->removeChild(child);
    child->parent_ = this;
    children_.push_back(child);
    child->updateAbsolutePosition();
}

void IGUIElement::removeChild(IGUIElement* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end())
        return;
    children_.erase(it);
    child->parent_ = nullptr;
    // Comes last because it may delete child.
    child->releaseReference();
}

void IGUIElement::remove() {
    if (parent_)
        parent_->removeChild(this);
}

IGUIElement* IGUIElement::getElementFromPoint(const core::position2di& point) {
    if (!isVisible())
        return nullptr;
    // Children are asked before this element's own rectangle is tested, so one reaching outside
    // its parent can still be hit.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        if (IGUIElement* hit = (*it)->getElementFromPoint(point))
            return hit;
    }
    return absoluteRect_.isPointInside(point) ? this : nullptr;
}

void IGUIElement::draw() {
    if (!isVisible())
        return;
    // A child may remove itself while drawing; walk a copy that holds references.
    std::vector<IGUIElement*> children = children_;
    // All references are taken before the first draw, since one child may also remove a later
    // sibling. Children added meanwhile wait for the next pass.
    for (IGUIElement* child : children)
        child->addReference();
    for (IGUIElement* child : children)
        child->draw();
    for (IGUIElement* child : children)
        child->releaseReference();
}

bool IGUIElement::handleEvent(const SEvent&) { return false; }

} // namespace gui
} // namespace krx
