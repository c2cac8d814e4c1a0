// Document billboard: camera-facing quad, size and box rules, payload and attribute sets.
#include "COrvelBillboardSceneNode.h"

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "COrvelTypeTable.h"
#include "IAttributes.h"
#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"

namespace krx {
namespace scene {

namespace {
// Bits of the single flag byte in the document record. writeToDocument() and readFromDocument()
// share them, so changing a value changes how existing records are read.
constexpr u8 occludesLightBit = 1;
constexpr u8 isVerticalBit = 2;
// Two triangles that share the diagonal from corner 0 to corner 2. The corners run bottom right,
// top right, top left, bottom left as the camera sees them, and the colours, texture coordinates
// and positions all rely on that order.
const u16 quadIndices[6] = {0, 2, 1, 0, 3, 2};

// Null options or a missing flag select the document set, so the engine set has to be asked for
// explicitly.
bool wantsEngineSet(const io::SAttributeReadWriteOptions* options) {
    return options && (options->Flags & io::EARWF_ENGINE_SET);
}
} // namespace

COrvelBillboardSceneNode::COrvelBillboardSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id,
                                                   const core::vector3df& position,
                                                   const core::dimension2d<f32>& size, core::SColor colorTop,
                                                   core::SColor colorBottom)
    : IBillboardSceneNode(parent, manager, id, position) {
    setSize(size);
    // Texture coordinates are set only here. render() rewrites just the position and normal of
    // each vertex, so these and the colours persist between draws.
    const core::vector2df coords[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    for (u32 i = 0; i < 4; ++i)
        Vertices[i].TCoords = coords[i];
    setColor(colorTop, colorBottom);
}

void COrvelBillboardSceneNode::setSize(const core::dimension2d<f32>& size) {
    Size = size;
    // A zero width or height is stored as 1, which keeps the drawn quad from collapsing to a line
    // or point.
    if (Size.Width == 0.0f)
        Size.Width = 1.0f;
    if (Size.Height == 0.0f)
        Size.Height = 1.0f;
    const f32 w = size.Width;
    const f32 h = size.Height;
    // The box depends on IsVertical, so the flag must be set before this call. For a size of 6 by
    // 3, a vertical billboard gets ±2, ±1, ±2, while a free one gets a cube of ±(6 + 3) / 6 =
    // ±1.5.
    if (IsVertical) {
        Box.MinEdge.set(-w / 3.0f, -h / 3.0f, -w / 3.0f);
        Box.MaxEdge.set(w / 3.0f, h / 3.0f, w / 3.0f);
    } else {
        const f32 extent = (w + h) / 6.0f;
        Box.MinEdge.set(-extent, -extent, -extent);
        Box.MaxEdge.set(extent, extent, extent);
    }
}

void COrvelBillboardSceneNode::setColor(const core::SColor& top, const core::SColor& bottom) {
    // Corners 0 and 3 form the lower edge, 1 and 2 the upper one. The vertices are the only place
    // where the colours are kept.
    Vertices[0].Color = bottom;
    Vertices[1].Color = top;
    Vertices[2].Color = top;
    Vertices[3].Color = bottom;
}

void COrvelBillboardSceneNode::setColor(const core::SColor& all) {
    for (video::S3DVertex& vertex : Vertices)
        vertex.Color = all;
}

void COrvelBillboardSceneNode::getColor(core::SColor& top, core::SColor& bottom) const {
    // One corner of each edge is enough, since both setters give the two corners of an edge the
    // same colour.
    top = Vertices[1].Color;
    bottom = Vertices[0].Color;
}

video::SMaterial& COrvelBillboardSceneNode::getMaterial(u32 /*index*/) { return Material; }

// ---- passes -------------------------------------------------------------------------------------

void COrvelBillboardSceneNode::registerForRendering() {
    if (IsVisible && SceneManager)
        SceneManager->registerForPass(this, ESNRP_AUTOMATIC);
    ISceneNode::registerForRendering();
}

void COrvelBillboardSceneNode::render() {
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
    if (!driver || !camera)
        return;

    const core::vector3df p = getWorldPosition();
    const core::vector3df c = camera->getWorldPosition();
    // The camera's viewing direction is used, not the line from camera to billboard, so free
    // billboards all lie parallel to the view plane.
    core::vector3df view = camera->getTarget() - c;
    view.normalize();
    const core::vector3df up = camera->getUpVector();

    core::vector3df horizontal = up.crossProduct(view);
    // The cross product vanishes when the camera looks along its up vector. Swapping X and Y then
    // gives a usable side axis: up (0, 1, 0) becomes (1, 0, 0).
    if (horizontal.getLength() == 0.0f)
        horizontal.set(up.Y, up.X, up.Z);
    horizontal.normalize();
    horizontal *= Size.Width * 0.5f;

    core::vector3df vertical;
    // Upright mode keeps the quad's height on the world Y axis, whatever the camera's pitch. The
    // minus sign makes the vector point down, as the cross product in the other branch does for an
    // upright camera, so corner 0 stays at the bottom.
    if (IsVertical) {
        vertical.set(0.0f, -Size.Height * 0.5f, 0.0f);
    } else {
        vertical = horizontal.crossProduct(view);
        // The cross product still carries half the width as its length, so it is normalized before
        // scaling. A 4 by 2 billboard ends up with half-axes of length 2 and 1.
        vertical.normalize();
        vertical *= Size.Height * 0.5f;
    }

    const core::vector3df normal = -view;
    for (video::S3DVertex& vertex : Vertices)
        vertex.Normal = normal;
    Vertices[0].Pos = p + horizontal + vertical;
    Vertices[1].Pos = p + horizontal - vertical;
    Vertices[2].Pos = p - horizontal - vertical;
    Vertices[3].Pos = p - horizontal + vertical;

    // The corners are already in world space, so the world matrix must be identity or the node's
    // position would be applied twice.
    driver->setTransform(video::ETS_WORLD, core::matrix4());
    driver->setMaterial(Material);
    driver->drawTriangleList(Vertices, 4, quadIndices, 2);
}

ISceneNode* COrvelBillboardSceneNode::clone(ISceneNode* newParent, ISceneManager* newManager) {
    ISceneManager* manager = newManager ? newManager : SceneManager;
    auto* copy = new COrvelBillboardSceneNode(newParent, manager, ID, RelativeTranslation, Size);
    // Receives newManager as passed, possibly null, unlike the constructor, which got the fallback
    // manager.
    copy->copyMembersFrom(this, newManager);
    copy->Material = Material;
    copy->OccludesLight = OccludesLight;
    copy->IsVertical = IsVertical;
    // The constructor computed its box before IsVertical was copied, so the source's box is taken
    // over instead. This also preserves a box loaded from a document.
    copy->Box = Box;
    // With a parent, the creation reference is dropped and the parent keeps the copy alive.
    // Without one, the caller owns that reference.
    if (newParent)
        copy->releaseReference();
    return copy;
}

// ---- attributes ------------------------------------------------------------------------------------

void COrvelBillboardSceneNode::writeAttributes(io::IAttributes* out,
                                               const io::SAttributeReadWriteOptions* options) const {
    if (!out)
        return;
    if (!wantsEngineSet(options)) {
        writeDocumentAttributes(out);
        out->addFloat("Width", Size.Width);
        out->addFloat("Height", Size.Height);
        out->addBool("OccludesLight", OccludesLight);
        out->addBool("IsVertical", IsVertical);
        return;
    }
    ISceneNode::writeAttributes(out, options);
    out->addFloat("Width", Size.Width);
    out->addFloat("Height", Size.Height);
    // Corner 1 holds the top colour and corner 0 the bottom one, matching setColor().
    out->addColor("Shade_Top", Vertices[1].Color);
    out->addColor("Shade_Down", Vertices[0].Color);
}

void COrvelBillboardSceneNode::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) {
    if (!in)
        return;
    if (!wantsEngineSet(options)) {
        readDocumentAttributes(in);
        const f32 width = in->getAsFloat("Width");
        const f32 height = in->getAsFloat("Height");
        // Both flags are read before setSize(), because the box it computes depends on IsVertical.
        OccludesLight = in->getAsBool("OccludesLight");
        IsVertical = in->getAsBool("IsVertical");
        setSize(core::dimension2d<f32>(width, height));
        return;
    }
    ISceneNode::readAttributes(in, options);
    setSize(core::dimension2d<f32>(in->getAsFloat("Width"), in->getAsFloat("Height")));
    // The colours change only when both attributes exist; a lone one is ignored and the current
    // pair stays.
    if (in->existsAttribute("Shade_Top") && in->existsAttribute("Shade_Down"))
        setColor(in->getAsColor("Shade_Top"), in->getAsColor("Shade_Down"));
}

// ---- document --------------------------------------------------------------------------------------

void COrvelBillboardSceneNode::writeToDocument(COrvelSerializer* writer) {
    if (!writer)
        return;
    // The record is the box, width, height and flag byte, in that order. readFromDocument() must
    // consume the same sequence, or everything after the mismatch is misread.
    writer->writeBox(Box);
    writer->writeFloat(Size.Width);
    writer->writeFloat(Size.Height);
    // With both options on, the byte is 1 | 2 = 3.
    u8 flags = 0;
    if (OccludesLight)
        flags |= occludesLightBit;
    if (IsVertical)
        flags |= isVerticalBit;
    writer->writeByte(flags);
}

void COrvelBillboardSceneNode::readFromDocument(COrvelDeserializer* reader) {
    if (!reader)
        return;
    // Box and size are assigned directly rather than through setSize(), so the stored box is kept
    // as it is, until a later setSize() call recomputes it.
    Box = reader->readBox();
    Size.Width = reader->readFloat();
    Size.Height = reader->readFloat();
    const u8 flags = reader->readByte();
    OccludesLight = (flags & occludesLightBit) != 0;
    IsVertical = (flags & isVerticalBit) != 0;
}

SOrvelNodeKind COrvelBillboardSceneNode::getDocumentKind() {
    SOrvelNodeKind kind;
    kind.Type = ESNT_ORVEL_BILLBOARD;
    kind.ClassName = "COrvelBillboardSceneNode";
    // Size and colours are left to the constructor's default arguments; the size is then replaced
    // when the record or the attributes are read.
    kind.Create = [](ISceneNode* parent, ISceneManager* manager, s32 id,
                     const core::vector3df& position) -> ISceneNode* {
        return new COrvelBillboardSceneNode(parent, manager, id, position);
    };
    return kind;
}

} // namespace scene
} // namespace krx
