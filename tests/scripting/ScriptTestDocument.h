// The document the script tests play: title "Script Scene"; scene "start" (background
// 0xFF202020) with a colliding 4 x 4 floor "Floor" in the plane y = 0 and a mesh "Box" of the
// same grid lifted to y = 2 and moved to x = 10; scene "second" with a node "Other". The script
// text is the document's own.
#pragma once

#include <string>
#include <vector>

#include "COrvelDocument.h"
#include "COrvelMemoryWriteFile.h"
#include "COrvelMeshSceneNode.h"
#include "COrvelScene.h"
#include "CPlayer.h"
#include "SelectorTestKit.h"

namespace script_test {

using namespace krx;

constexpr u32 START_BACKGROUND = 0xFF202020;

inline void addGrid(scene::ISceneManager* manager, const c8* name, const core::vector3df& position) {
    auto* node = new scene::COrvelMeshSceneNode(nullptr, manager->getRootSceneNode(), manager);
    scene::SMesh* mesh = cplayer_test::createGridMesh(4);
    node->setOwnedMesh(mesh);
    mesh->releaseReference();
    node->setName(name);
    node->setPosition(position);
    node->releaseReference();
}

// The document's bytes; empty when it could not be written.
inline std::vector<u8> makeScriptDocument(const std::string& script) {
    qs::registerPlayerTypes();
    cplayer_test::SceneFixture f;
    scene::SOrvelDocumentServices services;
    services.SceneManager = f.Manager.get();
    RefPtr<scene::COrvelDocument> document = adoptRef(new scene::COrvelDocument(services));
    document->getSettings().Title = "Script Scene";
    scene::COrvelScene* start = document->addScene(scene::EOSK_3D, "start");
    scene::COrvelScene* second = document->addScene(scene::EOSK_3D, "second");
    if (!start || !second)
        return {};
    start->getSceneManager()->setBackgroundColor(video::SColor(START_BACKGROUND));
    addGrid(start->getSceneManager(), "Floor", core::vector3df(0, 0, 0));
    addGrid(start->getSceneManager(), "Box", core::vector3df(10, 2, 0));
    addGrid(second->getSceneManager(), "Other", core::vector3df(0, 0, 0));
    document->setStartSceneIndex(0);
    document->setScript(script.c_str());
    RefPtr<io::COrvelMemoryWriteFile> bytes = adoptRef(new io::COrvelMemoryWriteFile("script.qsd"));
    if (!document->save(bytes.get()))
        return {};
    return bytes->getBytes();
}

} // namespace script_test
