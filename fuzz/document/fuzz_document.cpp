// libFuzzer target: the whole document loader (embedded files, settings, scenes, node records,
// meshes, materials, behaviours) over arbitrary input, then writing and dumping whatever loaded.
#include <cstdint>
#include <cstring>
#include <memory>

#include "COrvelDocumentDump.h"
#include "OrvelSampleDocument.h"
#include "krxRegisterBehaviourTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A fresh engine per input, so that textures registered by one input cannot hide faults of
    // the next; the input is an exact-size copy so that reads past it are caught.
    qs_samples::SEngine engine;
    krx::scene::registerOrvelBehaviourTypes(engine.Types);
    qs_samples::Bytes bytes(data, data + size);
    krx::s32 result = -1;
    krx::RefPtr<krx::scene::COrvelDocument> doc = engine.load(bytes, &result);
    if (result == krx::scene::EOLR_LOADED) {
        const qs_samples::Bytes written = qs_samples::save(*doc);
        engine.load(written);
        krx::scene::SOrvelDumpInput input;
        input.Document = doc.get();
        krx::scene::dumpDocumentJson(input);
    }
    return 0;
}
