// CGUIListBox: the list box of the GUI environment. It draws an optional background, a
// highlight behind the selected line and the visible lines with the environment's default font
// (the lines are laid out but not drawn while there is no font).
#pragma once

#include <vector>

#include "IGUIListBox.h"
#include "krxString.h"

namespace krx {
namespace gui {

class CGUIListBox : public IGUIListBox {
public:
    // Height of a line when the environment has no font.
    static constexpr s32 DEFAULT_ITEM_HEIGHT = 14;

    CGUIListBox(IGUIEnvironment* environment, IGUIElement* parent, s32 id, const core::rect<s32>& rectangle,
                bool drawBackground);

    u32 getItemCount() const override { return static_cast<u32>(items_.size()); }
    const wchar_t* getListItem(u32 index) const override;
    u32 addItem(const wchar_t* text) override;
    void removeItem(u32 index) override;
    void clear() override;
    s32 getSelected() const override { return selected_; }
    void setSelected(s32 index) override;
    void setAutoScrollEnabled(bool scroll) override { autoScroll_ = scroll; }
    bool isAutoScrollEnabled() const override { return autoScroll_; }

    void draw() override;

    // Index of the first line in view.
    u32 getFirstVisibleItem() const { return firstVisible_; }
    // Pixels per line: the font's line height plus a gap, or DEFAULT_ITEM_HEIGHT.
    s32 getItemHeight() const;
    // How many whole lines fit (at least one).
    u32 getVisibleItemCount() const;

private:
    void scrollToSelected();
    void clampFirstVisible();

    std::vector<core::stringw> items_;
    s32 selected_ = -1;
    u32 firstVisible_ = 0;
    bool autoScroll_ = false;
    bool drawBackground_;
};

} // namespace gui
} // namespace krx
