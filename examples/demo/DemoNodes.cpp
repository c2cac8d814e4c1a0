// The demo's nodes part: a title in a system font over the hall, a button with a hover look that
// a click takes to the tour, a billboard sprite, and a small panorama tour ("Tour") reached through a portal hotspot in the
// hall, whose two hotspots lead back to the hall and on to the garden.
#include "DemoKit.h"

#include "COrvel2DOverlaySceneNode.h"
#include "COrvelAnimatorOnClick.h"
#include "COrvelBillboardSceneNode.h"
#include "COrvelDocument.h"
#include "EOrvelChunkIds.h"
#include "COrvelEmbeddedFiles.h"
#include "COrvelHotspotSceneNode.h"
#include "COrvelMemoryWriteFile.h"
#include "COrvelScene.h"
#include "CQSActionHandler.h"
#include "CQSActionSwitchToScene.h"
#include "IImage.h"
#include "IReadFile.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "RefPtr.h"

using namespace krx;
using namespace krx::scene;

namespace {

// A soft disc of colour on transparent black as an embedded PNG texture called name.
video::ITexture* addDisc(SDemo& demo, const c8* name, core::SColor colour) {
    const s32 size = 64;
    RefPtr<video::IImage> image =
        adoptRef(demo.Driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(size, size)));
    for (s32 y = 0; y < size; ++y)
        for (s32 x = 0; x < size; ++x) {
            const f32 dx = (static_cast<f32>(x) + 0.5f - size / 2.0f) / (size / 2.0f);
            const f32 dy = (static_cast<f32>(y) + 0.5f - size / 2.0f) / (size / 2.0f);
            const f32 d = dx * dx + dy * dy;
            const u32 alpha = d >= 1.0f ? 0u : (d < 0.6f ? 255u : static_cast<u32>((1.0f - d) / 0.4f * 255.0f));
            core::SColor c = colour;
            c.setAlpha(alpha);
            image->setPixel(x, y, c);
        }
    RefPtr<io::COrvelMemoryWriteFile> file = adoptRef(new io::COrvelMemoryWriteFile(name));
    if (!demo.Driver->writeImageToFile(image.get(), file.get()))
        return nullptr;
    const std::vector<u8> bytes = file->takeBytes();
    demo.Doc->getEmbeddedFiles().add(name, EOEK_TEXTURE, bytes.data(), static_cast<u32>(bytes.size()));
    RefPtr<io::IReadFile> read = adoptRef(io::openMemoryFile(bytes.data(), static_cast<long>(bytes.size()), name, false));
    return demo.Driver->getTexture(read.get());
}

COrvel2DOverlaySceneNode* addOverlay(ISceneManager* m, const c8* name) {
    auto* node = new COrvel2DOverlaySceneNode(m->getRootSceneNode(), m, -1, nullptr, nullptr);
    node->setName(name);
    node->releaseReference();
    return node;
}

// A click trigger on node whose one action switches to scene.
void switchSceneOnClick(ISceneManager* m, ISceneNode* node, const c8* scene) {
    RefPtr<CQSActionHandler> list = adoptRef(new CQSActionHandler(nullptr, nullptr));
    auto* toScene = new CQSActionSwitchToScene();
    toScene->SceneName = scene;
    list->addAction(toScene);
    toScene->releaseReference();
    auto* click = new COrvelAnimatorOnClick(m);
    click->setActions(list.get());
    node->addAnimator(click);
    click->releaseReference();
}

// A hotspot whose click goes to scene: the editor's setting, and the click trigger that acts on it.
COrvelHotspotSceneNode* addHotspot(ISceneManager* m, const c8* caption, const core::vector3df& position,
                                   video::ITexture* image, const c8* scene) {
    auto* spot = new COrvelHotspotSceneNode(m->getRootSceneNode(), m, -1, position);
    spot->setName(caption);
    spot->setImage(image);
    spot->setSizeInPixels(48, 48);
    spot->getData().Caption = caption;
    spot->getData().GotoScene = true;
    spot->getData().Scene = scene;
    switchSceneOnClick(m, spot, scene);
    spot->releaseReference();
    return spot;
}

} // namespace

void addDemoNodes(SDemo& demo) {
    if (!demo.Doc || !demo.Driver || !demo.Hall)
        return;
    ISceneManager* hall = demo.Hall->getSceneManager();
    video::ITexture* sprite = addDisc(demo, "textures/sprite.png", core::SColor(0xFFFFA030));
    video::ITexture* portal = addDisc(demo, "textures/portal.png", core::SColor(0xFFFFE040));

    COrvel2DOverlaySceneNode* title = addOverlay(hall, "Title");
    title->PosX = 0.2f;
    title->PosY = 0.03f;
    title->Width = 0.6f;
    title->Height = 0.09f;
    title->BackgroundColor = core::SColor(0x90102040);
    title->DrawText = true;
    title->Text = "Quillstone demo";
    title->FontName = "#fnt_20;Default;Arial;Normal;Bold;False";
    title->TextColor = core::SColor(0xFFFFE8A0);

    COrvel2DOverlaySceneNode* button = addOverlay(hall, "Tour button");
    button->PosX = 0.72f;
    button->PosY = 0.86f;
    button->Width = 0.25f;
    button->Height = 0.08f;
    button->BackgroundColor = core::SColor(0xC0304070);
    button->DrawText = true;
    button->Text = "Click: panorama tour";
    button->FontName = "#fnt_11;Default;Arial;Normal;Normal;False";
    button->OnHoverAnimate = true;
    button->OnHoverTextColor = core::SColor(0xFF202020);
    button->OnHoverBackgroundColor = core::SColor(0xC0F0E0A0);
    switchSceneOnClick(hall, button, "Tour");

    auto* billboard = new COrvelBillboardSceneNode(hall->getRootSceneNode(), hall, -1, core::vector3df(0, 22, 10),
                                                   core::dimension2d<f32>(10, 10));
    billboard->setName("Sprite");
    video::SMaterial& material = billboard->getMaterial(0);
    material.Lighting = false;
    material.MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    material.setTexture(0, sprite);
    billboard->releaseReference();

    addHotspot(hall, "Portal to the tour", core::vector3df(30, 12, 20), portal, "Tour");

    COrvelScene* tour = demo.Doc->addScene(EOSK_PANORAMA, "Tour");
    if (!tour)
        return;
    tour->rebuild();
    ISceneManager* m = tour->getSceneManager();
    m->setBackgroundColor(core::SColor(0xFF302018));
    if (auto* panorama = dynamic_cast<COrvelPanoramaScene*>(tour)) {
        panorama->setPanoramaTexture(demo.FloorTexture);
        // The cube is seen from inside: unlit, both sides, the panorama picture on every face.
        if (ISceneNode* cube = panorama->getCubeNode())
            for (u32 i = 0; i < cube->getMaterialCount(); ++i) {
                video::SMaterial& material = cube->getMaterial(i);
                material.Lighting = false;
                material.BackfaceCulling = false;
                material.setTexture(0, demo.FloorTexture);
            }
    }
    addHotspot(m, "Back to the hall", core::vector3df(-30, 0, 40), portal, "Hall");
    addHotspot(m, "On to the garden", core::vector3df(30, 5, 40), sprite, "Garden");
    addCamera(m, core::vector3df(0, 0, 0), core::vector3df(0, 0, 50));
}
