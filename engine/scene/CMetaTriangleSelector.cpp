// Meta triangle selector: the children's answers one after another.
#include "CMetaTriangleSelector.h"

#include <algorithm>

namespace krx {
namespace scene {

CMetaTriangleSelector::~CMetaTriangleSelector() { removeAllTriangleSelectors(); }

// Duplicates are not filtered out: a selector added twice is counted twice, just as gather asks it
// twice.
s32 CMetaTriangleSelector::getTriangleCount() const {
    s32 count = 0;
    for (const ITriangleSelector* selector : Selectors)
        count += selector->getTriangleCount();
    return count;
}

// Hands each child the free tail of out, in the order of adding. With capacity 10 and a first
// child that writes 4, the second gets out + 4 and room for 6; once 10 are held, later children
// are not asked.
template <class Query>
void CMetaTriangleSelector::gather(core::triangle3df* out, s32 capacity, s32& outCount, const Query& query) const {
    outCount = 0;
    if (!out)
        return;
    for (const ITriangleSelector* selector : Selectors) {
        if (outCount >= capacity)
            break;
        s32 written = 0;
        query(selector, out + outCount, capacity - outCount, written);
        // Clamping keeps outCount between 0 and capacity whatever a child reports: with room for
        // 6, an answer of 9 counts as 6 and -1 as 0.
        outCount += std::max<s32>(0, std::min(written, capacity - outCount));
    }
}

void CMetaTriangleSelector::getTrianglesNearLine(core::triangle3df* out, s32 capacity, s32& outCount,
                                                 const core::line3df& line, const core::matrix4* transform) const {
    gather(out, capacity, outCount, [&](const ITriangleSelector* s, core::triangle3df* o, s32 room, s32& n) {
        s->getTrianglesNearLine(o, room, n, line, transform);
    });
}

void CMetaTriangleSelector::getTrianglesInBox(core::triangle3df* out, s32 capacity, s32& outCount,
                                              const core::aabbox3df& box, const core::matrix4* transform) const {
    gather(out, capacity, outCount, [&](const ITriangleSelector* s, core::triangle3df* o, s32 room, s32& n) {
        s->getTrianglesInBox(o, room, n, box, transform);
    });
}

void CMetaTriangleSelector::getTriangles(core::triangle3df* out, s32 capacity, s32& outCount,
                                         const core::matrix4* transform) const {
    gather(out, capacity, outCount, [&](const ITriangleSelector* s, core::triangle3df* o, s32 room, s32& n) {
        s->getTriangles(o, room, n, transform);
    });
}

// Each entry takes one reference, even if the selector is already in the list;
// removeTriangleSelector gives back one entry and one reference per call.
void CMetaTriangleSelector::addTriangleSelector(ITriangleSelector* selector) {
    if (!selector)
        return;
    selector->addReference();
    Selectors.push_back(selector);
}

bool CMetaTriangleSelector::removeTriangleSelector(ITriangleSelector* selector) {
    auto it = std::find(Selectors.begin(), Selectors.end(), selector);
    if (it == Selectors.end())
        return false;
    (*it)->releaseReference();
    Selectors.erase(it);
    return true;
}

// The swap empties the member before any release, so code run by a selector's destruction sees an
// empty list instead of released pointers.
void CMetaTriangleSelector::removeAllTriangleSelectors() {
    std::vector<ITriangleSelector*> old;
    old.swap(Selectors);
    for (ITriangleSelector* selector : old)
        selector->releaseReference();
}

} // namespace scene
} // namespace krx
