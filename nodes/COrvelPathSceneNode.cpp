// Document path: the point list, the Hermite curve through it, payload, attributes and the
// debug drawing.
#include "COrvelPathSceneNode.h"

#include <cmath>

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "COrvelTypeTable.h"
#include "IAttributes.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"

namespace krx {
namespace scene {

namespace {
// Half an edge in world units: point markers are drawn at already transformed positions, so they
// stay 1 unit wide whatever the node's scale.
constexpr f32 pointBoxHalfSize = 0.5f;
constexpr u32 curveStepsPerSegment = 16;

// Null options count as a request for the document set.
bool wantsEngineSet(const io::SAttributeReadWriteOptions* options) {
    return options && (options->Flags & io::EARWF_ENGINE_SET);
}
} // namespace

// The three starting points give the box (0, 0, 0)-(20, 5, 5).
COrvelPathSceneNode::COrvelPathSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id,
                                         const core::vector3df& position)
    : ISceneNode(parent, manager, id, position) {
    Points.push_back(core::vector3df(0, 0, 0));
    Points.push_back(core::vector3df(10, 5, 5));
    Points.push_back(core::vector3df(20, 0, 0));
    recalculateBox();
}

// The box is in node space and encloses the points only; the curve between them is not sampled.
void COrvelPathSceneNode::recalculateBox() {
    if (Points.empty()) {
        Box = core::aabbox3df(-1, -1, -1, 1, 1, 1);
        return;
    }
    // Starting from the first point keeps the old extents, and an origin the path may not touch,
    // out of the box.
    Box.reset(Points[0]);
    for (u32 i = 1; i < Points.size(); ++i)
        Box.addInternalPoint(Points[i]);
}

// World position of point i. An index out of range gives the world origin, not the node's
// position.
core::vector3df COrvelPathSceneNode::getPoint(u32 i) const {
    if (i >= Points.size())
        return core::vector3df(0, 0, 0);
    return AbsoluteTransformation.transformPoint(Points[i]);
}

// Cubic Hermite interpolation: t is scaled to a segment number plus a fraction f, and the tangent
// at each end is the difference of that point's neighbours times Tightness. Fewer than two points
// give (0, 0, 0), untransformed even when local is false.
core::vector3df COrvelPathSceneNode::getPathPosition(f32 t, bool local) const {
    const s64 count = static_cast<s64>(Points.size());
    if (count < 2)
        return core::vector3df(0, 0, 0);
    // NaN would pass through the clamp below, as its comparisons are all false, and has no valid
    // integer conversion.
    if (std::isnan(t))
        t = 0.0f;

    s64 n;
    if (IsClosedCircle) {
        // The closed curve repeats with period 1; reducing t first keeps the index arithmetic
        // in range for any finite or infinite t.
        n = count;
        // Here t = -0.25 becomes 0.75. A tiny negative t can round to exactly 1, which makes i
        // equal count; the modulo for k then brings it back to point 0.
        t = std::isfinite(t) ? t - std::floor(t) : 0.0f;
    } else {
        // An open path has one segment fewer than points. At t = 1, i is the last point and f is
        // 0, so the result is exactly that point.
        n = count - 1;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    }

    const f32 s = static_cast<f32>(n) * t;
    const s64 i = static_cast<s64>(std::floor(s));
    const f32 f = s - static_cast<f32>(i);
    const s64 k = ((i % count) + count) % count;

    // Neighbours wrap round on a closed path. On an open one they stick to the end points, so in
    // the first segment p0 equals p1 and the starting tangent is (p2 - p1) * Tightness.
    auto index = [&](s64 j) -> u32 {
        if (IsClosedCircle) {
            j %= count;
            if (j < 0)
                j += count;
        } else {
            j = j < 0 ? 0 : (j >= count ? count - 1 : j);
        }
        return static_cast<u32>(j);
    };
    const core::vector3df& p0 = Points[index(k - 1)];
    const core::vector3df& p1 = Points[index(k)];
    const core::vector3df& p2 = Points[index(k + 1)];
    const core::vector3df& p3 = Points[index(k + 2)];

    const core::vector3df t1 = (p2 - p0) * Tightness;
    const core::vector3df t2 = (p3 - p1) * Tightness;
    const f32 f2 = f * f;
    const f32 f3 = f2 * f;
    // Hermite weights: h1 and h2 blend the end points and always sum to 1, h3 and h4 weight the
    // tangents. With the constructor's open path, t = 0.25 gives s = 0.5, i = 0, f = 0.5 and
    // weights 0.5, 0.5, 0.125, -0.125; a Tightness of 0.5 then yields (4.375, 2.8125, 2.8125).
    const f32 h1 = 2.0f * f3 - 3.0f * f2 + 1.0f;
    const f32 h2 = 3.0f * f2 - 2.0f * f3;
    const f32 h3 = f3 - 2.0f * f2 + f;
    const f32 h4 = f3 - f2;
    const core::vector3df result = p1 * h1 + p2 * h2 + t1 * h3 + t2 * h4;
    return local ? result : AbsoluteTransformation.transformPoint(result);
}

// ---- passes -------------------------------------------------------------------------------------

void COrvelPathSceneNode::registerForRendering() {
    // The path draws nothing but debug data, so it joins a pass only while that is shown; the base
    // call runs either way.
    if (IsVisible && DebugDataVisible != EDS_OFF && SceneManager)
        SceneManager->registerForPass(this, ESNRP_AUTOMATIC);
    ISceneNode::registerForRendering();
}

void COrvelPathSceneNode::render() {
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!driver)
        return;
    // getPoint and getPathPosition already return world positions; the node's own matrix here
    // would transform them twice.
    driver->setTransform(video::ETS_WORLD, core::matrix4());
    video::SMaterial material;
    material.Lighting = false;
    driver->setMaterial(material);
    const video::SColor pointColor(255, 255, 255, 0);
    const video::SColor curveColor(255, 255, 128, 0);
    const core::vector3df half(pointBoxHalfSize, pointBoxHalfSize, pointBoxHalfSize);
    for (u32 i = 0; i < Points.size(); ++i) {
        const core::vector3df p = getPoint(i);
        driver->draw3DBox(core::aabbox3df(p - half, p + half), pointColor);
    }
    if (Points.size() < 2)
        return;
    // A closed path has an extra segment from the last point to the first: three points give 48
    // lines closed, 32 open. The final step is t = 1, which a closed path maps back to 0, so the
    // loop meets its start.
    const u32 segments = (IsClosedCircle ? Points.size() : Points.size() - 1) * curveStepsPerSegment;
    core::vector3df previous = getPathPosition(0.0f);
    for (u32 i = 1; i <= segments; ++i) {
        const core::vector3df next = getPathPosition(static_cast<f32>(i) / static_cast<f32>(segments));
        driver->draw3DLine(previous, next, curveColor);
        previous = next;
    }
}

ISceneNode* COrvelPathSceneNode::clone(ISceneNode* newParent, ISceneManager* newManager) {
    ISceneManager* manager = newManager ? newManager : SceneManager;
    auto* copy = new COrvelPathSceneNode(newParent, manager, ID, RelativeTranslation);
    copy->copyMembersFrom(this, newManager);
    copy->Tightness = Tightness;
    copy->IsClosedCircle = IsClosedCircle;
    copy->Points = Points;
    copy->Box = Box;
    // With a parent holding the copy, the creation reference is given up; without one, the caller
    // owns it.
    if (newParent)
        copy->releaseReference();
    return copy;
}

// ---- attributes ----------------------------------------------------------------------------------

void COrvelPathSceneNode::writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const {
    if (!out || wantsEngineSet(options))
        return;
    writeDocumentAttributes(out);
    out->addBool("IsClosedCircle", IsClosedCircle);
    out->addFloat("Tightness", Tightness);
}

// An attribute that is absent leaves the current value alone. The points are not part of this set;
// they travel in the payload only.
void COrvelPathSceneNode::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) {
    if (!in || wantsEngineSet(options))
        return;
    readDocumentAttributes(in);
    if (in->existsAttribute("IsClosedCircle"))
        IsClosedCircle = in->getAsBool("IsClosedCircle");
    if (in->existsAttribute("Tightness"))
        Tightness = in->getAsFloat("Tightness");
}

// ---- payload -------------------------------------------------------------------------------------

void COrvelPathSceneNode::writeToDocument(COrvelSerializer* writer) {
    if (!writer)
        return;
    writer->writeBox(Box);
    writer->writeFloat(Tightness);
    writer->writeBool(IsClosedCircle);
    writer->writeUInt(0);
    writer->writeUInt(Points.size());
    for (u32 i = 0; i < Points.size(); ++i)
        writer->writeVector3(Points[i]);
}

void COrvelPathSceneNode::readFromDocument(COrvelDeserializer* reader) {
    if (!reader)
        return;
    Box = reader->readBox();
    Tightness = reader->readFloat();
    IsClosedCircle = reader->readBool();
    reader->readUInt();
    const u32 count = reader->readUInt();
    Points.clear();
    // A point takes 12 bytes (three 4-byte floats), so 3 points need 36. Checking before
    // reallocate keeps a damaged count from causing a huge allocation; the path is then left
    // without points, but with the box, tightness and closed flag just read.
    if (!reader->fitsInChunk(count, 12))
        return;
    Points.reallocate(count);
    for (u32 i = 0; i < count; ++i)
        Points.push_back(reader->readVector3());
}

SOrvelNodeKind COrvelPathSceneNode::getDocumentKind() {
    SOrvelNodeKind kind;
    kind.Type = ESNT_ORVEL_PATH;
    kind.ClassName = "COrvelPathSceneNode";
    kind.Create = [](ISceneNode* parent, ISceneManager* manager, s32 id,
                     const core::vector3df& position) -> ISceneNode* {
        // The new node holds the constructor's three points until readFromDocument replaces them.
        return new COrvelPathSceneNode(parent, manager, id, position);
    };
    return kind;
}

} // namespace scene
} // namespace krx
