// Document dumps: the loaded objects collected into plain lists, then written as JSON or as an
// indented tree.
#include "COrvelDocumentDump.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "CAttributes.h"
#include "COrvelDocument.h"
#include "COrvelMemoryWriteFile.h"
#include "COrvelScene.h"
#include "COrvelSerializer.h"
#include "COrvelTypeTable.h"
#include "IMesh.h"
#include "IMeshBuffer.h"
#include "IAnimatedMeshSceneNode.h"
#include "IMeshSceneNode.h"
#include "IOrvelSerializationSupport.h"
#include "ISkinnedMesh.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "ISceneNodeAnimator.h"
#include "IVideoDriver.h"
#include "RefPtr.h"

namespace krx {
namespace scene {

namespace {

// name, type name, text form
// Children: the attributes of an object the value carries (an action list and its actions).
struct SAttributeLine {
    std::string Name;
    std::string Type;
    std::string Value;
    std::vector<SAttributeLine> Children;
};
using AttributeList = std::vector<SAttributeLine>;

// Objects carried by attributes are described down to this depth.
constexpr int MAX_ATTRIBUTE_NESTING = 8;

// The copy ends at the first null byte, so text with a null inside is cut there. The result owns
// its characters, which lets callers pass temporaries such as the string getAsString returns.
std::string str(const core::stringc& s) { return std::string(s.charData(), std::strlen(s.charData())); }

AttributeList collect(io::IAttributes* attributes, int depth = 0) {
    AttributeList list;
    if (!attributes)
        return list;
    for (s32 i = 0; i < attributes->getAttributeCount(); ++i) {
        const c8* type = attributes->getAttributeTypeString(i);
        list.push_back({attributes->getAttributeName(i), type ? type : "", str(attributes->getAsString(i)), {}});
        if (attributes->getAttributeType(i) != io::EAT_USER_POINTER_REFCOUNTED || depth >= MAX_ATTRIBUTE_NESTING)
            continue;
        auto* object = dynamic_cast<io::IAttributeExchangingObject*>(attributes->getAsUserPointerRefCounted(i));
        if (!object)
            continue;
        RefPtr<io::CAttributes> nested = RefPtr<io::CAttributes>::adopt(new io::CAttributes());
        object->writeAttributes(nested.get(), nullptr);
        list.back().Children = collect(nested.get(), depth + 1);
    }
    return list;
}

// Serves scene nodes and animators alike: the object writes itself into a fresh set, which is then
// read back as text. The set is released on return, so only the copied list leaves the function.
AttributeList attributesOf(const io::IAttributeExchangingObject* object, video::IVideoDriver* driver) {
    RefPtr<io::CAttributes> attributes = RefPtr<io::CAttributes>::adopt(new io::CAttributes(driver));
    object->writeAttributes(attributes.get(), nullptr);
    return collect(attributes.get());
}

// Gives one list per material, at the material's own index. The driver does the conversion, so
// without one each material gets an empty list; a node with three materials still shows three
// entries and the numbering holds.
std::vector<AttributeList> materialsOf(ISceneNode* node, video::IVideoDriver* driver) {
    std::vector<AttributeList> materials;
    for (u32 i = 0; i < node->getMaterialCount(); ++i) {
        if (!driver) {
            materials.emplace_back();
            continue;
        }
        // adopt takes over the reference that comes with the returned set, so each set is released
        // at the end of its pass through the loop.
        RefPtr<io::IAttributes> attributes = RefPtr<io::IAttributes>::adopt(driver->materialToAttributes(node->getMaterial(i)));
        materials.push_back(collect(attributes.get()));
    }
    return materials;
}

// The mesh a node draws, when it is a mesh node with one.
IMesh* meshOf(ISceneNode* node) {
    if (auto* animated = dynamic_cast<IAnimatedMeshSceneNode*>(node))
        return animated->getMesh();
    auto* meshNode = dynamic_cast<IMeshSceneNode*>(node);
    return meshNode ? meshNode->getMesh() : nullptr;
}

// The skinned mesh behind mesh, or null.
const ISkinnedMesh* skinOf(IMesh* mesh) {
    auto* animated = dynamic_cast<IAnimatedMesh*>(mesh);
    return animated && animated->getMeshType() == EAMT_SKINNED ? dynamic_cast<const ISkinnedMesh*>(animated) : nullptr;
}

// One line per joint (parent index, key and weight counts) and per named animation.
std::vector<std::string> skinLines(const ISkinnedMesh* skin) {
    std::vector<std::string> lines;
    const core::array<ISkinnedMesh::SJoint*>& joints = skin->getAllJoints();
    lines.push_back("joints: " + std::to_string(joints.size()));
    for (u32 i = 0; i < joints.size(); ++i) {
        const ISkinnedMesh::SJoint* j = joints[i];
        lines.push_back("  joint " + std::to_string(i) + " \"" + str(j->Name) + "\" parent " +
                        std::to_string(j->Parent ? joints.linear_search(j->Parent) : -1) + ": " +
                        std::to_string(j->PositionKeys.size()) + " position, " + std::to_string(j->ScaleKeys.size()) +
                        " scale, " + std::to_string(j->RotationKeys.size()) + " rotation keys, " +
                        std::to_string(j->Weights.size()) + " weights");
    }
    lines.push_back("animations: " + std::to_string(skin->getNamedAnimationRangeCount()));
    for (u32 i = 0; i < skin->getNamedAnimationRangeCount(); ++i) {
        const ISkinnedMesh::SNamedAnimationRange* r = skin->getNamedAnimationRange(i);
        lines.push_back("  \"" + str(r->Name) + "\" frames " + std::to_string(r->Begin) + " to " +
                        std::to_string(r->End) + ", speed " + std::to_string(r->Speed));
    }
    return lines;
}

// Unpacks a node type into four characters, lowest byte first and independent of the machine's
// byte order. For example 0x64636261 gives 0x61, 0x62, 0x63, 0x64, which reads "abcd". The bytes
// are not checked for being printable; in JSON quoteJson escapes them where needed.
std::string typeCode(u32 type) {
    std::string code;
    for (int i = 0; i < 4; ++i)
        code += static_cast<char>((type >> (8 * i)) & 0xFF);
    return code;
}

// Always eight lower-case digits with leading zeros kept, so 0x00102030 becomes "00102030". With
// the terminator that takes nine of the sixteen bytes.
std::string colorHex(core::SColor color) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08x", static_cast<unsigned>(color.color));
    return buffer;
}

// Sends the colour through a one-entry attribute set, so that the ambient light is formatted
// exactly as colour attributes of nodes are. The name "c" is never printed; only the value at
// index 0 is read.
std::string colorfText(const core::SColorf& color) {
    RefPtr<io::CAttributes> attributes = RefPtr<io::CAttributes>::adopt(new io::CAttributes());
    attributes->addColorf("c", color);
    return str(attributes->getAsString(0));
}

// Leaves out children marked as debug objects, and with them their whole subtrees, since both
// writers recurse only through this list. The order of the remaining children is kept. The
// pointers are borrowed from the node and valid only while the scene stays unchanged.
std::vector<ISceneNode*> documentChildren(ISceneNode* node) {
    std::vector<ISceneNode*> children;
    const core::array<ISceneNode*>& all = node->getChildren();
    for (u32 i = 0; i < all.size(); ++i)
        if (!all[i]->isDebugObject())
            children.push_back(all[i]);
    return children;
}

// The payload bytes of the node kinds whose attribute sets leave stored fields out (billboard
// box and flags, dummy matrix, overlay and hotspot fields kept for the editor), as hexadecimal
// text (at most 512 bytes shown); empty for other kinds.
std::string payloadHex(ISceneNode* node) {
    const u32 type = node->getType();
    if (type != ESNT_ORVEL_BILLBOARD && type != ESNT_ORVEL_DUMMY_TRANSFORMATION && type != ESNT_ORVEL_2D_OVERLAY &&
        type != ESNT_ORVEL_HOTSPOT)
        return std::string();
    auto* payload = dynamic_cast<IOrvelSerializationSupport*>(node);
    if (!payload)
        return std::string();
    RefPtr<io::COrvelMemoryWriteFile> file = RefPtr<io::COrvelMemoryWriteFile>::adopt(new io::COrvelMemoryWriteFile());
    {
        RefPtr<COrvelSerializer> writer = RefPtr<COrvelSerializer>::adopt(new COrvelSerializer(file.get()));
        writer->setKeepNames(true);
        payload->writeToDocument(writer.get());
    }
    const std::vector<u8>& bytes = file->getBytes();
    std::string text = std::to_string(bytes.size()) + " bytes";
    const size_t shown = bytes.size() < 512 ? bytes.size() : 512;
    if (shown)
        text += ":";
    char hex[4];
    for (size_t i = 0; i < shown; ++i) {
        std::snprintf(hex, sizeof hex, " %02x", static_cast<unsigned>(bytes[i]));
        text += hex;
    }
    if (shown < bytes.size())
        text += " ...";
    return text;
}

// Takes the plain number stored in the dump input, so a value outside the known results is
// possible and falls to "unknown". Only the tree prints this text; JSON carries the number alone.
const c8* resultText(s32 result) {
    switch (result) {
    case EOLR_LOADED: return "loaded";
    case EOLR_NEWER_VERSION: return "the file's format version is newer than this reader's";
    case EOLR_NOT_A_DOCUMENT: return "not a document";
    case EOLR_NO_FILE: return "no file";
    default: return "unknown";
    }
}

// ---------------------------------------------------------------------------------------------
// JSON

class CJsonWriter {
public:
    std::string Out;

    void string(const std::string& s) { Out += quoteJson(s.data(), s.size()); }
    void key(const c8* name) {
        string(name);
        Out += ':';
    }
    // long long holds the full range of both u32 and s32, so 4294967295 and -1 each print as they
    // are.
    void number(long long v) { Out += std::to_string(v); }

    void attributeList(const AttributeList& list) {
        Out += '[';
        for (size_t i = 0; i < list.size(); ++i) {
            if (i)
                Out += ',';
            Out += '[';
            string(list[i].Name);
            Out += ',';
            string(list[i].Type);
            Out += ',';
            string(list[i].Value);
            if (!list[i].Children.empty()) {
                Out += ',';
                attributeList(list[i].Children);
            }
            Out += ']';
        }
        Out += ']';
    }

    void node(ISceneNode* node, video::IVideoDriver* driver) {
        Out += '{';
        key("type");
        string(typeCode(node->getType()));
        Out += ',';
        key("id");
        number(node->getId());
        Out += ',';
        key("attributes");
        attributeList(attributesOf(node, driver));
        Out += ',';
        const std::string payload = payloadHex(node);
        if (!payload.empty()) {
            key("payload");
            string(payload);
            Out += ',';
        }
        key("materials");
        Out += '[';
        const std::vector<AttributeList> materials = materialsOf(node, driver);
        for (size_t i = 0; i < materials.size(); ++i) {
            if (i)
                Out += ',';
            attributeList(materials[i]);
        }
        Out += "],";
        key("behaviours");
        Out += '[';
        const core::array<ISceneNodeAnimator*>& behaviours = node->getAnimators();
        for (u32 i = 0; i < behaviours.size(); ++i) {
            if (i)
                Out += ',';
            Out += '{';
            key("type");
            number(static_cast<u32>(behaviours[i]->getType()));
            Out += ',';
            key("attributes");
            attributeList(attributesOf(behaviours[i], driver));
            Out += '}';
        }
        Out += "],";
        key("mesh");
        if (IMesh* mesh = meshOf(node)) {
            Out += '{';
            key("buffers");
            Out += '[';
            for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i) {
                const IMeshBuffer* buffer = mesh->getMeshBuffer(i);
                if (i)
                    Out += ',';
                Out += '{';
                key("vertex_type");
                number(buffer->getVertexType());
                Out += ',';
                key("vertices");
                number(buffer->getVertexCount());
                Out += ',';
                key("indices");
                number(buffer->getIndexCount());
                Out += '}';
            }
            Out += ']';
            if (const ISkinnedMesh* skin = skinOf(mesh)) {
                Out += ',';
                key("skin");
                Out += '[';
                const std::vector<std::string> lines = skinLines(skin);
                for (size_t i = 0; i < lines.size(); ++i) {
                    if (i)
                        Out += ',';
                    string(lines[i]);
                }
                Out += ']';
            }
            Out += '}';
        } else {
            Out += "null";
        }
        Out += ',';
        key("children");
        Out += '[';
        const std::vector<ISceneNode*> children = documentChildren(node);
        for (size_t i = 0; i < children.size(); ++i) {
            if (i)
                Out += ',';
            this->node(children[i], driver);
        }
        Out += "]}";
    }
};

// ---------------------------------------------------------------------------------------------
// Tree

class CTreeWriter {
public:
    std::string Out;

    // Indents by two spaces per level, so depth 3 starts with six. The text is written as it is: a
    // line break inside an attribute value continues at the left margin, without indentation.
    void line(int depth, const std::string& text) {
        Out.append(static_cast<size_t>(depth) * 2, ' ');
        Out += text;
        Out += '\n';
    }

    void attributeLines(int depth, const AttributeList& list) {
        for (const SAttributeLine& a : list) {
            line(depth, a.Name + " (" + a.Type + "): " + a.Value);
            attributeLines(depth + 1, a.Children);
        }
    }

    void node(int depth, ISceneNode* node, video::IVideoDriver* driver) {
        line(depth, "node " + typeCode(node->getType()) + " id " + std::to_string(node->getId()) + " \"" +
                        str(core::stringc(node->getName())) + "\"");
        line(depth + 1, "attributes:");
        attributeLines(depth + 2, attributesOf(node, driver));
        const std::string payload = payloadHex(node);
        if (!payload.empty())
            line(depth + 1, "payload: " + payload);
        const std::vector<AttributeList> materials = materialsOf(node, driver);
        for (size_t i = 0; i < materials.size(); ++i) {
            line(depth + 1, "material " + std::to_string(i) + ":");
            attributeLines(depth + 2, materials[i]);
        }
        const core::array<ISceneNodeAnimator*>& behaviours = node->getAnimators();
        for (u32 i = 0; i < behaviours.size(); ++i) {
            const s32 type = behaviours[i]->getType();
            const c8* className = COrvelTypeTable::getDocumentBehaviourClassName(type);
            line(depth + 1, "behaviour type " + std::to_string(static_cast<u32>(type)) +
                                (className ? std::string(" (") + className + ")" : std::string()) + ":");
            attributeLines(depth + 2, attributesOf(behaviours[i], driver));
        }
        if (IMesh* mesh = meshOf(node)) {
            line(depth + 1, "mesh: " + std::to_string(mesh->getMeshBufferCount()) + " buffers");
            static const c8* const VERTEX_TYPES[] = {"standard", "two texture coordinates", "tangents"};
            for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i) {
                const IMeshBuffer* buffer = mesh->getMeshBuffer(i);
                const u32 type = static_cast<u32>(buffer->getVertexType());
                line(depth + 2, "buffer " + std::to_string(i) + ": " + (type < 3 ? VERTEX_TYPES[type] : "?") +
                                    " vertices, " + std::to_string(buffer->getVertexCount()) + " vertices, " +
                                    std::to_string(buffer->getIndexCount()) + " indices");
            }
            if (const ISkinnedMesh* skin = skinOf(mesh))
                for (const std::string& text : skinLines(skin))
                    line(depth + 2, text);
        }
        for (ISceneNode* child : documentChildren(node))
            this->node(depth + 1, child, driver);
    }
};

} // namespace

std::string quoteJson(const c8* text, size_t length) {
    static const char HEX[] = "0123456789ABCDEF";
    std::string out("\"");
    for (size_t i = 0; i < length; ++i) {
        // Plain char may be signed. Without the cast a byte such as 0xE9 could be negative, miss
        // the >= 0x80 test's meaning and give a negative index into HEX.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x80) {
            out += "\\u00";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

// Every top-level key is written whatever the input holds. Without a document the title and script
// are empty, the start scene is -1 and the embedded and scenes arrays are empty, so a failed load
// still gives a complete object.
std::string dumpDocumentJson(const SOrvelDumpInput& input) {
    const COrvelDocument* doc = input.Document;
    CJsonWriter j;
    j.Out += '{';
    j.key("file");
    j.string(input.FilePath ? input.FilePath : "");
    j.Out += ',';
    j.key("trailer");
    if (const SOrvelDumpTrailer* t = input.Trailer) {
        // Pairs each key with its value so that one loop can place the commas. The values widen to
        // long long because the trailer mixes signed and unsigned fields.
        const struct {
            const c8* Name;
            long long Value;
        } fields[] = {{"offset", t->Offset},       {"size", t->Size},        {"width", t->Width},
                      {"height", t->Height},       {"fullscreen", t->FullScreen}, {"driver", t->Driver},
                      {"stencil", t->Stencil},     {"vsync", t->VSync},      {"depth_bits", t->DepthBits},
                      {"color_bits", t->ColorBits}, {"antialias", t->AntiAlias}};
        j.Out += '{';
        for (size_t i = 0; i < sizeof fields / sizeof fields[0]; ++i) {
            if (i)
                j.Out += ',';
            j.key(fields[i].Name);
            j.number(fields[i].Value);
        }
        j.Out += '}';
    } else {
        j.Out += "null";
    }
    j.Out += ',';
    j.key("result");
    j.number(input.Result);
    j.Out += ',';
    j.key("title");
    j.string(doc ? str(doc->getSettings().Title) : std::string());
    j.Out += ',';
    j.key("start_scene");
    j.number(doc ? doc->getStartSceneIndex() : -1);
    j.Out += ',';
    j.key("script");
    j.string(doc ? str(doc->getScript()) : std::string());
    j.Out += ',';
    j.key("embedded");
    j.Out += '[';
    if (doc) {
        const COrvelEmbeddedFiles& files = doc->getEmbeddedFiles();
        for (u32 i = 0; i < files.getCount(); ++i) {
            const SOrvelEmbeddedFile& f = files.getEntry(i);
            if (i)
                j.Out += ',';
            j.Out += '{';
            j.key("name");
            j.string(str(f.Name));
            j.Out += ',';
            j.key("flags");
            j.number(f.KindFlags);
            j.Out += ',';
            j.key("size");
            j.number(f.Size);
            j.Out += '}';
        }
    }
    j.Out += "],";
    j.key("scenes");
    j.Out += '[';
    // The document is tested in the loop condition, so a null one skips the loop and leaves an
    // empty array.
    for (s32 i = 0; doc && i < doc->getSceneCount(); ++i) {
        const COrvelScene* scene = doc->getScene(i);
        ISceneManager* manager = scene->getSceneManager();
        if (i)
            j.Out += ',';
        j.Out += '{';
        j.key("name");
        j.string(str(scene->getName()));
        j.Out += ',';
        j.key("kind");
        j.number(scene->getSceneType());
        j.Out += ',';
        j.key("background");
        // The substitute has the same eight digits that colorHex prints, so the field keeps its
        // form for a scene without a manager.
        j.string(manager ? colorHex(manager->getBackgroundColor()) : std::string("00000000"));
        j.Out += ',';
        j.key("ambient");
        j.string(colorfText(manager ? manager->getAmbientLight() : core::SColorf(0, 0, 0, 0)));
        j.Out += ',';
        j.key("root");
        if (manager)
            j.node(manager->getRootSceneNode(), manager->getVideoDriver());
        else
            j.Out += "null";
        j.Out += '}';
    }
    j.Out += "]}";
    return j.Out;
}

// Lines come in the order file, trailer, result, then the document's content.
std::string dumpDocumentTree(const SOrvelDumpInput& input) {
    const COrvelDocument* doc = input.Document;
    CTreeWriter t;
    t.line(0, std::string("file: ") + (input.FilePath ? input.FilePath : ""));
    if (const SOrvelDumpTrailer* tr = input.Trailer) {
        t.line(0, "trailer: offset " + std::to_string(tr->Offset) + ", size " + std::to_string(tr->Size) + ", " +
                      std::to_string(tr->Width) + "x" + std::to_string(tr->Height) +
                      (tr->FullScreen ? " full screen" : " windowed") + ", driver " + std::to_string(tr->Driver) +
                      ", stencil " + std::to_string(tr->Stencil) + ", vsync " + std::to_string(tr->VSync) +
                      ", depth bits " + std::to_string(tr->DepthBits) + ", colour bits " +
                      std::to_string(tr->ColorBits) + ", antialias " + std::to_string(tr->AntiAlias));
    } else {
        t.line(0, "trailer: none");
    }
    t.line(0, "result: " + std::to_string(input.Result) + " (" + resultText(input.Result) + ")");
    // Without a document the dump ends after the result line, whereas the JSON form goes on with
    // empty values.
    if (!doc)
        return t.Out;
    t.line(0, "title: \"" + str(doc->getSettings().Title) + "\"");
    t.line(0, "start scene: " + std::to_string(doc->getStartSceneIndex()));
    const std::string script = str(doc->getScript());
    t.line(0, "script: " + std::to_string(script.size()) + " bytes");
    if (!script.empty()) {
        size_t start = 0;
        // Each script line gets a "| " prefix, which also makes empty lines visible. For "a\nb",
        // size 3, start runs 0, 2, 4 and two lines are printed. The <= matters for a script ending
        // in a line break: "a\n" has start equal to size 2 on the second pass and prints one last
        // empty line.
        while (start <= script.size()) {
            size_t end = script.find('\n', start);
            if (end == std::string::npos)
                end = script.size();
            t.line(1, "| " + script.substr(start, end - start));
            start = end + 1;
        }
    }
    const COrvelEmbeddedFiles& files = doc->getEmbeddedFiles();
    t.line(0, "embedded files: " + std::to_string(files.getCount()));
    for (u32 i = 0; i < files.getCount(); ++i) {
        const SOrvelEmbeddedFile& f = files.getEntry(i);
        t.line(1, "\"" + str(f.Name) + "\" flags " + std::to_string(f.KindFlags) + ", " + std::to_string(f.Size) +
                      " bytes");
    }
    t.line(0, "scenes: " + std::to_string(doc->getSceneCount()));
    for (s32 i = 0; i < doc->getSceneCount(); ++i) {
        const COrvelScene* scene = doc->getScene(i);
        ISceneManager* manager = scene->getSceneManager();
        t.line(1, "scene " + std::to_string(i) + " \"" + str(scene->getName()) + "\" " +
                      (scene->getSceneType() == EOSK_PANORAMA ? "panorama" : "3D"));
        // A scene without a manager keeps only its heading line.
        if (!manager)
            continue;
        t.line(2, "background: " + colorHex(manager->getBackgroundColor()));
        t.line(2, "ambient: " + colorfText(manager->getAmbientLight()));
        t.node(2, manager->getRootSceneNode(), manager->getVideoDriver());
    }
    return t.Out;
}

} // namespace scene
} // namespace krx
