// COrvelHotspotSceneNode: the document's hotspot ("hspt"): a point in the scene, typically of a
// panorama tour, drawn as an image centred on its projected screen position. Its click settings
// (a web address, a script text, a scene to go to) are kept for the editor; what a click does in
// the player comes from a click trigger on the node.
#pragma once

#include "IOrvelSerializationSupport.h"
#include "ISceneNode.h"
#include "ITexture.h"
#include "RefPtr.h"
#include "dimension2d.h"
#include "vector2d.h"

namespace krx {
namespace scene {

struct SOrvelNodeKind;
class ICameraSceneNode;

// The projected position of a hotspot that is not in front of the camera.
constexpr s32 OrvelHotspotOffScreen = -10000;

// The hotspot data record.
struct SOrvelHotspotData {
    core::position2di Position2D = core::position2di(0, 0); // kept for the editor
    s32 ExtraValue = -1;                                     // kept for the editor
    core::stringc Caption;
    bool OpenWebsite = false;
    bool ExecuteScript = false;
    bool GotoScene = false;
    core::stringc Website;
    core::stringc Target;
    core::stringc ScriptText;
    core::stringc Scene;
    core::stringc ExtraText; // kept for the editor
    bool ExtraFlag = false;  // kept for the editor
};

class COrvelHotspotSceneNode : public ISceneNode, public IOrvelSerializationSupport {
public:
    // Box (-1, -1, -1)-(1, 1, 1), 32 x 32 pixels, automatic culling off, the record's defaults.
    COrvelHotspotSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1,
                           const core::vector3df& position = core::vector3df(0, 0, 0));

    // The transparent pass when visible (the node's culling decides), then the children.
    void registerForRendering() override;
    // The image centred on the projected position, scaled by screen / viewport size.
    void render() override;

    // The projected absolute position in screen pixels through camera (the active camera when
    // null); (OrvelHotspotOffScreen, OrvelHotspotOffScreen) behind it or without a camera.
    core::position2di getScreenPosition(ICameraSceneNode* camera = nullptr) const;
    core::dimension2d<s32> getSize() const { return core::dimension2d<s32>(WidthPixels, HeightPixels); }
    // The rectangle the image is drawn into (and a click trigger's clicks hit); empty when off
    // screen.
    core::rect<s32> getDrawnRect() const;

    void setImage(video::ITexture* texture) { Image.resetGrab(texture); }
    video::ITexture* getImage() const { return Image.get(); }
    SOrvelHotspotData& getData() { return Data; }
    const SOrvelHotspotData& getData() const { return Data; }
    void setSizeInPixels(s32 width, s32 height) {
        WidthPixels = width;
        HeightPixels = height;
    }

    const core::aabbox3df& getBoundingBox() const override { return Box; }
    u32 getType() const override { return ESNT_ORVEL_HOTSPOT; }
    // Box, size, data and image (shared).
    ISceneNode* clone(ISceneNode* newParent = nullptr, ISceneManager* newManager = nullptr) override;

    // Document set: the common set, "Width (pixels)", "Height (pixels)", "Caption", "Image",
    // "OnClick open website" ("Website", "Target"), "OnClick goto scene" ("Scene"),
    // "OnClick execute JScript" ("JScript"). Nothing with the engine flag.
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

    // Payload: Box, width, height, then the appearance chunk with the record and its optional
    // script (6), scene (4) and website (5) chunks.
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

    // The document kind "hspt".
    static SOrvelNodeKind getDocumentKind();

private:
    void readAppearanceChunks(COrvelDeserializer* reader, long end, bool inAppearance);

    core::aabbox3df Box = core::aabbox3df(core::vector3df(-1, -1, -1), core::vector3df(1, 1, 1));
    s32 WidthPixels = 32;
    s32 HeightPixels = 32;
    SOrvelHotspotData Data;
    RefPtr<video::ITexture> Image;
};

} // namespace scene
} // namespace krx
