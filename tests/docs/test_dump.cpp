// Document dumps: the JSON form parsed back and checked against its schema, the exact text of a
// small document, byte escapes, and the tree form.
#include "DocsTestKit.h"

#include "CAttributes.h"

#include <map>
#include <memory>

using namespace qs_docs_test;
using namespace krx;
using namespace krx::scene;

namespace {

// A parsed JSON value; objects keep their keys in order.
struct SJson {
    // K tells which of the members below has a meaning. It starts as Null, and the parser relies
    // on that when it reads null.
    enum class Kind { Null, Number, String, Array, Object } K = Kind::Null;
    double Number = 0;
    std::string Text;
    std::vector<SJson> Items;
    // A vector of pairs rather than a map, because the schema checks compare the order of the
    // keys, and a repeated key would show up too.
    std::vector<std::pair<std::string, SJson>> Members;

    // A missing key records a test failure and yields a shared null value. Chained lookups such as
    // root["a"]["b"] then carry on without a crash, each adding its own failure.
    const SJson& operator[](const std::string& key) const {
        for (const auto& m : Members)
            if (m.first == key)
                return m.second;
        static const SJson missing;
        ADD_FAILURE() << "missing key " << key;
        return missing;
    }
    std::vector<std::string> keys() const {
        std::vector<std::string> k;
        for (const auto& m : Members)
            k.push_back(m.first);
        return k;
    }
};

// A strict parser for what the dump writes: no white space, ASCII only, \u00XX escapes.
class CJsonParser {
public:
    // The parser keeps a reference, so the text must outlive it. A temporary string works when
    // parse is called in the same expression.
    explicit CJsonParser(const std::string& text) : s(text) {}

    // Succeeds only when the value ends exactly at the end of the text; even a trailing newline
    // fails. The position is not reset, so one parser serves one call.
    bool parse(SJson& out) { return value(out) && pos == s.size(); }

private:
    // The first character chooses the reader. Each reader starts on that character and leaves pos
    // just past the value; after a failure, pos and v are left wherever reading stopped.
    bool value(SJson& v) {
        if (pos >= s.size())
            return false;
        const char c = s[pos];
        if (c == '{')
            return object(v);
        if (c == '[')
            return array(v);
        if (c == '"') {
            v.K = SJson::Kind::String;
            return string(v.Text);
        }
        // K is left alone here, so v must be a fresh value.
        if (s.compare(pos, 4, "null") == 0) {
            pos += 4;
            return true;
        }
        size_t used = 0;
        try {
            // stod throws when no number starts here, which also turns away true and false: the
            // dump has no such literals in this grammar. Otherwise used tells how many characters
            // the number took.
            v.Number = std::stod(s.substr(pos), &used);
        } catch (...) {
            return false;
        }
        v.K = SJson::Kind::Number;
        pos += used;
        return used > 0;
    }
    bool string(std::string& out) {
        ++pos;
        while (pos < s.size() && s[pos] != '"') {
            // The unsigned type matters: as a signed char, a byte from 0x80 up would be negative
            // and compare as less than 0x20.
            const unsigned char c = static_cast<unsigned char>(s[pos]);
            // Control characters and bytes above ASCII must arrive escaped, so a raw one is an
            // error in the dump.
            if (c < 0x20 || c >= 0x80)
                return false;
            if (c == '\\') {
                if (pos + 1 >= s.size())
                    return false;
                const char e = s[pos + 1];
                if (e == '"' || e == '\\') {
                    out += e;
                    pos += 2;
                } else if (e == 'u' && pos + 5 < s.size() && s.compare(pos + 2, 2, "00") == 0) {
                    out += static_cast<char>(std::stoi(s.substr(pos + 4, 2), nullptr, 16));
                    pos += 6;
                } else {
                    return false;
                }
            } else {
                out += static_cast<char>(c);
                ++pos;
            }
        }
        // The loop also ends when the text runs out; without a closing quote the string is
        // refused.
        if (pos >= s.size())
            return false;
        ++pos;
        return true;
    }
    bool array(SJson& v) {
        v.K = SJson::Kind::Array;
        ++pos;
        // The empty array is settled before the loop. Inside it a value must follow each comma, so
        // "[1,]" is refused.
        if (pos < s.size() && s[pos] == ']')
            return ++pos, true;
        for (;;) {
            v.Items.emplace_back();
            if (!value(v.Items.back()) || pos >= s.size())
                return false;
            if (s[pos] == ']')
                return ++pos, true;
            // The increment in the test steps over the comma, and the next round starts on the
            // value.
            if (s[pos++] != ',')
                return false;
        }
    }
    bool object(SJson& v) {
        v.K = SJson::Kind::Object;
        ++pos;
        if (pos < s.size() && s[pos] == '}')
            return ++pos, true;
        for (;;) {
            std::string key;
            // The order of the tests counts: string moves pos past the key, so the bound is
            // checked again before the colon is read and skipped.
            if (pos >= s.size() || s[pos] != '"' || !string(key) || pos >= s.size() || s[pos++] != ':')
                return false;
            // The member is added first and its value parsed in place, which spares a copy of the
            // whole subtree.
            v.Members.emplace_back(key, SJson());
            if (!value(v.Members.back().second) || pos >= s.size())
                return false;
            if (s[pos] == '}')
                return ++pos, true;
            if (s[pos++] != ',')
                return false;
        }
    }

    const std::string& s;
    size_t pos = 0;
};

using Keys = std::vector<std::string>;

// An attribute is an array of three strings, with the name first and the value last. The first two
// must not be empty, but a value may be.
void expectAttributeList(const SJson& list) {
    ASSERT_EQ(list.K, SJson::Kind::Array);
    for (const SJson& a : list.Items) {
        ASSERT_EQ(a.K, SJson::Kind::Array);
        ASSERT_EQ(a.Items.size(), 3u);
        for (const SJson& part : a.Items)
            EXPECT_EQ(part.K, SJson::Kind::String);
        EXPECT_FALSE(a.Items[0].Text.empty());
        EXPECT_FALSE(a.Items[1].Text.empty());
    }
}

// Checks a NODE against the schema; counts the nodes and the mesh buffers of each vertex type.
void expectNode(const SJson& node, int& nodes, int (&vertexTypes)[3]) {
    ASSERT_EQ(node.K, SJson::Kind::Object);
    // Compares the names and their order, so an added, lost or moved member fails.
    EXPECT_EQ(node.keys(), (Keys{"type", "id", "attributes", "materials", "behaviours", "mesh", "children"}));
    // Counted before the remaining checks. The totals run through the recursion, so the caller
    // must set them to zero before the first scene.
    ++nodes;
    EXPECT_EQ(node["type"].Text.size(), 4u);
    EXPECT_EQ(node["id"].K, SJson::Kind::Number);
    expectAttributeList(node["attributes"]);
    for (const SJson& material : node["materials"].Items)
        expectAttributeList(material);
    for (const SJson& behaviour : node["behaviours"].Items) {
        EXPECT_EQ(behaviour.keys(), (Keys{"type", "attributes"}));
        expectAttributeList(behaviour["attributes"]);
    }
    const SJson& mesh = node["mesh"];
    // A node without a mesh has null here, not an empty object.
    if (mesh.K != SJson::Kind::Null) {
        EXPECT_EQ(mesh.keys(), Keys{"buffers"});
        for (const SJson& buffer : mesh["buffers"].Items) {
            EXPECT_EQ(buffer.keys(), (Keys{"vertex_type", "vertices", "indices"}));
            const int type = static_cast<int>(buffer["vertex_type"].Number);
            // Asserted before type is used as an index into the array of three.
            ASSERT_TRUE(type >= 0 && type <= 2);
            ++vertexTypes[type];
            EXPECT_GT(buffer["vertices"].Number, 0);
            EXPECT_GT(buffer["indices"].Number, 0);
        }
    }
    for (const SJson& child : node["children"].Items)
        expectNode(child, nodes, vertexTypes);
}

// The attribute of that name in a list, or null.
const SJson* findAttribute(const SJson& list, const std::string& name) {
    // The result points into the list and stays valid only while that list does.
    for (const SJson& a : list.Items)
        if (a.Items.size() == 3 && a.Items[0].Text == name)
            return &a;
    return nullptr;
}

} // namespace

TEST(DocumentDump, JsonFollowsTheSchema) {
    qs_samples::SEngine engine;
    // The document dumped here has been saved and loaded first, so the schema is checked on what a
    // reader gets from a file.
    RefPtr<COrvelDocument> doc = engine.load([&] {
        RefPtr<COrvelDocument> d = engine.newDocument();
        qs_samples::buildSampleDocument(*d, engine.Driver.get());
        return qs_samples::save(*d);
    }());

    SOrvelDumpTrailer trailer;
    trailer.Offset = 100;
    trailer.Size = 200;
    trailer.Width = 800;
    trailer.Height = 600;
    trailer.Driver = 5;
    SOrvelDumpInput input;
    // The name holds the single byte 0xE9. The parsed text must give that byte back, while the raw
    // text must show it as an escape.
    input.FilePath = "games/caf\xE9.exe";
    // The input holds plain pointers to the trailer and the document, so both must live until the
    // dump is made.
    input.Trailer = &trailer;
    input.Document = doc.get();
    const std::string text = dumpDocumentJson(input);

    SJson root;
    ASSERT_TRUE(CJsonParser(text).parse(root)) << text;
    EXPECT_EQ(root.keys(),
              (Keys{"file", "trailer", "result", "title", "start_scene", "script", "embedded", "scenes"}));
    EXPECT_EQ(root["file"].Text, "games/caf\xE9.exe");
    EXPECT_NE(text.find("caf\\u00E9.exe"), std::string::npos);
    EXPECT_EQ(root["trailer"].keys(), (Keys{"offset", "size", "width", "height", "fullscreen", "driver", "stencil",
                                            "vsync", "depth_bits", "color_bits", "antialias"}));
    EXPECT_EQ(root["trailer"]["width"].Number, 800);
    EXPECT_EQ(root["result"].Number, 0);
    EXPECT_EQ(root["title"].Text, doc->getSettings().Title.charData());
    EXPECT_EQ(root["start_scene"].Number, 0);
    EXPECT_EQ(root["script"].Text, doc->getScript().charData());

    const SJson& embedded = root["embedded"];
    ASSERT_EQ(embedded.Items.size(), 8u);
    for (const SJson& e : embedded.Items) {
        EXPECT_EQ(e.keys(), (Keys{"name", "flags", "size"}));
        EXPECT_EQ(e["flags"].Number, EOEK_TEXTURE);
    }
    EXPECT_EQ(embedded.Items[0]["name"].Text, "textures/stone.bmp");

    const SJson& scenes = root["scenes"];
    ASSERT_EQ(scenes.Items.size(), 3u);
    // The counters run over all three scenes, so the totals below cover the whole document.
    int nodes = 0;
    int vertexTypes[3] = {0, 0, 0};
    for (const SJson& scene : scenes.Items) {
        EXPECT_EQ(scene.keys(), (Keys{"name", "kind", "background", "ambient", "root"}));
        // Eight hex digits, two each for alpha, red, green and blue, as in "ff102030".
        EXPECT_EQ(scene["background"].Text.size(), 8u);
        expectNode(scene["root"], nodes, vertexTypes);
        EXPECT_EQ(scene["root"]["type"].Text, "unkn");
    }
    EXPECT_EQ(scenes.Items[0]["name"].Text, "Hall");
    EXPECT_EQ(scenes.Items[1]["kind"].Number, 1);
    EXPECT_EQ(scenes.Items[0]["background"].Text, "ff102030");
    RefPtr<io::CAttributes> ambient = adoptRef(new io::CAttributes());
    // The expected text is produced by the attribute class itself, so the test does not depend on
    // how floats are formatted.
    ambient->addColorf("ambient", core::SColorf(0.2f, 0.2f, 0.2f, 1.0f));
    EXPECT_EQ(scenes.Items[0]["ambient"].Text, ambient->getAsString(0).charData());
    // Hall: root, Floor, Lightmapped, Second camera, Bumpy, Sky, Main camera; View: root, cube;
    // the second Hall: root, Lone.
    EXPECT_EQ(nodes, 11);
    // One buffer of type 1 and one of type 2 in the whole sample; the count of type 0 is left
    // open.
    EXPECT_EQ(vertexTypes[1], 1);
    EXPECT_EQ(vertexTypes[2], 1);

    // Node details: the floor's document attributes, its material texture, the camera's kind.
    const SJson& hallRoot = scenes.Items[0]["root"];
    EXPECT_EQ(hallRoot["id"].Number, -1);
    const SJson& floor = hallRoot["children"].Items[0];
    EXPECT_EQ(floor["type"].Text, "fmsh");
    const SJson* name = findAttribute(floor["attributes"], "Name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Items[2].Text, "Floor");
    ASSERT_EQ(floor["materials"].Items.size(), 1u);
    bool textureNamed = false;
    // The attribute that holds the texture is not fixed here, so every value of the material is
    // searched for the file name.
    for (const SJson& a : floor["materials"].Items[0].Items)
        textureNamed |= a.Items[2].Text.find("textures/stone.bmp") != std::string::npos;
    EXPECT_TRUE(textureNamed) << text;
    bool camera = false;
    for (const SJson& child : hallRoot["children"].Items)
        camera |= child["type"].Text == "fcam" && child["mesh"].K == SJson::Kind::Null;
    EXPECT_TRUE(camera);
}

TEST(DocumentDump, ExactTextOfASmallDocument) {
    qs_samples::SEngine engine;
    RefPtr<COrvelDocument> doc = engine.newDocument();
    doc->getSettings().Title = "T\xFF\x01\"\\";
    doc->setScript("x");
    doc->getEmbeddedFiles().add("a\xC3\xA9", 6, "xyz", 3);
    SOrvelDumpInput input;
    input.FilePath = "d.qsd";
    input.Result = 0;
    input.Document = doc.get();
    // Fixes the whole text: no white space, the order of the members, and a start scene of -1 for
    // a document that has none.
    EXPECT_EQ(dumpDocumentJson(input),
              "{\"file\":\"d.qsd\",\"trailer\":null,\"result\":0,\"title\":\"T\\u00FF\\u0001\\\"\\\\\",\"start_scene\":-1,"
              "\"script\":\"x\",\"embedded\":[{\"name\":\"a\\u00C3\\u00A9\",\"flags\":6,\"size\":3}],\"scenes\":[]}");

    // Without a document (it could not be loaded) the result still shows.
    input.Document = nullptr;
    input.Result = 2;
    SJson root;
    ASSERT_TRUE(CJsonParser(dumpDocumentJson(input)).parse(root));
    EXPECT_EQ(root["result"].Number, 2);
    // The scenes member is still there as an empty array, so a reader need not treat a failed load
    // as a special shape.
    EXPECT_EQ(root["scenes"].Items.size(), 0u);
}

TEST(DocumentDump, TreeShowsTheSameContent) {
    qs_samples::SEngine engine;
    RefPtr<COrvelDocument> doc = engine.newDocument();
    qs_samples::buildSampleDocument(*doc, engine.Driver.get());
    SOrvelDumpInput input;
    input.FilePath = "sample";
    input.Document = doc.get();
    const std::string tree = dumpDocumentTree(input);
    // The line breaks in the first strings fix where the lines end, so "scenes: 3" cannot match a
    // count such as 30. The 24 vertices and 36 indices fit a box: six faces with four vertices and
    // two triangles each.
    for (const char* text : {"file: sample\n", "trailer: none\n", "result: 0 (loaded)\n", "scenes: 3\n",
                             "  scene 1 \"View\" panorama\n", "node fmsh id 2 \"Lightmapped\"",
                             "buffer 0: tangents vertices, 24 vertices, 36 indices", "\"textures/sky5.bmp\" flags 1"})
        EXPECT_NE(tree.find(text), std::string::npos) << text << "\n" << tree;
}
