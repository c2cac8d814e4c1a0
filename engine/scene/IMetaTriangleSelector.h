// IMetaTriangleSelector: a triangle selector made of other selectors. Every query asks the
// children in order, each filling the room the previous ones left.
#pragma once

#include "ITriangleSelector.h"

namespace krx {
namespace scene {

class IMetaTriangleSelector : public ITriangleSelector {
public:
    // Adds a reference to selector and appends it; null is ignored.
    virtual void addTriangleSelector(ITriangleSelector* selector) = 0;
    // Releases and removes the first entry of selector; false when it was not there.
    virtual bool removeTriangleSelector(ITriangleSelector* selector) = 0;
    virtual void removeAllTriangleSelectors() = 0;
    // Number of child selectors.
    virtual u32 getSelectorCount() const = 0;
};

} // namespace scene
} // namespace krx
