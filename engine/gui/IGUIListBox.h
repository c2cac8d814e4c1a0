// IGUIListBox: a list of text lines, one of which may be selected. With automatic scrolling
// the selected line is kept in view.
#pragma once

#include "IGUIElement.h"

namespace krx {
namespace gui {

class IGUIListBox : public IGUIElement {
public:
    using IGUIElement::IGUIElement;

    virtual u32 getItemCount() const = 0;
    // Text of the item at index, or null outside the list.
    virtual const wchar_t* getListItem(u32 index) const = 0;
    // Appends an item (null counts as empty text); returns its index.
    virtual u32 addItem(const wchar_t* text) = 0;
    // Removes the item at index; nothing outside the list. The selection follows its item.
    virtual void removeItem(u32 index) = 0;
    virtual void clear() = 0;

    // Index of the selected item, -1 for none.
    virtual s32 getSelected() const = 0;
    // Selects the item at index; an index outside the list selects nothing.
    virtual void setSelected(s32 index) = 0;

    virtual void setAutoScrollEnabled(bool scroll) = 0;
    virtual bool isAutoScrollEnabled() const = 0;
};

} // namespace gui
} // namespace krx
