// IVideoModeList: the display modes the screen offers (size and colour depth, sorted by
// width, then height, then depth) and the desktop's own mode.
#pragma once

#include "IReferenceCounted.h"
#include "dimension2d.h"

namespace krx {
namespace video {

class IVideoModeList : public virtual IReferenceCounted {
public:
    virtual s32 getDisplayModeCount() const = 0;

    // With at most one mode, mode 0; else the last mode whose size lies within [minSize,
    // maxSize], or when none does the mode whose pixel count is nearest to either bound's.
    virtual core::dimension2d<s32> getDisplayModeSize(const core::dimension2d<s32>& minSize,
                                                      const core::dimension2d<s32>& maxSize) const = 0;

    // Size and depth of the mode at index; (0, 0) and 0 outside the list.
    virtual core::dimension2d<s32> getDisplayModeSize(s32 index) const = 0;
    virtual s32 getDisplayModeDepth(s32 index) const = 0;

    virtual const core::dimension2d<s32>& getDesktopSize() const = 0;
    virtual s32 getDesktopDepth() const = 0;
};

} // namespace video
} // namespace krx
