// Writes the seed corpus of the document fuzz target into the folder named by its argument: the
// sample and small documents, an empty document, a document of empty scenes and one whose nodes
// carry behaviours.
#include <cstdio>
#include <fstream>
#include <string>

#include "OrvelBehaviourDocument.h"
#include "OrvelSampleDocument.h"
#include "krxRegisterBehaviourTypes.h"

namespace {

bool writeFile(const std::string& path, const qs_samples::Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_document_seeds FOLDER\n");
        return 1;
    }
    const std::string dir = argv[1];
    qs_samples::SEngine engine;
    bool ok = true;

    auto sample = engine.newDocument();
    qs_samples::buildSampleDocument(*sample, engine.Driver.get());
    ok &= writeFile(dir + "/sample_document", qs_samples::save(*sample));

    auto small = engine.newDocument();
    qs_samples::buildSmallDocument(*small, engine.Driver.get());
    ok &= writeFile(dir + "/small_document", qs_samples::save(*small));

    auto empty = engine.newDocument();
    ok &= writeFile(dir + "/empty_document", qs_samples::save(*empty));

    auto scenes = engine.newDocument();
    scenes->setStartSceneIndex(1);
    scenes->addScene(krx::scene::EOSK_3D, "a");
    scenes->addScene(krx::scene::EOSK_PANORAMA, "b");
    ok &= writeFile(dir + "/empty_scenes", qs_samples::save(*scenes));

    // Behaviours: every motion behaviour and camera controller, with the path they follow.
    krx::scene::registerOrvelBehaviourTypes(engine.Types);
    auto behaviours = engine.newDocument();
    qs_samples::buildBehaviourDocument(*behaviours, engine.Driver.get());
    ok &= writeFile(dir + "/behaviour_document", qs_samples::save(*behaviours));

    if (!ok)
        std::fprintf(stderr, "make_document_seeds: could not write the seeds into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
