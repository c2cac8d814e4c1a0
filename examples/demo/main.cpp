// make_demo: writes the demo document: two scenes of coloured cubes on a checkered floor, each
// seen by its own camera, with the document's title and an embedded texture. Everything is built
// in memory over the null driver and stored with the document writer.
//
// Each feature of the player adds its part in a Demo*.cpp file of its own (see DemoKit.h).
//
// usage: make_demo OUTPUT
#include <cstdio>
#include <fstream>
#include <vector>

#include "CNullDriver.h"
#include "COrvelDocument.h"
#include "COrvelMemoryWriteFile.h"
#include "COrvelScene.h"
#include "COrvelTypeTable.h"
#include "CSceneManager.h"
#include "EOrvelChunkIds.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "DemoKit.h"
#include "krxRegisterBehaviourTypes.h"
#include "krxRegisterNodeKinds.h"

using namespace krx;
using namespace krx::scene;


// Builds the whole document first, passes it to each part, saves it to memory, and opens the
// output last. Returns 1 for a wrong argument count, a failed save or a failed write, otherwise 0.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo OUTPUT\n");
        return 1;
    }
    RefPtr<io::IFileSystem> fileSystem = adoptRef(io::createFileSystem());
    RefPtr<video::IVideoDriver> driver =
        adoptRef(video::createNullDriver(fileSystem.get(), core::dimension2d<s32>(640, 480)));
    RefPtr<ISceneManager> main = adoptRef(createSceneManager(driver.get(), fileSystem.get()));
    // The services and the demo parts hold this table by address, so it is declared before the
    // document and outlives it.
    COrvelTypeTable types;
    registerOrvelNodeKinds(types);
    registerOrvelBehaviourTypes(types);

    SOrvelDocumentServices services;
    services.SceneManager = main.get();
    services.Types = &types;
    RefPtr<COrvelDocument> doc = adoptRef(new COrvelDocument(services));
    doc->getSettings().Title = "Quillstone demo";
    doc->setStartSceneIndex(0);

    // The floor texture travels inside the document.
    const c8* floorName = "textures/floor.bmp";
    const std::vector<u8> checker = makeChecker(driver.get(), 64, 8, core::SColor(0xFF3A3F58), core::SColor(0xFFD8D2C0));
    doc->getEmbeddedFiles().add(floorName, EOEK_TEXTURE, checker.data(), static_cast<u32>(checker.size()));
    // Reads the same bytes under the same name as the embedded entry; change both together.
    RefPtr<io::IReadFile> textureFile =
        adoptRef(io::openMemoryFile(checker.data(), static_cast<long>(checker.size()), floorName, false));
    video::ITexture* floor = driver->getTexture(textureFile.get());

    const core::SColor warm[6] = {core::SColor(0xFFE04040), core::SColor(0xFF40E040), core::SColor(0xFF4040E0),
                                  core::SColor(0xFFE0E040), core::SColor(0xFFE040E0), core::SColor(0xFF40E0E0)};
    const core::SColor cool[6] = {core::SColor(0xFF2060A0), core::SColor(0xFF3070B0), core::SColor(0xFF4080C0),
                                  core::SColor(0xFF5090D0), core::SColor(0xFF60A0E0), core::SColor(0xFF70B0F0)};

    COrvelScene* hall = doc->addScene(EOSK_3D, "Hall");
    ISceneManager* m = hall->getSceneManager();
    m->getRootSceneNode()->setName("Scene");
    m->setBackgroundColor(core::SColor(0xFF203040));
    m->setAmbientLight(core::SColorf(0.3f, 0.3f, 0.3f, 1.0f));
    addMesh(m, "Floor", 1, makeFloor(60, 8, floor), core::vector3df(0, 0, 0));
    addMesh(m, "Big cube", 2, makeCube(10, warm), core::vector3df(-12, 10, 0), core::vector3df(0, 30, 0));
    // The script and trigger parts find this node by name, and their handlers for it do nothing if
    // it is renamed. The script also repeats the x, y and z given here as the centre of its
    // bobbing.
    addMesh(m, "Small cube", 3, makeCube(5, cool), core::vector3df(14, 5, -6), core::vector3df(0, -20, 0));
    addCamera(m, core::vector3df(0, 35, -70), core::vector3df(0, 5, 0));

    COrvelScene* garden = doc->addScene(EOSK_3D, "Garden");
    m = garden->getSceneManager();
    m->getRootSceneNode()->setName("Scene");
    m->setBackgroundColor(core::SColor(0xFF80B0E0));
    addMesh(m, "Floor", 1, makeFloor(80, 10, floor), core::vector3df(0, 0, 0));
    // x runs -40, -20, 0, 20, 40 and the turn 0 to 60 degrees in steps of 15. Even i takes the
    // cool colours. The name is shared, so only the ids 10 to 14 tell the pillars apart.
    for (int i = 0; i < 5; ++i)
        addMesh(m, "Pillar", 10 + i, makeCube(4, i % 2 ? warm : cool),
                core::vector3df(-40.f + 20.f * static_cast<f32>(i), 4, 10), core::vector3df(0, 15.f * static_cast<f32>(i), 0));
    addCamera(m, core::vector3df(0, 30, -60), core::vector3df(0, 4, 10));

    // Holds plain pointers to objects owned elsewhere, so it is of use only while the document and
    // driver live.
    SDemo demo;
    demo.Doc = doc.get();
    demo.Driver = driver.get();
    demo.Types = &types;
    demo.Hall = hall;
    demo.Garden = garden;
    demo.FloorTexture = floor;
    addDemoMotion(demo);
    addDemoCollision(demo);
    // Needs both scenes and the small cube in place, as it uses Hall and Garden without a null
    // check.
    addDemoTriggers(demo);
    addDemoScript(demo);
    addDemoSound(demo);
    addDemoNodes(demo);
    addDemoCharacters(demo);

    RefPtr<io::COrvelMemoryWriteFile> bytes = adoptRef(new io::COrvelMemoryWriteFile(argv[1]));
    if (!doc->save(bytes.get())) {
        std::fprintf(stderr, "make_demo: the document could not be written\n");
        return 1;
    }
    // The saved bytes no longer need the document; hall, garden and the pointers in demo must not
    // be used from here on.
    doc.reset();
    const std::vector<u8>& data = bytes->getBytes();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // This one test also covers a failed open: the stream stays in its failed state, the write
    // does nothing and flush reports it.
    if (!out.flush()) {
        std::fprintf(stderr, "make_demo: %s: could not be written\n", argv[1]);
        return 1;
    }
    return 0;
}
