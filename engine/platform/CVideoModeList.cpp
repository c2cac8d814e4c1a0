// The display mode list: ordering, duplicate removal and the choice of a mode between bounds.
#include "CVideoModeList.h"

#include <algorithm>
#include <cstdlib>

namespace krx {
namespace video {

CVideoModeList::CVideoModeList() : desktopSize_(0, 0) { setDebugName("CVideoModeList"); }

// Keeps modes_ sorted by width, height and depth at each insertion, which the binary search here
// and the backward scan in getDisplayModeSize both depend on.
void CVideoModeList::addMode(const core::dimension2d<s32>& size, s32 depth) {
    auto less = [](const SMode& a, const SMode& b) {
        if (a.Size.Width != b.Size.Width)
            return a.Size.Width < b.Size.Width;
        if (a.Size.Height != b.Size.Height)
            return a.Size.Height < b.Size.Height;
        return a.Depth < b.Depth;
    };
    SMode mode{size, depth};
    auto it = std::lower_bound(modes_.begin(), modes_.end(), mode, less);
    // lower_bound gives the first mode not less than the new one; if the new one is not less than
    // it either, the two are equal and nothing is added.
    if (it != modes_.end() && !less(mode, *it))
        return;
    modes_.insert(it, mode);
}

void CVideoModeList::setDesktop(const core::dimension2d<s32>& size, s32 depth) {
    desktopSize_ = size;
    desktopDepth_ = depth;
}

core::dimension2d<s32> CVideoModeList::getDisplayModeSize(s32 index) const {
    if (index < 0 || index >= getDisplayModeCount())
        return core::dimension2d<s32>(0, 0);
    return modes_[static_cast<size_t>(index)].Size;
}

s32 CVideoModeList::getDisplayModeDepth(s32 index) const {
    if (index < 0 || index >= getDisplayModeCount())
        return 0;
    return modes_[static_cast<size_t>(index)].Depth;
}

core::dimension2d<s32> CVideoModeList::getDisplayModeSize(const core::dimension2d<s32>& minSize,
                                                          const core::dimension2d<s32>& maxSize) const {
    // An empty list also ends here, since index 0 is then out of range and yields (0, 0). Below
    // this point modes_[best] therefore exists.
    if (modes_.size() <= 1)
        return getDisplayModeSize(0);

    // Walking backwards finds the widest fitting mode first, and the tallest among those of equal
    // width.
    for (auto it = modes_.rbegin(); it != modes_.rend(); ++it) {
        const core::dimension2d<s32>& size = it->Size;
        if (size.Width >= minSize.Width && size.Height >= minSize.Height && size.Width <= maxSize.Width &&
            size.Height <= maxSize.Height)
            return size;
    }

    // Pixel counts are formed in 64 bits so that large bounds cannot overflow s32.
    const s64 minPixels = static_cast<s64>(minSize.Width) * minSize.Height;
    const s64 maxPixels = static_cast<s64>(maxSize.Width) * maxSize.Height;
    size_t best = 0;
    s64 bestDistance = -1;
    for (size_t i = 0; i < modes_.size(); ++i) {
        s64 pixels = static_cast<s64>(modes_[i].Size.Width) * modes_[i].Size.Height;
        // With bounds 800x600 (480000) and 1024x768 (786432), 640x480 has 307200 pixels and lies
        // 172800 away, while 1920x1080 lies 1287168 away, so 640x480 wins.
        s64 distance = std::min(std::abs(pixels - minPixels), std::abs(pixels - maxPixels));
        // The negative start value accepts the first mode; the strict comparison then keeps the
        // earlier mode on a tie.
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return modes_[best].Size;
}

} // namespace video
} // namespace krx
