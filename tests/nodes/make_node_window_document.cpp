// Writes the document the node window test plays (title "Golden picture"): scene "start" with
// a blue overlay button at (20, 20)-(120, 60) that turns green under the mouse and a hotspot
// drawn as a 48-pixel disc at the window's centre whose click trigger goes to scene "target", which a pink
// overlay covers whole (frames are cleared to the start scene's colour). Usage: make_node_window_document OUTPUT.qsd
#include <cstdio>
#include <string>

#include "COrvel2DOverlaySceneNode.h"
#include "COrvelAnimatorOnClick.h"
#include "COrvelHotspotSceneNode.h"
#include "CPlayer.h"
#include "CQSActionHandler.h"
#include "CQSActionSwitchToScene.h"
#include "GoldenDocument.h"

using namespace krx;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_node_window_document OUTPUT.qsd\n");
        return 2;
    }
    qs::registerPlayerTypes();
    golden::CGoldenDocument document;
    scene::ISceneManager* start = document.addScene("start", video::SColor(0xFF102030));
    scene::ISceneManager* target = document.addScene("target", video::SColor(0xFFC03080));
    if (!start || !target) {
        std::fprintf(stderr, "make_node_window_document: no scene could be made\n");
        return 1;
    }
    auto* button = new scene::COrvel2DOverlaySceneNode(start->getRootSceneNode(), start, -1, nullptr, nullptr);
    button->PixelMode = true;
    button->PosXPixels = 20;
    button->PosYPixels = 20;
    button->WidthPixels = 100;
    button->HeightPixels = 40;
    button->BackgroundColor = video::SColor(0xFF2040C0);
    button->OnHoverAnimate = true;
    button->OnHoverBackgroundColor = video::SColor(0xFF20C040);
    button->releaseReference();

    auto* spot = new scene::COrvelHotspotSceneNode(start->getRootSceneNode(), start, -1);
    spot->setImage(document.addTexture("textures/spot.png", golden::makeDisc(32, video::SColor(0xFFFFE040)).get()));
    spot->setSizeInPixels(48, 48);
    spot->getData().GotoScene = true;
    spot->getData().Scene = "target";
    {
        RefPtr<scene::CQSActionHandler> list = adoptRef(new scene::CQSActionHandler(nullptr, nullptr));
        auto* toTarget = new scene::CQSActionSwitchToScene();
        toTarget->SceneName = "target";
        list->addAction(toTarget);
        toTarget->releaseReference();
        auto* click = new scene::COrvelAnimatorOnClick(start);
        click->setActions(list.get());
        spot->addAnimator(click);
        click->releaseReference();
    }
    spot->releaseReference();
    auto* cover = new scene::COrvel2DOverlaySceneNode(target->getRootSceneNode(), target, -1, nullptr, nullptr);
    cover->PosX = cover->PosY = 0.0f;
    cover->Width = cover->Height = 1.0f;
    cover->BackgroundColor = video::SColor(0xFFC03080);
    cover->releaseReference();
    document.addCamera(start, core::vector3df(0, 0, -12), core::vector3df(0, 0, 0));
    document.addCamera(target, core::vector3df(0, 0, -12), core::vector3df(0, 0, 0));

    std::string error;
    if (!document.save(argv[1], error)) {
        std::fprintf(stderr, "make_node_window_document: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
