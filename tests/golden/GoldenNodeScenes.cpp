// Golden scenes of the node kinds drawn over or into the 3D scene: overlays placed in pixels and
// in fractions with system-font text, billboards turned towards the camera (one only about Y)
// and a dummy transformation carrying one, hotspots at their projected points.
#include "GoldenNodeScenes.h"

#include "COrvel2DOverlaySceneNode.h"
#include "COrvelBillboardSceneNode.h"
#include "COrvelDummyTransformationSceneNode.h"
#include "COrvelHotspotSceneNode.h"

namespace golden {

namespace {

using video::SColor;

const SColor NIGHT(0xFF102030);

scene::COrvel2DOverlaySceneNode* addOverlay(scene::ISceneManager* m) {
    auto* node = new scene::COrvel2DOverlaySceneNode(m->getRootSceneNode(), m, -1, nullptr, nullptr);
    node->releaseReference();
    return node;
}

// Pixel-placed red box at the upper left; a relative green box in the middle with yellow
// text in Liberation Sans (asked for as Arial) centred in it; a checker image kept square in a
// wide relative box at the bottom; a text box that only the text fills.
bool overlays(CGoldenDocument& d) {
    scene::ISceneManager* m = d.addScene("overlays", NIGHT);
    if (!m)
        return false;
    scene::COrvel2DOverlaySceneNode* red = addOverlay(m);
    red->PixelMode = true;
    red->PosXPixels = 6;
    red->PosYPixels = 6;
    red->WidthPixels = 40;
    red->HeightPixels = 20;
    red->BackgroundColor = SColor(0xFFD02020);

    scene::COrvel2DOverlaySceneNode* label = addOverlay(m);
    label->PosX = 0.25f;
    label->PosY = 0.35f;
    label->Width = 0.5f;
    label->Height = 0.25f;
    label->BackgroundColor = SColor(0xFF208040);
    label->DrawText = true;
    label->Text = "Quill";
    label->FontName = "#fnt_14;Default;Arial;Normal;Bold;False";
    label->TextColor = SColor(0xFFFFE040);

    scene::COrvel2DOverlaySceneNode* picture = addOverlay(m);
    picture->PosX = 0.55f;
    picture->PosY = 0.7f;
    picture->Width = 0.4f;
    picture->Height = 0.25f;
    picture->DrawBackground = false;
    picture->KeepAspectRatio = true;
    picture->setImage(d.addTexture("textures/checker.png",
                                   makeChecker(32, 8, SColor(0xFFE8E0C8), SColor(0xFF3050A0)).get()));

    scene::COrvel2DOverlaySceneNode* text = addOverlay(m);
    text->PixelMode = true;
    text->PosXPixels = 4;
    text->PosYPixels = 90;
    text->WidthPixels = 70;
    text->HeightPixels = 24;
    text->DrawBackground = false;
    text->DrawText = true;
    text->Alignment = 0;
    text->Text = "clipped text runs on";
    text->FontName = "#fnt_10;Default;Liberation Serif;Italic;Normal;False";
    text->TextColor = SColor(0xFF80C0FF);
    return true;
}

// Three billboards with a red disc seen from the upper right: plain, vertical (upright although
// seen from above) and one carried 4 units to the right by a dummy transformation; a grey quad
// on the ground for reference.
bool billboards(CGoldenDocument& d) {
    scene::ISceneManager* m = d.addScene("billboards", NIGHT);
    if (!m)
        return false;
    video::ITexture* disc = d.addTexture("textures/disc.png", makeDisc(32, SColor(0xFFFF4040)).get());
    video::ITexture* bars = d.addTexture("textures/bars.png", makeBars(32, 4, SColor(0xFFFFFFFF), SColor(0xFF4060C0)).get());
    const video::SMaterial discMaterial = makeMaterial(video::EMT_TRANSPARENT_ALPHA_CHANNEL, disc);
    const video::SMaterial barMaterial = makeMaterial(video::EMT_SOLID, bars);

    auto* plain = new scene::COrvelBillboardSceneNode(m->getRootSceneNode(), m, -1, core::vector3df(-5, 0, 0),
                                                      core::dimension2d<f32>(4, 4));
    plain->getMaterial(0) = discMaterial;
    plain->releaseReference();

    auto* upright = new scene::COrvelBillboardSceneNode(m->getRootSceneNode(), m, -1, core::vector3df(0, 0, 0),
                                                        core::dimension2d<f32>(3, 6));
    upright->setVertical(true);
    upright->setSize(core::dimension2d<f32>(3, 6));
    upright->getMaterial(0) = barMaterial;
    upright->releaseReference();

    auto* dummy = new scene::COrvelDummyTransformationSceneNode(m->getRootSceneNode(), m);
    dummy->getRelativeTransformationMatrix().setTranslation(core::vector3df(4, 0, 0));
    auto* carried = new scene::COrvelBillboardSceneNode(dummy, m, -1, core::vector3df(1, 0, 0),
                                                        core::dimension2d<f32>(3, 3));
    carried->getMaterial(0) = discMaterial;
    carried->releaseReference();
    dummy->releaseReference();

    d.addCamera(m, core::vector3df(6, 9, -12), core::vector3df(0, 0, 0));
    return true;
}

// A panorama-like view: three hotspots with a yellow disc image of 24 x 24 pixels at their
// projected points (left, centre raised, right low) and one behind the camera, not drawn.
bool hotspots(CGoldenDocument& d) {
    scene::ISceneManager* m = d.addScene("hotspots", NIGHT);
    if (!m)
        return false;
    video::ITexture* disc = d.addTexture("textures/spot.png", makeDisc(32, SColor(0xFFFFE040)).get());
    const core::vector3df places[] = {{-6, 0, 0}, {0, 3, 0}, {5, -3, 0}, {0, 0, -20}};
    for (const core::vector3df& place : places) {
        auto* spot = new scene::COrvelHotspotSceneNode(m->getRootSceneNode(), m, -1, place);
        spot->setImage(disc);
        spot->setSizeInPixels(24, 24);
        spot->getData().GotoScene = true;
        spot->getData().Scene = "overlays";
        spot->releaseReference();
    }
    d.addCamera(m, core::vector3df(0, 0, -12), core::vector3df(0, 0, 0));
    return true;
}

} // namespace

void addNodeCases(std::vector<SGoldenCase>& cases) {
    cases.push_back({"node_overlays",
                     "red box upper left; green box in the middle with yellow bold \"Quill\" centred in it; a square "
                     "cream/blue checker at the lower right; light blue italic \"clipped text\" at the lower left, "
                     "cut at 74 pixels",
                     overlays, nullptr, nullptr});
    cases.push_back({"node_billboards",
                     "seen from above right: a red disc facing the camera at the left, an upright blue/white "
                     "barred rectangle in the middle, a smaller red disc at the right (moved by its parent's matrix)",
                     billboards, nullptr, nullptr});
    cases.push_back({"node_hotspots",
                     "three yellow discs: left at mid height, centre raised, right lowered; nothing else",
                     hotspots, nullptr, nullptr});
}

} // namespace golden
