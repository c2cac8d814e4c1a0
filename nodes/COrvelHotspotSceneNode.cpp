// Document hotspot: projection, drawing, attribute set and payload.
#include "COrvelHotspotSceneNode.h"

#include <cmath>

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "COrvelTextureReference.h"
#include "COrvelTypeTable.h"
#include "IAttributes.h"
#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"

namespace krx {
namespace scene {

namespace {

// Shows an image at the screen position of a point in the world and carries the click actions that
// belong to it. render asks getDrawnRect for the target rectangle, which in turn relies on
// getScreenPosition; a point that cannot be projected comes back as the OrvelHotspotOffScreen pair
// and ends as an empty rectangle that is not drawn. The attribute set and the document payload
// both carry size, caption, image and actions, but the payload marks an enabled action by the
// presence of its chunk rather than by a stored flag.
bool wantsEngineSet(const io::SAttributeReadWriteOptions* options) {
    return options && (options->Flags & io::EARWF_ENGINE_SET);
}

// Half of size scaled by the screen / viewport ratio, as the image is drawn.
s32 halfExtent(s32 size, s32 screen, s32 viewport) {
    // An empty viewport counts as unscaled, which also avoids dividing by zero.
    const f64 ratio = viewport > 0 ? static_cast<f64>(screen) / viewport : 1.0;
    f64 extent = ratio * size;
    if (!(extent == extent))
        extent = 0.0;
    extent = extent > 1.0e6 ? 1.0e6 : (extent < -1.0e6 ? -1.0e6 : extent);
    // The fraction is dropped before halving, so an unscaled size of 65 gives 32 and a drawn width
    // of 64. The limits above keep the cast within the s32 range.
    return static_cast<s32>(extent) / 2;
}

} // namespace

COrvelHotspotSceneNode::COrvelHotspotSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id,
                                               const core::vector3df& position)
    : ISceneNode(parent, manager, id, position) {
    AutomaticCulling = EAC_OFF;
}

// ---- projection and drawing -----------------------------------------------------------------------

core::position2di COrvelHotspotSceneNode::getScreenPosition(ICameraSceneNode* camera) const {
    const core::position2di offScreen(OrvelHotspotOffScreen, OrvelHotspotOffScreen);
    // Without a camera argument the scene's active camera is used; if there is none either, the
    // off-screen pair is returned.
    if (!camera && SceneManager)
        camera = SceneManager->getActiveCamera();
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!camera || !driver)
        return offScreen;
    const core::vector3df p = getAbsoluteTransformation().getTranslation();
    const f32 position[4] = {p.X, p.Y, p.Z, 1.0f};
    f32 view[4];
    f32 clip[4];
    // The point goes through the view matrix first and the projection second. w is kept so that
    // the division can be done later.
    camera->getViewMatrix().transformVector4(position, view);
    camera->getProjectionMatrix().transformVector4(view, clip);
    const f32 w = clip[3];
    // A negative w means the point lies behind the camera; dividing by it would mirror the point
    // back onto the screen.
    if (w < 0.0f || !std::isfinite(w) || !std::isfinite(clip[0]) || !std::isfinite(clip[1]))
        return offScreen;
    const core::rect<s32> viewport = driver->getViewPort();
    const core::dimension2d<s32>& screen = driver->getScreenSize();
    const s32 vw = viewport.getWidth();
    const s32 vh = viewport.getHeight();
    // This is half the viewport, in whole pixels, scaled to the screen: a screen of 802 over a
    // viewport of 401 gives 2 * 200 = 400. It serves as both the centre and the scale of the
    // projection.
    const f64 sx = vw > 0 ? static_cast<f64>(screen.Width) / vw * (vw / 2) : 0.0;
    const f64 sy = vh > 0 ? static_cast<f64>(screen.Height) / vh * (vh / 2) : 0.0;
    // A w of exactly zero passes the test above, so it is replaced by a factor of 1 instead of
    // being divided by.
    const f64 inverse = w == 0.0f ? 1.0 : 1.0 / w;
    const f64 x = sx + std::floor(sx * clip[0] * inverse + 0.5);
    // Clip y points up and screen y points down, hence the subtraction. With sy = 300, clip y =
    // 0.5 and w = 1, the result is 300 - floor(150.5) = 150.
    const f64 y = sy - std::floor(sy * clip[1] * inverse + 0.5);
    // The test is negated so that a NaN also lands off screen. The bound keeps both casts within
    // the s32 range.
    if (!(std::fabs(x) < 1.0e8 && std::fabs(y) < 1.0e8))
        return offScreen;
    return core::position2di(static_cast<s32>(x), static_cast<s32>(y));
}

core::rect<s32> COrvelHotspotSceneNode::getDrawnRect() const {
    const core::position2di p = getScreenPosition();
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!driver || (p.X == OrvelHotspotOffScreen && p.Y == OrvelHotspotOffScreen))
        return core::rect<s32>(0, 0, 0, 0);
    const core::rect<s32> viewport = driver->getViewPort();
    const core::dimension2d<s32>& screen = driver->getScreenSize();
    // Equal halves on both sides keep the rectangle centred: at (400, 300), an unscaled 64 x 32
    // image covers (368, 284) to (432, 316).
    const s32 hw = halfExtent(WidthPixels, screen.Width, viewport.getWidth());
    const s32 hh = halfExtent(HeightPixels, screen.Height, viewport.getHeight());
    return core::rect<s32>(p.X - hw, p.Y - hh, p.X + hw, p.Y + hh);
}

void COrvelHotspotSceneNode::registerForRendering() {
    if (IsVisible && SceneManager)
        SceneManager->registerForPass(this, ESNRP_TRANSPARENT);
    ISceneNode::registerForRendering();
}

void COrvelHotspotSceneNode::render() {
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    // Without an image nothing is drawn, yet getDrawnRect still reports the area, since it depends
    // on the size fields alone.
    if (!driver || !Image)
        return;
    const core::rect<s32> dest = getDrawnRect();
    if (dest.getWidth() <= 0 || dest.getHeight() <= 0)
        return;
    const core::dimension2d<s32>& size = Image->getOriginalSize();
    driver->draw2DImage(Image.get(), dest, core::rect<s32>(0, 0, size.Width, size.Height), nullptr, nullptr, true);
}

ISceneNode* COrvelHotspotSceneNode::clone(ISceneNode* newParent, ISceneManager* newManager) {
    ISceneManager* manager = newManager ? newManager : SceneManager;
    auto* copy = new COrvelHotspotSceneNode(newParent, manager, ID, RelativeTranslation);
    copy->copyMembersFrom(this, newManager);
    copy->Box = Box;
    copy->WidthPixels = WidthPixels;
    copy->HeightPixels = HeightPixels;
    copy->Data = Data;
    // The texture is shared with the original through a further reference; the pixels are not
    // copied.
    copy->Image = Image;
    // Given a parent, the copy is held by it and the returned pointer is borrowed; otherwise the
    // caller owns the copy.
    if (newParent)
        copy->releaseReference();
    return copy;
}

// ---- attributes ------------------------------------------------------------------------------------

void COrvelHotspotSceneNode::writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const {
    if (!out || wantsEngineSet(options))
        return;
    writeDocumentAttributes(out);
    out->addInt("Width (pixels)", WidthPixels);
    out->addInt("Height (pixels)", HeightPixels);
    out->addString("Caption", Data.Caption.charData());
    out->addTexture("Image", Image.get());
    out->addBool("OnClick open website", Data.OpenWebsite);
    // The details of an action are written only while it is enabled, and readAttributes asks for
    // them under the same condition.
    if (Data.OpenWebsite) {
        out->addString("Website", Data.Website.charData());
        out->addString("Target", Data.Target.charData());
    }
    out->addBool("OnClick goto scene", Data.GotoScene);
    if (Data.GotoScene)
        out->addString("Scene", Data.Scene.charData());
    out->addBool("OnClick execute JScript", Data.ExecuteScript);
    if (Data.ExecuteScript)
        out->addString("JScript", Data.ScriptText.charData());
}

void COrvelHotspotSceneNode::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) {
    if (!in || wantsEngineSet(options))
        return;
    readDocumentAttributes(in);
    WidthPixels = in->getAsInt("Width (pixels)");
    HeightPixels = in->getAsInt("Height (pixels)");
    Data.Caption = in->getAsString("Caption");
    // An absent "Image" keeps the current texture, while an attribute that is present replaces it.
    if (in->existsAttribute("Image"))
        setImage(in->getAsTexture("Image"));
    Data.OpenWebsite = in->getAsBool("OnClick open website");
    // Switching an action off leaves its old text in Data; both write methods skip it as long as
    // the flag is false.
    if (Data.OpenWebsite) {
        Data.Website = in->getAsString("Website");
        Data.Target = in->getAsString("Target");
    }
    Data.GotoScene = in->getAsBool("OnClick goto scene");
    if (Data.GotoScene)
        Data.Scene = in->getAsString("Scene");
    Data.ExecuteScript = in->getAsBool("OnClick execute JScript");
    if (Data.ExecuteScript)
        Data.ScriptText = in->getAsString("JScript");
}

// ---- document --------------------------------------------------------------------------------------

void COrvelHotspotSceneNode::writeToDocument(COrvelSerializer* writer) {
    if (!writer)
        return;
    writer->writeBox(Box);
    // Signed values travel as their unsigned bit pattern and are cast back on reading, so -1 is
    // stored as 0xFFFFFFFF and returns as -1.
    writer->writeUInt(static_cast<u32>(WidthPixels));
    writer->writeUInt(static_cast<u32>(HeightPixels));
    writer->beginChunk(EOC_HOTSPOT_APPEARANCE);
    writer->writeString(Data.Caption);
    COrvelTextureReference::write(writer, Image.get());
    writer->writeUInt(static_cast<u32>(Data.Position2D.X));
    writer->writeUInt(static_cast<u32>(Data.Position2D.Y));
    writer->writeUInt(static_cast<u32>(Data.ExtraValue));
    writer->writeString(Data.ExtraText);
    writer->writeBool(Data.ExtraFlag);
    // No flag is stored for the three actions: the chunk is written only when the action is
    // enabled, and finding it on reading switches the action on.
    if (Data.ExecuteScript) {
        writer->beginChunk(EOC_APPEARANCE_TEXT_3);
        writer->writeString(Data.ScriptText);
        writer->endChunk(EOC_APPEARANCE_TEXT_3);
    }
    if (Data.GotoScene) {
        writer->beginChunk(EOC_APPEARANCE_TEXT_1);
        writer->writeString(Data.Scene);
        writer->endChunk(EOC_APPEARANCE_TEXT_1);
    }
    if (Data.OpenWebsite) {
        writer->beginChunk(EOC_APPEARANCE_TEXT_2);
        writer->writeString(Data.Website);
        writer->writeString(Data.Target);
        writer->endChunk(EOC_APPEARANCE_TEXT_2);
    }
    writer->endChunk(EOC_HOTSPOT_APPEARANCE);
}

void COrvelHotspotSceneNode::readAppearanceChunks(COrvelDeserializer* reader, long end, bool inAppearance) {
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    while (!reader->isAtEnd() && reader->getPos() < end) {
        const long before = reader->getPos();
        const u16 id = reader->readChunkHeader();
        // The end is taken now because the recursive call reads further chunk headers through the
        // same reader.
        const long chunkEnd = reader->getChunkEnd();
        // The fixed fields must be read in the order they were written; the rest of the chunk is
        // then scanned for action chunks. inAppearance limits the recursion to one level.
        if (id == EOC_HOTSPOT_APPEARANCE && !inAppearance) {
            reader->readString(Data.Caption);
            Image.resetGrab(COrvelTextureReference::readTexture(reader, driver));
            Data.Position2D.X = static_cast<s32>(reader->readUInt());
            Data.Position2D.Y = static_cast<s32>(reader->readUInt());
            Data.ExtraValue = static_cast<s32>(reader->readUInt());
            reader->readString(Data.ExtraText);
            Data.ExtraFlag = reader->readBool();
            readAppearanceChunks(reader, chunkEnd, true);
        } else if (id == EOC_APPEARANCE_TEXT_3) {
            // The flag takes the result of the read, so an action whose text cannot be read stays
            // off.
            Data.ExecuteScript = reader->readString(Data.ScriptText);
        } else if (id == EOC_APPEARANCE_TEXT_1) {
            Data.GotoScene = reader->readString(Data.Scene);
        } else if (id == EOC_APPEARANCE_TEXT_2) {
            Data.OpenWebsite = reader->readString(Data.Website);
            reader->readString(Data.Target);
        }
        // Seeking to the end skips unknown chunks and unread remains, so the next header is read
        // from the right place.
        reader->seek(chunkEnd);
        // A chunk whose stated end does not lie beyond its start would otherwise be read over and
        // over.
        if (reader->getPos() <= before)
            break;
    }
}

void COrvelHotspotSceneNode::readFromDocument(COrvelDeserializer* reader) {
    if (!reader)
        return;
    // The end of the node's own chunk must be fetched before any nested header is read.
    const long end = reader->getChunkEnd();
    Box = reader->readBox();
    WidthPixels = static_cast<s32>(reader->readUInt());
    HeightPixels = static_cast<s32>(reader->readUInt());
    // Reading chunks can only switch on the actions that are present, so without this reset a node
    // that is read again would keep actions its document no longer has.
    Data.ExecuteScript = Data.GotoScene = Data.OpenWebsite = false;
    readAppearanceChunks(reader, end, false);
}

SOrvelNodeKind COrvelHotspotSceneNode::getDocumentKind() {
    SOrvelNodeKind kind;
    kind.Type = ESNT_ORVEL_HOTSPOT;
    kind.ClassName = "COrvelHotspotNode";
    kind.Create = [](ISceneNode* parent, ISceneManager* manager, s32 id,
                     const core::vector3df& position) -> ISceneNode* {
        return new COrvelHotspotSceneNode(parent, manager, id, position);
    };
    return kind;
}

} // namespace scene
} // namespace krx
