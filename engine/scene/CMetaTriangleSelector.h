// CMetaTriangleSelector: several selectors answering as one; the collision world of a scene.
#pragma once

#include <vector>

#include "IMetaTriangleSelector.h"

namespace krx {
namespace scene {

// Keeps an ordered list of child selectors and answers a query by filling one buffer of the caller
// from child after child. The line, box and transform reach each child unchanged.
class CMetaTriangleSelector : public IMetaTriangleSelector {
public:
    CMetaTriangleSelector() = default;
    ~CMetaTriangleSelector() override;

    // Copying is ruled out because a memberwise copy would share the pointers without taking
    // references, and both destructors would then release them.
    CMetaTriangleSelector(const CMetaTriangleSelector&) = delete;
    CMetaTriangleSelector& operator=(const CMetaTriangleSelector&) = delete;

    s32 getTriangleCount() const override;
    void getTrianglesNearLine(core::triangle3df* out, s32 capacity, s32& outCount, const core::line3df& line,
                              const core::matrix4* transform = nullptr) const override;
    void getTrianglesInBox(core::triangle3df* out, s32 capacity, s32& outCount, const core::aabbox3df& box,
                           const core::matrix4* transform = nullptr) const override;
    void getTriangles(core::triangle3df* out, s32 capacity, s32& outCount,
                      const core::matrix4* transform = nullptr) const override;

    void addTriangleSelector(ITriangleSelector* selector) override;
    bool removeTriangleSelector(ITriangleSelector* selector) override;
    void removeAllTriangleSelectors() override;
    u32 getSelectorCount() const override { return static_cast<u32>(Selectors.size()); }

private:
    // Runs query on every child with the room left after the previous ones.
    template <class Query> void gather(core::triangle3df* out, s32 capacity, s32& outCount, const Query& query) const;

    // Each entry holds one reference and is never null, since addTriangleSelector turns null away;
    // the loops rely on this and call through the pointers unchecked.
    std::vector<ITriangleSelector*> Selectors;
};

} // namespace scene
} // namespace krx
