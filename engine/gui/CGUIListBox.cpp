// The list box: item storage, selection that follows removals, scrolling and drawing.
#include "CGUIListBox.h"

#include "IGUIEnvironment.h"
#include "IGUIFont.h"
#include "IVideoDriver.h"

namespace krx {
namespace gui {

namespace {
// Stores the lines of a list box and draws those in view, starting at firstVisible_. Selection and
// scroll position are plain indexes into items_, so removing or clearing items has to adjust both.
// Line height comes from the environment's default font each time it is needed, and the number of
// lines that fit follows from it, so scrolling and drawing agree even after the font changes.
const video::SColor BACKGROUND_COLOR(200, 32, 32, 40);
const video::SColor HIGHLIGHT_COLOR(220, 64, 96, 160);
const video::SColor TEXT_COLOR(255, 230, 230, 230);
const video::SColor SELECTED_TEXT_COLOR(255, 255, 255, 255);
constexpr s32 TEXT_INSET = 3;
} // namespace

CGUIListBox::CGUIListBox(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                         const core::rect<s32>& rectangle, bool drawBackground)
    : IGUIListBox(environment, parent, id, rectangle), drawBackground_(drawBackground) {
    setDebugName("CGUIListBox");
}

const wchar_t* CGUIListBox::getListItem(u32 index) const {
    return index < items_.size() ? items_[index].charData() : nullptr;
}

u32 CGUIListBox::addItem(const wchar_t* text) {
    items_.emplace_back(text ? text : L"");
    return static_cast<u32>(items_.size() - 1);
}

// Removing an item shifts the later ones down by one, so a selection behind it moves along: with
// item 3 selected, removing item 1 leaves 2 selected, and removing item 3 itself leaves -1.
void CGUIListBox::removeItem(u32 index) {
    if (index >= items_.size())
        return;
    items_.erase(items_.begin() + index);
    if (selected_ == static_cast<s32>(index))
        selected_ = -1;
    else if (selected_ > static_cast<s32>(index))
        --selected_;
    clampFirstVisible();
}

void CGUIListBox::clear() {
    items_.clear();
    selected_ = -1;
    firstVisible_ = 0;
}

// The view moves only with automatic scrolling on; otherwise the selected line may lie out of
// view.
void CGUIListBox::setSelected(s32 index) {
    selected_ = (index >= 0 && static_cast<u32>(index) < items_.size()) ? index : -1;
    if (autoScroll_)
        scrollToSelected();
}

s32 CGUIListBox::getItemHeight() const {
    IGUIFont* font = getEnvironment() ? getEnvironment()->getDefaultFont() : nullptr;
    if (!font)
        return DEFAULT_ITEM_HEIGHT;
    s32 height = font->measureText(L"A").Height + font->getLineKerning() + 2;
    // A strongly negative line kerning could bring the sum to zero or below; the fallback keeps
    // the result positive, which the division in getVisibleItemCount() relies on.
    return height > 0 ? height : DEFAULT_ITEM_HEIGHT;
}

u32 CGUIListBox::getVisibleItemCount() const {
    s32 count = getAbsolutePosition().getHeight() / getItemHeight();
    return count > 1 ? static_cast<u32>(count) : 1u;
}

void CGUIListBox::scrollToSelected() {
    if (selected_ < 0)
        return;
    u32 selected = static_cast<u32>(selected_);
    u32 visible = getVisibleItemCount();
    if (selected < firstVisible_)
        firstVisible_ = selected;
    else if (selected >= firstVisible_ + visible)
        firstVisible_ = selected - visible + 1;
}

// Stops the view from running past the end after a removal: 9 items with 7 fitting allow a first
// line of at most 2. A list that fits whole goes back to 0.
void CGUIListBox::clampFirstVisible() {
    u32 count = static_cast<u32>(items_.size());
    u32 visible = getVisibleItemCount();
    u32 maxFirst = count > visible ? count - visible : 0;
    if (firstVisible_ > maxFirst)
        firstVisible_ = maxFirst;
}

void CGUIListBox::draw() {
    if (!isVisible())
        return;
    IGUIEnvironment* environment = getEnvironment();
    video::IVideoDriver* driver = environment ? environment->getVideoDriver() : nullptr;
    if (driver) {
        const core::rect<s32>& box = getAbsolutePosition();
        if (drawBackground_)
            driver->draw2DRectangle(BACKGROUND_COLOR, box, &box);

        IGUIFont* font = environment->getDefaultFont();
        s32 itemHeight = getItemHeight();
        core::rect<s32> line(box.UpperLeftCorner.X, box.UpperLeftCorner.Y, box.LowerRightCorner.X,
                             box.UpperLeftCorner.Y + itemHeight);
        // Runs until a line would start below the box, so a last line that fits only in part is
        // still drawn, cut off by the clip rectangle.
        for (u32 i = firstVisible_; i < items_.size() && line.UpperLeftCorner.Y < box.LowerRightCorner.Y; ++i) {
            bool selected = static_cast<s32>(i) == selected_;
            if (selected)
                driver->draw2DRectangle(HIGHLIGHT_COLOR, line, &box);
            if (font) {
                core::rect<s32> textRect = line;
                textRect.UpperLeftCorner.X += TEXT_INSET;
                font->draw(items_[i].charData(), textRect, selected ? SELECTED_TEXT_COLOR : TEXT_COLOR, false, true,
                           &box);
            }
            line += core::position2di(0, itemHeight);
        }
    }
    IGUIElement::draw();
}

} // namespace gui
} // namespace krx
