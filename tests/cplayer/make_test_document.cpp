// Writes the document the window test plays: title "Xdotool Scene", a start scene with a
// colliding floor mesh and no camera (the player adds its own), and a second scene.
// Usage: make_test_document OUTPUT.qsd
#include <cstdio>

#include "COrvelDocument.h"
#include "COrvelMeshSceneNode.h"
#include "COrvelScene.h"
#include "CPlayer.h"
#include "IFileSystem.h"
#include "IWriteFile.h"
#include "SelectorTestKit.h"

using namespace krx;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_test_document OUTPUT.qsd\n");
        return 2;
    }
    qs::registerPlayerTypes();
    cplayer_test::SceneFixture f;
    scene::SOrvelDocumentServices services;
    services.SceneManager = f.Manager.get();
    RefPtr<scene::COrvelDocument> document = adoptRef(new scene::COrvelDocument(services));
    document->getSettings().Title = "Xdotool Scene";
    scene::COrvelScene* start = document->addScene(scene::EOSK_3D, "start");
    document->addScene(scene::EOSK_3D, "second");
    if (!start) {
        std::fprintf(stderr, "make_test_document: no scene could be made\n");
        return 1;
    }
    RefPtr<scene::SMesh> mesh = adoptRef(cplayer_test::createGridMesh(4));
    scene::ISceneManager* manager = start->getSceneManager();
    auto* floor = new scene::COrvelMeshSceneNode(mesh.get(), manager->getRootSceneNode(), manager);
    floor->releaseReference();
    document->setStartSceneIndex(0);

    RefPtr<io::IFileSystem> fileSystem = adoptRef(io::createFileSystem());
    RefPtr<io::IWriteFile> file = adoptRef(fileSystem->openFileForWriting(argv[1]));
    if (!file || !document->save(file.get())) {
        std::fprintf(stderr, "make_test_document: %s: could not write the document\n", argv[1]);
        return 1;
    }
    return 0;
}
