// qsplayer: plays the document appended to its own executable, or the published player or bare
// document named by its first argument. Until it opens its window here, it reports what it found
// and loads the document over the null driver, printing what the document holds.
#include "CCommandLine.h"
#include "CNullDriver.h"
#include "COrvelDocument.h"
#include "COrvelScene.h"
#include "CPlayer.h"
#include "CPlayerFiles.h"
#include "CSceneManager.h"
#include "IFileSystem.h"
#include "RefPtr.h"

#include <cstdio>

using krx::core::stringc;
using namespace qs;

namespace {

stringc describeTrailer(const SPlayerTrailer& t) {
    stringc s;
    s += t.WindowWidth;
    s += "x";
    s += t.WindowHeight;
    s += t.FullScreen ? " full screen" : " windowed";
    s += ", driver ";
    s += static_cast<krx::u32>(t.DriverType);
    s += ", ";
    s += static_cast<krx::u32>(t.ColorBits);
    s += " colour bits, ";
    s += static_cast<krx::u32>(t.DepthBits);
    s += " depth bits, stencil ";
    s += t.StencilBuffer ? "on" : "off";
    s += ", vsync ";
    s += t.VSync ? "on" : "off";
    s += ", antialias ";
    s += t.AntiAlias ? "on" : "off";
    return s;
}

stringc describeOptions(const SPlayerOptions& o) {
    stringc s;
    if (o.Debug)
        s += " debug";
    if (o.Windowed)
        s += " windowed";
    if (o.scriptFileName()) {
        s += " script '";
        s += o.ScriptFile;
        s += "'";
    }
    return s;
}

// What the run would play: the document area and the settings it opens the window with.
int reportRun(const SPlayerOptions& options, const CPlayerFiles& files) {
    const c8* path = files.getPath().empty() ? "(own executable)" : files.getPath().charData();
    if (!files.hasDocument()) {
        if (!options.PlayFile.empty()) {
            std::fprintf(stderr, "qsplayer: %s: no trailer at its end and no document header at its start\n", path);
            return 1;
        }
        std::printf("qsplayer: no document appended to %s (defaults: %s)\n", path,
                    describeTrailer(files.getTrailer()).charData());
        return 0;
    }
    krx::RefPtr<krx::io::IReadFile> area = krx::adoptRef(files.createDocumentArea());
    std::printf("qsplayer: document '%s' of %ld bytes from %s (%s: %s)\n", area ? area->getFileName() : "archive",
                area ? area->getSize() : 0L, path,
                files.getDocumentSource() == EDocumentSource::Trailer ? "trailer" : "bare document, defaults",
                describeTrailer(files.getTrailer()).charData());
    if (!files.isDocumentAreaInsideFile())
        std::printf("qsplayer: the trailer names %ld bytes at offset %ld, beyond the end of the file\n",
                    files.getDocumentSize(), files.getDocumentOffset());
    const stringc given = describeOptions(options);
    if (!given.empty())
        std::printf("qsplayer: options:%s\n", given.charData());
    return 0;
}

krx::u32 countNodes(const krx::scene::ISceneNode* node) {
    krx::u32 count = 0;
    const auto& children = node->getChildren();
    for (krx::u32 i = 0; i < children.size(); ++i)
        count += 1 + countNodes(children[i]);
    return count;
}

// Loads the document area over the null driver and prints the title and every scene.
void reportDocument(const CPlayerFiles& files) {
    krx::RefPtr<krx::io::IReadFile> area = krx::adoptRef(files.createDocumentArea());
    if (!area)
        return;
    const SPlayerTrailer& trailer = files.getTrailer();
    krx::RefPtr<krx::io::IFileSystem> fileSystem = krx::adoptRef(krx::io::createFileSystem());
    krx::RefPtr<krx::video::IVideoDriver> driver = krx::adoptRef(krx::video::createNullDriver(
        fileSystem.get(), krx::core::dimension2d<krx::s32>(trailer.WindowWidth, trailer.WindowHeight)));
    krx::RefPtr<krx::scene::ISceneManager> manager =
        krx::adoptRef(krx::scene::createSceneManager(driver.get(), fileSystem.get()));
    registerPlayerTypes();
    krx::scene::SOrvelDocumentServices services;
    services.SceneManager = manager.get();
    krx::RefPtr<krx::scene::COrvelDocument> document = krx::adoptRef(new krx::scene::COrvelDocument(services));
    const krx::s32 result = document->load(area.get());
    std::printf("qsplayer: loaded '%s' (result %d): title \"%s\", %d scenes, start scene %d, script of %u bytes\n",
                area->getFileName(), result, document->getSettings().Title.charData(), document->getSceneCount(),
                document->getStartSceneIndex(), document->getScript().size());
    for (krx::s32 i = 0; i < document->getSceneCount(); ++i) {
        const krx::scene::COrvelScene* scene = document->getScene(i);
        krx::scene::ISceneManager* sceneManager = scene->getSceneManager();
        std::printf("qsplayer: scene %d \"%s\" (%s): %u nodes\n", i, scene->getName().charData(),
                    scene->getSceneType() == krx::scene::EOSK_PANORAMA ? "panorama" : "3D",
                    sceneManager ? countNodes(sceneManager->getRootSceneNode()) : 0u);
    }
}

} // namespace

int main(int argc, char** argv) {
    SPlayerOptions options;
    stringc error;
    if (!parseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "qsplayer: %s\n", error.charData());
        return 1;
    }
    if (options.Help) {
        std::fputs(commandLineHelp().charData(), stdout);
        return 0;
    }
    if (options.Version) {
        std::printf("qsplayer %s\n", playerVersion());
        return 0;
    }

    CPlayerFiles files;
    if (options.PlayFile.empty()) {
        files.openOwnExecutable();
    } else if (!files.openFile(options.PlayFile.charData(), error)) {
        std::fprintf(stderr, "qsplayer: %s\n", error.charData());
        return 1;
    }
    const int reported = reportRun(options, files);
    if (reported == 0 && files.hasDocument())
        reportDocument(files);
    return reported;
}
