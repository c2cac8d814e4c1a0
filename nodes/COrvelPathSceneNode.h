// COrvelPathSceneNode: the document's path ("fpth"): a list of points in node coordinates
// through which a smooth curve (Catmull-Rom style Hermite segments) runs, open or closed. The
// follow-path behaviour moves nodes along it. Invisible in play; with debug data shown it draws
// a small box per point and the curve.
#pragma once

#include "IOrvelSerializationSupport.h"
#include "ISceneNode.h"
#include "krxArray.h"

namespace krx {
namespace scene {

struct SOrvelNodeKind;

class COrvelPathSceneNode : public ISceneNode, public IOrvelSerializationSupport {
public:
    // A new path holds (0, 0, 0), (10, 5, 5), (20, 0, 0); Tightness 0.5, open.
    COrvelPathSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1,
                        const core::vector3df& position = core::vector3df(0, 0, 0));

    // Registers for the automatic pass only when visible with debug data shown.
    void registerForRendering() override;
    // The point boxes and the curve in world space, lighting off.
    void render() override;
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    u32 getType() const override { return ESNT_ORVEL_PATH; }
    // Copies Tightness, IsClosedCircle, the points and Box.
    ISceneNode* clone(ISceneNode* newParent = nullptr, ISceneManager* newManager = nullptr) override;

    // Point i in world coordinates; (0, 0, 0) for an index out of range.
    core::vector3df getPoint(u32 i) const;
    // The curve at progress t (0 start, 1 end; a closed path repeats with period 1), in world
    // coordinates unless local is set. Fewer than two points give (0, 0, 0). A t that is not a
    // number counts as 0.
    core::vector3df getPathPosition(f32 t, bool local = false) const;

    // The points in node coordinates; call recalculateBox after changing them.
    core::array<core::vector3df>& getPoints() { return Points; }
    const core::array<core::vector3df>& getPoints() const { return Points; }
    u32 getPointCount() const { return Points.size(); }
    // Box = the points' bounding box; (-1, -1, -1)-(1, 1, 1) without points.
    void recalculateBox();

    f32 getTightness() const { return Tightness; }
    void setTightness(f32 tightness) { Tightness = tightness; }
    bool isClosedCircle() const { return IsClosedCircle; }
    void setClosedCircle(bool closed) { IsClosedCircle = closed; }

    // Document set: the common set, "IsClosedCircle", "Tightness". Engine set: nothing.
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

    // Payload: box, Tightness, IsClosedCircle, u32 0, u32 point count, the points. Reading
    // replaces the points (a count larger than the chunk holds reads none) and takes the box as
    // stored.
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

    // The document kind "fpth": creation; materials are written.
    static SOrvelNodeKind getDocumentKind();

private:
    core::aabbox3df Box;
    f32 Tightness = 0.5f;
    bool IsClosedCircle = false;
    core::array<core::vector3df> Points;
};

} // namespace scene
} // namespace krx
