// CVideoModeList: the sorted list of display modes a device reports; modes equal in size and
// depth are kept once.
#pragma once

#include <vector>

#include "IVideoModeList.h"

namespace krx {
namespace video {

class CVideoModeList : public IVideoModeList {
public:
    CVideoModeList();

    s32 getDisplayModeCount() const override { return static_cast<s32>(modes_.size()); }
    core::dimension2d<s32> getDisplayModeSize(const core::dimension2d<s32>& minSize,
                                              const core::dimension2d<s32>& maxSize) const override;
    core::dimension2d<s32> getDisplayModeSize(s32 index) const override;
    s32 getDisplayModeDepth(s32 index) const override;
    const core::dimension2d<s32>& getDesktopSize() const override { return desktopSize_; }
    s32 getDesktopDepth() const override { return desktopDepth_; }

    // Adds a mode unless an equal one is present; the list stays sorted.
    void addMode(const core::dimension2d<s32>& size, s32 depth);
    void setDesktop(const core::dimension2d<s32>& size, s32 depth);

private:
    struct SMode {
        core::dimension2d<s32> Size;
        s32 Depth;
    };

    std::vector<SMode> modes_;
    core::dimension2d<s32> desktopSize_;
    s32 desktopDepth_ = 0;
};

} // namespace video
} // namespace krx
