// Documents with characters: saved, loaded and saved again byte for byte, dumped with joints, key
// counts and named animations, and damaged mesh records inside a document. With the variable
// QS_WRITE_CHARACTER_SEEDS set to a folder, the documents are also written there as fuzz seeds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "COrvelDocumentDump.h"
#include "COrvelScene.h"
#include "IMeshCache.h"
#include "OrvelCharacterDocument.h"
#include "krxRegisterBehaviourTypes.h"

using namespace krx;

namespace {

// Saves character documents to bytes, loads them in a second engine and expects the next save to
// give the same bytes, for intact documents, damaged joints and nodes with bone nodes.
// CharacterEngine registers the behaviour types when it is built, before a document is made or
// loaded with it. Loading in a separate engine means that meshes must come from the saved bytes
// and not from the first engine's cache. Damage is written at offsets counted from a joint's name,
// so those tests depend on the field order of the joint record.
struct CharacterEngine : qs_samples::SEngine {
    CharacterEngine() { scene::registerOrvelBehaviourTypes(Types); }
};

// Does nothing unless the variable is set. The folder must already exist, because opening the
// stream does not create it.
void writeSeed(const char* name, const qs_samples::Bytes& bytes) {
    const char* folder = std::getenv("QS_WRITE_CHARACTER_SEEDS");
    if (!folder)
        return;
    std::ofstream out(std::string(folder) + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The offset of the first animated mesh record's joint chunk (id 33) with name inside bytes.
size_t findJoint(const qs_samples::Bytes& bytes, const std::string& name) {
    // A string is stored as a 32-bit length, low byte first, and then its characters: "segment1"
    // is 8, 0, 0, 0 and the name. The explicit 3 is needed, as the zero bytes would otherwise end
    // the literal at once. This fits names shorter than 256 bytes, and the offset returned is that
    // of the length field.
    const std::string needle = std::string("\x00\x00\x00", 3) + name;
    // Adding on the left keeps the unsigned arithmetic from wrapping when bytes is shorter than
    // the needle, and holds the comparison inside the buffer.
    for (size_t i = 0; i + needle.size() + 6 < bytes.size(); ++i)
        if (bytes[i] == static_cast<u8>(name.size()) && std::equal(needle.begin(), needle.end(), bytes.begin() + static_cast<long>(i) + 1))
            return i;
    return std::string::npos;
}

} // namespace

TEST(CharacterDocument, ResavesByteForByteAndDumpsTheSkeleton) {
    CharacterEngine engine;
    auto doc = engine.newDocument();
    qs_samples::buildCharacterDocument(*doc);
    const qs_samples::Bytes first = qs_samples::save(*doc);
    writeSeed("character_document", first);

    CharacterEngine other;
    s32 result = -1;
    auto loaded = other.load(first, &result);
    ASSERT_EQ(result, scene::EOLR_LOADED);
    EXPECT_EQ(qs_samples::save(*loaded), first);
    scene::ISceneManager* m = loaded->getScene(0)->getSceneManager();
    scene::ISceneNode* guard = m->findNodeByName("Guard");
    ASSERT_TRUE(guard);
    EXPECT_EQ(guard->getType(), scene::ESNT_ORVEL_ANIMATED_MESH);
    // The guard's actor is an animator, so finding it shows that behaviours came back with the
    // node.
    ASSERT_TRUE(scene::COrvelAnimatorGameAI::getActorOf(guard));
    // Looked up in the loading engine's own cache, under the name the mesh has in the document.
    EXPECT_TRUE(other.SceneManager->getMeshCache()->getMeshByName("meshes/worm.anm"));

    scene::SOrvelDumpInput input;
    input.Document = loaded.get();
    const std::string tree = scene::dumpDocumentTree(input);
    EXPECT_NE(tree.find("joints: 3"), std::string::npos) << tree;
    EXPECT_NE(tree.find("joint 2 \"segment2\" parent 1: 0 position, 0 scale, 5 rotation keys, 4 weights"),
              std::string::npos);
    EXPECT_NE(tree.find("\"walk\" frames 0"), std::string::npos);
    EXPECT_NE(scene::dumpDocumentJson(input).find("\"joints: 3\""), std::string::npos);
}

TEST(CharacterDocument, DamagedSkeletonsLoadAndResaveAsRead) {
    CharacterEngine engine;
    auto doc = engine.newDocument();
    qs_samples::buildCharacterDocument(*doc);
    const qs_samples::Bytes good = qs_samples::save(*doc);
    // The parent index lies 140 bytes after this offset: 4 for the length, 8 for the letters of
    // "segment1" and 128 for two matrices of 16 four-byte floats. Another joint name would need
    // another sum.
    const size_t joint = findJoint(good, "segment1");
    ASSERT_NE(joint, std::string::npos);
    // After the name: two matrices, then the parent index; then the attached-buffer count.
    const size_t parent = joint + 4 + 8 + 128;
    // The bytes overwrite what stands at the offset and insert nothing, so the document keeps its
    // size and the chunk sizes around the joint stay right.
    struct Damage {
        const char* name;
        size_t at;
        std::vector<u8> bytes;
    } damages[] = {
        {"character_parent_self", parent, {1, 0, 0, 0}},           // its own index: no parent
        {"character_parent_far", parent, {0xFF, 0xFF, 0xFF, 0x7F}}, // outside the list
        {"character_huge_count", parent + 4, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"character_nan_keys", parent + 8 + 4, {0xFF, 0xFF, 0xFF, 0xFF}}, // a NaN key frame
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        // Each case starts again from the good bytes, so damage does not add up.
        qs_samples::Bytes bytes = good;
        std::copy(d.bytes.begin(), d.bytes.end(), bytes.begin() + static_cast<long>(d.at));
        writeSeed(d.name, bytes);
        CharacterEngine other;
        s32 result = -1;
        auto loaded = other.load(bytes, &result);
        // A damaged joint does not fail the load; the document must still be reported as loaded
        // and then be saved with the damage in it.
        ASSERT_EQ(result, scene::EOLR_LOADED);
        EXPECT_EQ(qs_samples::save(*loaded), bytes);
        scene::ISceneManager* m = loaded->getScene(0)->getSceneManager();
        // Thirty steps from 0 to 2900 ms run the damaged skeletons through animation and skinning.
        // Nothing is asserted here; finishing without a crash or an endless walk up the parents is
        // the check.
        for (u32 t = 0; t < 3000; t += 100) {
            m->getRootSceneNode()->animate(t);
            for (scene::ISceneNode* child : m->getRootSceneNode()->getChildren())
                child->render();
        }
    }
}

TEST(CharacterDocument, NodesWithBoneNodesResaveByteForByte) {
    // Bone nodes mirror the joints at run time; they are not part of the document.
    for (const auto mode : {scene::EJUOR_READ, scene::EJUOR_CONTROL}) {
        SCOPED_TRACE(static_cast<int>(mode));
        CharacterEngine engine;
        auto doc = engine.newDocument();
        qs_samples::buildCharacterDocument(*doc);
        auto* hero = dynamic_cast<scene::COrvelAnimatedMeshSceneNode*>(
            doc->getScene(0)->getSceneManager()->findNodeByName("Hero"));
        ASSERT_TRUE(hero);
        // Saved before the joint mode is set, as the size to compare with.
        const qs_samples::Bytes without = qs_samples::save(*doc);
        hero->setJointMode(mode);
        // Makes sure that bone nodes exist when the document is saved; without them the size
        // comparison would prove nothing.
        ASSERT_TRUE(hero->getBoneNode("segment1"));
        const qs_samples::Bytes first = qs_samples::save(*doc);
        // Sizes are compared and not bytes, because the joint mode is itself saved and may differ
        // from the one in the earlier save.
        EXPECT_EQ(first.size(), without.size()) << "no node records for the bone nodes";
        CharacterEngine other;
        s32 result = -1;
        auto loaded = other.load(first, &result);
        ASSERT_EQ(result, scene::EOLR_LOADED);
        EXPECT_EQ(qs_samples::save(*loaded), first);
        auto* read = dynamic_cast<scene::COrvelAnimatedMeshSceneNode*>(
            loaded->getScene(0)->getSceneManager()->findNodeByName("Hero"));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->getJointMode(), mode);
        // The bone nodes were not saved, so equal child counts mean that the loaded node made them
        // again from its mesh and joint mode.
        EXPECT_EQ(read->getChildren().size(), hero->getChildren().size());
    }
}
