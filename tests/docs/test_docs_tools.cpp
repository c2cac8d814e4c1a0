// End to end: qsdoc dump and resave, and qsplayer loading a document, on a bare document and a
// published file made from the sample.
#include "OrvelSampleDocument.h"
#include "PlayerTestFiles.h"

using namespace qstest;

namespace {

// Single quotes keep an argument in one piece on the command line, so a path with spaces stays
// whole. The string itself must hold no single quote.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

// The dump after its "file" member.
std::string afterFile(const std::string& json) {
    // The dumped path differs from file to file, so comparisons start after it. Without the key
    // the whole text comes back.
    const size_t at = json.find(",\"trailer\":");
    return at == std::string::npos ? json : json.substr(at);
}

std::string afterTrailer(const std::string& json) {
    // Starts later than afterFile, because a published file has a trailer object where a bare
    // document has null.
    const size_t at = json.find(",\"result\":");
    return at == std::string::npos ? json : json.substr(at);
}

} // namespace

class DocsTools : public ScratchTest {
protected:
    SRun qsdoc(const std::string& args) const { return run(quoted(QSDOC_PATH) + " " + args); }

    // The engine and document live only inside SetUp, so the tests work from doc.qsd on disk
    // alone.
    void SetUp() override {
        ScratchTest::SetUp();
        qs_samples::SEngine engine;
        auto doc = engine.newDocument();
        qs_samples::buildSampleDocument(*doc, engine.Driver.get());
        const qs_samples::Bytes bytes = qs_samples::save(*doc);
        writeBytes(path("doc.qsd"), Bytes(bytes.begin(), bytes.end()));
    }
};

TEST_F(DocsTools, DumpResaveAndPlay) {
    SRun bare = qsdoc("dump --json " + quoted(path("doc.qsd")));
    ASSERT_EQ(bare.Status, 0) << bare.Err;
    // rfind with position 0 looks at the very start alone, so 0 means the output begins with this
    // text.
    EXPECT_EQ(bare.Out.rfind("{\"file\":\"" + path("doc.qsd") + "\",\"trailer\":null,\"result\":0,", 0), 0u) << bare.Out;
    EXPECT_NE(bare.Out.find("\"title\":\"Sample \\u00E9t\\u00E9 \\\"quoted\\\"\""), std::string::npos);
    EXPECT_EQ(std::count(bare.Out.begin(), bare.Out.end(), '\n'), 1);

    // A published file: the trailer is followed and shown; the content is the same.
    ASSERT_EQ(qsdoc("publish " + quoted(path("doc.qsd")) + " -o " + quoted(path("game")) + " --width 800").Status, 0);
    SRun published = qsdoc("dump --json " + quoted(path("game")));
    ASSERT_EQ(published.Status, 0) << published.Err;
    EXPECT_NE(published.Out.find("\"trailer\":{\"offset\":"), std::string::npos);
    EXPECT_NE(published.Out.find("\"width\":800,"), std::string::npos);
    // The trailers differ here, null against an object, so the comparison begins at the result.
    EXPECT_EQ(afterTrailer(published.Out), afterTrailer(bare.Out));

    // Resaving keeps everything: the dumps of input and output agree.
    SRun resave = qsdoc("resave " + quoted(path("game")) + " -o " + quoted(path("again.qsd")));
    ASSERT_EQ(resave.Status, 0) << resave.Err;
    // The resaved file is bare again: its trailer must be null as in the first dump, so afterFile
    // is enough.
    EXPECT_EQ(afterFile(qsdoc("dump --json " + quoted(path("again.qsd"))).Out), afterFile(bare.Out));
    // Equal bytes go further than equal dumps, since a dump shows a mesh by its counts alone.
    EXPECT_EQ(readBytes(path("again.qsd")), readBytes(path("doc.qsd")));

    SRun tree = qsdoc("dump " + quoted(path("doc.qsd")));
    EXPECT_EQ(tree.Status, 0);
    EXPECT_NE(tree.Out.find("scene 1 \"View\" panorama"), std::string::npos) << tree.Out;

    SRun play = run(quoted(QSPLAYER_PATH) + " " + quoted(path("game")) + " -driver:null -frames:2");
    EXPECT_EQ(play.Status, 0) << play.Err;
    EXPECT_NE(play.Out.find("document 'archive' of "), std::string::npos) << play.Out;
}

TEST_F(DocsTools, BadInputAndUsage) {
    writeBytes(path("text"), textBytes("not a document at all"));
    Bytes newer = readBytes(path("doc.qsd"));
    // The version is four ASCII digits at offset 4. The rest of the file stays intact, so the
    // refusal can come from the version alone.
    std::memcpy(newer.data() + 4, "0131", 4);
    writeBytes(path("newer.qsd"), newer);

    SRun r = qsdoc("dump --json " + quoted(path("text")));
    EXPECT_EQ(r.Status, 1);
    // A failed load still prints its JSON to standard output; the exit status carries the failure
    // as well.
    EXPECT_NE(r.Out.find("\"result\":2,"), std::string::npos) << r.Out;
    r = qsdoc("dump --json " + quoted(path("newer.qsd")));
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Out.find("\"result\":1,\"title\":\"\",\"start_scene\":-1,"), std::string::npos) << r.Out;

    r = qsdoc("resave " + quoted(path("newer.qsd")) + " -o " + quoted(path("out")));
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find(path("newer.qsd") + ": its format version is newer"), std::string::npos) << r.Err;
    // A refused input must not leave an output file behind.
    EXPECT_FALSE(fs::exists(path("out")));

    // In turn: no input, two inputs, an unknown option, no output, no input.
    for (const char* args : {"dump", "dump a b", "dump --yaml x", "resave x", "resave -o y"}) {
        r = qsdoc(args);
        EXPECT_EQ(r.Status, 1) << args;
        EXPECT_FALSE(r.Err.empty()) << args;
    }
    r = qsdoc("dump " + quoted(path("missing")));
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find(path("missing")), std::string::npos) << r.Err;
}
