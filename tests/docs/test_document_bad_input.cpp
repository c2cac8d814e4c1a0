// Hostile documents: every truncation of a valid document, random corruption, and the replay of
// the fuzz seed and crash corpora. Each must load without a crash, a hang or a read outside the
// file (the sanitizers watch), leaving whatever could be read.
#include "DocsTestKit.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

using namespace qs_docs_test;
using namespace krx;
using namespace krx::scene;

namespace {

Bytes sampleBytes(qs_samples::SEngine& engine, bool small = false) {
    RefPtr<COrvelDocument> doc = engine.newDocument();
    if (small)
        qs_samples::buildSmallDocument(*doc, engine.Driver.get());
    else
        qs_samples::buildSampleDocument(*doc, engine.Driver.get());
    return qs_samples::save(*doc);
}

// Loads bytes and, when they load, writes and loads the result again.
void loadAndResave(qs_samples::SEngine& engine, const Bytes& bytes) {
    s32 result = -1;
    RefPtr<COrvelDocument> doc = engine.load(bytes, &result);
    if (result != EOLR_LOADED)
        return;
    const Bytes again = qs_samples::save(*doc);
    RefPtr<COrvelDocument> back = engine.load(again, &result);
    EXPECT_EQ(result, EOLR_LOADED);
    EXPECT_EQ(back->getSceneCount(), doc->getSceneCount());
}

} // namespace

TEST(DocumentBadInput, EveryTruncationLoads) {
    qs_samples::SEngine engine;
    const Bytes full = sampleBytes(engine, true);
    s32 lastSceneCount = 0;
    for (size_t length = 0; length < full.size(); ++length) {
        s32 result = -1;
        RefPtr<COrvelDocument> doc = engine.load(Bytes(full.begin(), full.begin() + static_cast<long>(length)), &result);
        ASSERT_TRUE(result == EOLR_LOADED || result == EOLR_NOT_A_DOCUMENT) << length;
        // A longer prefix never holds fewer scenes.
        ASSERT_GE(doc->getSceneCount(), lastSceneCount) << length;
        lastSceneCount = doc->getSceneCount();
    }
    EXPECT_EQ(lastSceneCount, 2);
}

TEST(DocumentBadInput, RandomCorruptionLoads) {
    qs_samples::SEngine engine;
    const Bytes full = sampleBytes(engine);
    std::mt19937 random(20240611u);
    for (int round = 0; round < 150; ++round) {
        Bytes bytes = full;
        const int changes = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < changes; ++i) {
            const size_t at = 12 + random() % (bytes.size() - 12);
            switch (random() % 3) {
            case 0: bytes[at] = static_cast<u8>(random()); break;
            case 1: bytes[at] ^= static_cast<u8>(1u << (random() % 8)); break;
            default: bytes[at] = 0xFF; break;
            }
        }
        SCOPED_TRACE(round);
        loadAndResave(engine, bytes);
    }
}

TEST(DocumentBadInput, HugeCountsAreRefusedBeforeAllocating) {
    qs_samples::SEngine engine;
    // A script string, an embedded file and a vertex chunk that each claim far more than their
    // chunk holds.
    const Bytes b = writeWith([](COrvelSerializer& w) {
        w.writeHeader();
        w.beginChunk(EOC_DOCUMENT);
        w.beginChunk(EOC_SCRIPT);
        w.writeUInt(0);
        w.writeUInt(0x7FFFFFF0u);
        w.writeBytes("abc", 3);
        w.endChunk();
        writeScene(w, 0, "s");
        w.endChunk();
        w.beginChunk(EOC_EMBEDDED_FILES);
        w.beginChunk(EOC_EMBEDDED_FILE);
        w.writeUInt(EOEK_TEXTURE);
        w.writeString("big.bmp");
        w.writeUInt(0xFFFFFFF0u);
        w.writeBytes("BM", 2);
        w.endChunk();
        w.endChunk();
    });
    s32 result = -1;
    RefPtr<COrvelDocument> doc = engine.load(b, &result);
    EXPECT_EQ(result, EOLR_LOADED);
    EXPECT_TRUE(doc->getScript().empty());
    EXPECT_EQ(doc->getEmbeddedFiles().getCount(), 0u);
    EXPECT_EQ(doc->getSceneCount(), 1);
}

TEST(DocumentBadInput, FuzzCorporaReplay) {
    namespace fs = std::filesystem;
    qs_samples::SEngine engine;
    size_t files = 0;
    for (const char* folder : {"fuzz/document/corpus", "fuzz/document/crashes"}) {
        const fs::path dir = fs::path(QS_SOURCE_DIR) / folder;
        if (!fs::is_directory(dir))
            continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
            if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.')
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            SCOPED_TRACE(entry.path().string());
            loadAndResave(engine, bytes);
            ++files;
        }
    }
    EXPECT_GT(files, 0u);
}
