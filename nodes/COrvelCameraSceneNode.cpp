// Document camera: screen-following aspect ratio, registration in and out of editing
// environments, the document attribute set with the aspect ratio choices, and the payload.
#include "COrvelCameraSceneNode.h"

#include <cmath>

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "COrvelTypeTable.h"
#include "IAttributes.h"
#include "ISceneManager.h"
#include "ITexture.h"
#include "IVideoDriver.h"

namespace krx {
namespace scene {

// Runs parallel to OrvelCameraAspectRatios: a literal and its ratio share an index, so index 2 is
// "16:9" here and 1.7777778 there. The null entry ends the list for addEnum and getAsEnumeration,
// which get no count. A new literal needs a ratio at the same index, and the bounds 7 in
// getAspectRatioIndex and 6 in readAttributes have to grow with it.
const c8* const OrvelCameraAspectRatioNames[] = {"Auto (screen resolution)", "4:3", "16:9", "3:2", "2:1",
                                                 "2.35:1", "1:1", nullptr};
const f32 OrvelCameraAspectRatios[7] = {0.0f, 1.3333334f, 1.7777778f, 1.5f, 2.0f, 2.35f, 1.0f};

namespace {
constexpr f32 defaultAspect = 1.3333334f;
constexpr f32 aspectTolerance = 0.000001f;
const c8* const editorIconPath = "textures/~editor_defaults/~default_cam.png";
} // namespace

COrvelCameraSceneNode::COrvelCameraSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id,
                                             const core::vector3df& position, const core::vector3df& lookAt)
    : CCameraSceneNode(parent, manager, id, position, lookAt) {
    // IconSize already holds its in-class value of 10 x 10 when the body runs, so half is 20 / 6 =
    // 3.3333333 and the box is narrower than the 10 unit icon quad.
    const f32 half = (IconSize.Width + IconSize.Height) / 6.0f;
    IconBox = core::aabbox3df(core::vector3df(-half, -half, -half), core::vector3df(half, half, half));
    const f32 w = IconSize.Width * 0.5f;
    const f32 h = IconSize.Height * 0.5f;
    const video::SColor white(0xFFFFFFFF);
    // Corners run bottom left, top left, top right, bottom right in the X-Y plane. Texture v is 0
    // at the top edge, so the picture stands upright. IconIndices refers to this order.
    IconVertices[0] = video::S3DVertex(-w, -h, 0, 0, 0, -1, white, 0, 1);
    IconVertices[1] = video::S3DVertex(-w, h, 0, 0, 0, -1, white, 0, 0);
    IconVertices[2] = video::S3DVertex(w, h, 0, 0, 0, -1, white, 1, 0);
    IconVertices[3] = video::S3DVertex(w, -h, 0, 0, 0, -1, white, 1, 1);
    IconMaterial.Lighting = false;
    IconMaterial.MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
}

void COrvelCameraSceneNode::updateAspectFromScreen() {
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (driver) {
        const core::dimension2d<s32>& screen = driver->getScreenSize();
        // Both operands are cast because the sizes are integers: 1920 x 1080 has to give
        // 1.7777778, not 1. A height of 0 yields 0, which the test below turns into the default.
        Aspect = screen.Height != 0 ? static_cast<f32>(screen.Width) / static_cast<f32>(screen.Height) : 0.0f;
    }
    // This also covers a width of 0, and a missing driver right after a document stored the aspect
    // as 0. Without a driver, a usable earlier Aspect stays.
    if (core::iszero(Aspect, aspectTolerance))
        Aspect = defaultAspect;
    recalculateProjectionMatrix();
}

void COrvelCameraSceneNode::refreshProjectionAndFrustum() {
    // The projection has to come first: the frustum below is cut from the stored view-projection
    // product, which would otherwise still reflect the old field of view, aspect and planes.
    recalculateProjectionMatrix();
    ViewArea.cameraPosition = getWorldPosition();
    ViewArea.setFrom(ViewArea.getTransform(SViewVolume::VM_VIEW_PROJECTION));
}

// ---- passes -------------------------------------------------------------------------------------

void COrvelCameraSceneNode::registerForRendering() {
    io::IAttributes* parameters = SceneManager ? SceneManager->getParameters() : nullptr;
    // True only when both the scene manager and its parameters exist, so the editing branch below
    // uses them without testing again.
    const bool editing = parameters && parameters->getAsBool("KRX_Editor");
    if (!editing) {
        // The culling mode is assigned on every call, before the base registration, so a mode set
        // elsewhere lasts only until the next registration.
        AutomaticCulling = EAC_BOX;
        CCameraSceneNode::registerForRendering();
        return;
    }
    AutomaticCulling = EAC_OFF;
    CCameraSceneNode::registerForRendering();
    if (!IsVisible)
        return;
    SceneManager->registerForPass(this, ESNRP_TRANSPARENT);
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    if (!IconTextureRequested && driver) {
        // Set before the texture is fetched, so a failed load is tried once and not on each
        // registration.
        IconTextureRequested = true;
        core::stringc path = parameters->getAsString("KRX_Editor_Defaulttextures");
        path += editorIconPath;
        IconTexture.resetGrab(driver->getTexture(path.charData()));
        IconMaterial.setTexture(0, IconTexture.get());
    }
}

void COrvelCameraSceneNode::render() {
    if (!SceneManager || !SceneManager->getVideoDriver() || !SceneManager->getActiveCamera())
        return;
    if (SceneManager->getActiveCamera() == this)
        CCameraSceneNode::render();
}

// Only index 0 has its own material, matching getMaterialCount; other indices get whatever the
// base node returns.
video::SMaterial& COrvelCameraSceneNode::getMaterial(u32 index) {
    return index == 0 ? IconMaterial : ISceneNode::getMaterial(index);
}

ISceneNode* COrvelCameraSceneNode::clone(ISceneNode* /*newParent*/, ISceneManager* /*newManager*/) { return nullptr; }

// ---- attributes ------------------------------------------------------------------------------------

s32 COrvelCameraSceneNode::getAspectRatioIndex() const {
    // Tested before the table, because an automatic aspect can equal a listed ratio: a 1920 x 1080
    // screen would otherwise be written as "16:9" and stop following the screen when read back.
    if (AutoAspect)
        return 0;
    // Starts at 1 because entry 0 is a placeholder, not a ratio. The tolerance absorbs float
    // rounding.
    for (s32 i = 1; i < 7; ++i)
        if (core::equals(Aspect, OrvelCameraAspectRatios[i], aspectTolerance))
            return i;
    return 0;
}

void COrvelCameraSceneNode::writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const {
    if (!out)
        return;
    if (options && (options->Flags & io::EARWF_ENGINE_SET)) {
        CCameraSceneNode::writeAttributes(out, options);
        return;
    }
    writeDocumentAttributes(out);
    out->addVector3d("Target", Target);
    out->addVector3d("UpVector", UpVector);
    // The member is in radians and the attribute in degrees; readAttributes converts back. The
    // document payload stores the radians directly.
    out->addFloat("FieldOfView_Degrees", Fovy * core::RADTODEG);
    out->addEnum("AspectRatio", getAspectRatioIndex(), OrvelCameraAspectRatioNames);
    out->addFloat("NearPlane", ZNear);
    out->addFloat("FarPlane", ZFar);
    out->addBool("Active", Active);
}

void COrvelCameraSceneNode::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) {
    if (!in)
        return;
    if (options && (options->Flags & io::EARWF_ENGINE_SET)) {
        CCameraSceneNode::readAttributes(in, options);
        return;
    }
    readDocumentAttributes(in);
    Target = in->getAsVector3d("Target");
    UpVector = in->getAsVector3d("UpVector");
    Fovy = in->getAsFloat("FieldOfView_Degrees") * core::DEGTORAD;
    const s32 ratio = in->getAsEnumeration("AspectRatio", OrvelCameraAspectRatioNames);
    // Index 0 turns screen following on and 1 to 6 pick a fixed ratio, so 3 gives 1.5. Any other
    // result leaves both AutoAspect and Aspect as they were.
    if (ratio == 0) {
        AutoAspect = true;
    } else if (ratio >= 1 && ratio <= 6) {
        AutoAspect = false;
        Aspect = OrvelCameraAspectRatios[ratio];
    }
    ZNear = in->getAsFloat("NearPlane");
    ZFar = in->getAsFloat("FarPlane");
    Active = in->getAsBool("Active");
    if (AutoAspect)
        updateAspectFromScreen();
    // Called last, once target, up vector, field of view, aspect and planes are all in place.
    // updateAspectFromScreen alone rebuilds the projection but not the frustum.
    refreshProjectionAndFrustum();
}

// ---- document --------------------------------------------------------------------------------------

void COrvelCameraSceneNode::writeToDocument(COrvelSerializer* writer) {
    if (!writer)
        return;
    // The values carry no names, so their order and types are the format. readFromDocument has to
    // take them in exactly this sequence.
    writer->writeBox(IconBox);
    writer->writeVector3(Target);
    writer->writeVector3(UpVector);
    writer->writeFloat(Fovy);
    // Automatic mode has no field of its own: 0 stands for it. A fixed 16:9 camera stores
    // 1.7777778 and reads back with AutoAspect false.
    writer->writeFloat(AutoAspect ? 0.0f : Aspect);
    writer->writeFloat(ZNear);
    writer->writeFloat(ZFar);
    writer->writeBool(Active);
}

void COrvelCameraSceneNode::readFromDocument(COrvelDeserializer* reader) {
    if (!reader)
        return;
    IconBox = reader->readBox();
    Target = reader->readVector3();
    UpVector = reader->readVector3();
    Fovy = reader->readFloat();
    Aspect = reader->readFloat();
    ZNear = reader->readFloat();
    ZFar = reader->readFloat();
    Active = reader->readBool();
    // Has to be decided before updateAspectFromScreen, which replaces the 0 with a real ratio and
    // would hide the mark.
    AutoAspect = core::iszero(Aspect, aspectTolerance);
    if (AutoAspect)
        updateAspectFromScreen();
    refreshProjectionAndFrustum();
}

SOrvelNodeKind COrvelCameraSceneNode::getDocumentKind() {
    SOrvelNodeKind kind;
    kind.Type = ESNT_ORVEL_CAMERA;
    kind.ClassName = "COrvelCameraSceneNode";
    // The look-at point stays at its default here; the stored target arrives with
    // readFromDocument.
    kind.Create = [](ISceneNode* parent, ISceneManager* manager, s32 id, const core::vector3df& position) -> ISceneNode* {
        return new COrvelCameraSceneNode(parent, manager, id, position);
    };
    kind.Materials = EOrvelMaterialStore::None;
    return kind;
}

} // namespace scene
} // namespace krx
