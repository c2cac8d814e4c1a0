// Behaviour records: the document round trip keeps every behaviour byte for byte; payloads and
// attribute sets read back what was written; unknown ids, cut payloads, hostile numbers and
// hostile attribute sets neither crash nor put non-finite positions on nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "BehaviourTestKit.h"
#include "CAttributes.h"
#include "COrvelDocumentDump.h"

using namespace krx;
using namespace qs_test;

namespace {

// Ordered comparisons with NaN are false, so a range check that asks only whether a value is too
// small or too large lets it through. Infinity becomes NaN when multiplied by zero or subtracted
// from itself, so both have to be tried.
constexpr f32 NaN = std::numeric_limits<f32>::quiet_NaN();
constexpr f32 Inf = std::numeric_limits<f32>::infinity();

// One behaviour of each motion kind and camera controller with settings away from the
// defaults, for manager.
std::vector<RefPtr<scene::ISceneNodeAnimator>> everyBehaviour(scene::ISceneManager* m, gui::ICursorControl* cursor) {
    // The order matters: the attribute name test pairs this list with its table of expected
    // strings by index and takes entries 3 and 4 to be the FPS and model viewer controllers. A new
    // behaviour needs a row at the same place there.
    std::vector<RefPtr<scene::ISceneNodeAnimator>> all;
    all.push_back(adoptRef(new scene::COrvelAnimatorRotation(0, {1, -2, 3.5f})));
    all.push_back(adoptRef(new scene::COrvelAnimatorFlyStraight({1, 2, 3}, {4, 5, 6}, 700, false, 0)));
    all.push_back(adoptRef(new scene::COrvelAnimatorFlyCircle(0, {1, 1, 1}, 3, 0.5f, {0, 0, 2})));
    // The concrete pointer is kept just long enough to call setters the base type does not offer.
    // adoptRef then takes over the reference that came with new, so no release follows.
    auto* fps = new scene::COrvelAnimatorCameraFPS(m, cursor, 120, 0.3f, 2.5f);
    fps->setMaxVerticalAngle(60);
    fps->setLookOnlyWhenMouseDown(true);
    fps->setVerticalMovementAllowed(false);
    all.push_back(adoptRef<scene::ISceneNodeAnimator>(fps));
    auto* viewer = new scene::COrvelAnimatorCameraModelViewer(m, cursor, 90);
    viewer->setRadius(33);
    viewer->setLookOnlyWhenMouseDown(false);
    all.push_back(adoptRef<scene::ISceneNodeAnimator>(viewer));
    auto* follow = new scene::COrvelAnimatorFollowPath(m);
    // The name is only stored here. Tests without a node called Track see the behaviour
    // unresolved, while the hostile number test adds a path and a camera under the two names used
    // here so that they can be found.
    follow->setPathToFollow("Track");
    follow->setTimeNeeded(1234);
    follow->setLookIntoMovementDirection(true);
    follow->setOnlyMoveWhenCameraActive(false);
    follow->setAdditionalRotation({0, 90, 0});
    follow->setWhenEndReached(2);
    follow->setCamera("Viewer");
    all.push_back(adoptRef<scene::ISceneNodeAnimator>(follow));
    auto* frames = new scene::COrvelAnimatorAnimateTextures(m);
    frames->setTimePerFrame(40);
    // Neither the loop flag nor the material index shows up in the attribute set expected further
    // down, so comparing attribute sets cannot notice a change in them.
    frames->setLoop(false);
    frames->setChangeWhichMaterial(0);
    frames->setMaterialIndex(3);
    all.push_back(adoptRef<scene::ISceneNodeAnimator>(frames));
    return all;
}

// The returned pointer owns the set. Callers that pass .get() straight on rely on the temporary
// living until the end of the full expression, so the raw pointer must not be stored.
RefPtr<io::CAttributes> attributesOf(scene::ISceneNodeAnimator* behaviour, video::IVideoDriver* driver = nullptr) {
    auto out = adoptRef(new io::CAttributes(driver));
    behaviour->writeAttributes(out.get());
    return out;
}

// Flattens a set to "name=value;" pairs in index order, so comparing two texts checks names,
// values and order at once. The kind of each attribute is not part of the text.
std::string describe(io::IAttributes* a) {
    std::string text;
    for (s32 i = 0; i < a->getAttributeCount(); ++i)
        text += std::string(a->getAttributeName(i)) + "=" + a->getAsString(i).charData() + ";";
    return text;
}

} // namespace

TEST(BehaviourRecords, DocumentRoundTripKeepsEveryBehaviourByteForByte) {
    SMotionEngine engine;
    const Bytes first = behaviourDocumentBytes(engine);
    s32 result = -1;
    RefPtr<scene::COrvelDocument> loaded = engine.load(first, &result);
    // An assertion rather than an expectation, because the rest of the test looks up nodes in the
    // loaded document.
    ASSERT_EQ(result, scene::EOLR_LOADED);
    EXPECT_EQ(qs_samples::save(*loaded), first);

    // The behaviours came back with their types, in order, on their nodes.
    scene::ISceneManager* m = sceneManagerOf(*loaded);
    // Equal bytes alone would also come from a writer that left a behaviour out both times, so the
    // types are checked on the nodes themselves.
    const std::pair<const c8*, s32> expected[] = {
        {"Spinner", scene::EOBT_ROTATION},     {"Shuttle", scene::EOBT_FLY_STRAIGHT},
        {"Orbiter", scene::EOBT_FLY_CIRCLE},   {"Runner", scene::EOBT_FOLLOW_PATH},
        {"Blinker", scene::EOBT_ANIMATE_TEXTURES}, {"Walker", scene::EOBT_CAMERA_FPS},
        {"Viewer", scene::EOBT_CAMERA_MODEL_VIEWER}};
    for (const auto& [name, type] : expected) {
        scene::ISceneNode* node = m->findNodeByName(name);
        ASSERT_TRUE(node) << name;
        ASSERT_EQ(node->getAnimators().size(), 1u) << name;
        EXPECT_EQ(node->getAnimators()[0]->getType(), type) << name;
    }
    EXPECT_EQ(m->findNodeByName("Track")->getType(), scene::ESNT_ORVEL_PATH);
}

TEST(BehaviourRecords, PayloadsAndAttributesReadBackWhatWasWritten) {
    SMotionEngine engine;
    scene::ISceneManager* m = engine.SceneManager.get();
    for (const RefPtr<scene::ISceneNodeAnimator>& behaviour : everyBehaviour(m, engine.Cursor.get())) {
        SCOPED_TRACE(behaviour->getType());
        const Bytes chunk = writeBehaviourChunk(behaviour.get());
        RefPtr<scene::ISceneNodeAnimator> read = readBehaviourChunk(chunk, engine, m);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->getType(), behaviour->getType());
        // Writing the copy again compares the whole payload without an accessor for each field. A
        // field the writer never wrote would pass here, which is why the attribute sets are
        // compared as well.
        EXPECT_EQ(writeBehaviourChunk(read.get()), chunk);
        EXPECT_EQ(describe(attributesOf(read.get()).get()), describe(attributesOf(behaviour.get()).get()));

        // Attributes into a fresh behaviour of the same type give the same set.
        RefPtr<scene::ISceneNodeAnimator> fresh =
            adoptRef(engine.Types.createBehaviour(behaviour->getType(), m, engine.Cursor.get()));
        // The fresh behaviour starts from defaults while the source was set away from them, so
        // equal texts mean that the values were really taken over. Settings the set does not list,
        // such as the end rule of a follower without a resolved path, are beyond this check.
        fresh->readAttributes(attributesOf(behaviour.get()).get());
        EXPECT_EQ(describe(attributesOf(fresh.get()).get()), describe(attributesOf(behaviour.get()).get()));

        // Clones have the designed type and accept camera input only as controllers.
        RefPtr<scene::ISceneNodeAnimator> clone = adoptRef(behaviour->duplicate(nullptr, m));
        ASSERT_TRUE(clone);
        EXPECT_EQ(clone->getType(), behaviour->getType());
        const bool controller = behaviour->getType() == scene::EOBT_CAMERA_FPS ||
                                behaviour->getType() == scene::EOBT_CAMERA_MODEL_VIEWER;
        EXPECT_EQ(clone->acceptsCameraInput(), controller);
    }
}

TEST(BehaviourRecords, AttributeSetsHaveTheDesignedNamesAndKinds) {
    SMotionEngine engine;
    scene::ISceneManager* m = engine.SceneManager.get();
    const std::vector<RefPtr<scene::ISceneNodeAnimator>> all = everyBehaviour(m, engine.Cursor.get());
    const char* const expected[] = {
        "Rotation=vector3d;",
        "Start=vector3d;End=vector3d;TimeForWay=int;Loop=bool;",
        "Center=vector3d;Radius=float;Speed=float;Direction=vector3d;",
        "MoveSpeed=float;RotateSpeed=float;MaxVerticalAngle=float;CanFly=bool;LookOnlyWhenMouseDown=bool;",
        "RotateSpeed=float;Radius=float;VerticalMovementAllowed=bool;LookOnlyWhenMouseDown=bool;",
        // No path node resolved yet: no end rule; not a camera: rotation and displacement.
        "PathToFollow=enum;TimeNeeded(ms)=int;LookIntoMovementDirection=bool;AdditionalRotation=vector3d;"
        "TimeDisplacement=int;",
        "TimePerFrame=int;Change which material=enum;Texture=texture;",
    };
    // The text must match exactly, so an added, dropped, renamed or reordered attribute fails. The
    // loop runs over the behaviours, so the table above must have a row for each.
    for (size_t i = 0; i < all.size(); ++i) {
        RefPtr<io::CAttributes> a = attributesOf(all[i].get());
        std::string kinds;
        for (s32 k = 0; k < a->getAttributeCount(); ++k)
            kinds += std::string(a->getAttributeName(k)) + "=" + a->getAttributeTypeString(k) + ";";
        EXPECT_EQ(kinds, expected[i]);
    }
    // The player reads the mouse-down mode of the controllers from their attributes.
    EXPECT_TRUE(attributesOf(all[3].get())->getAsBool("LookOnlyWhenMouseDown"));
    // The two controllers were set up with opposite values, so an attribute that always gave the
    // same answer would fail one of these checks.
    EXPECT_FALSE(attributesOf(all[4].get())->getAsBool("LookOnlyWhenMouseDown"));
}

TEST(BehaviourRecords, UnknownTypesAreSkippedAndTheRestLoads) {
    SMotionEngine engine;
    RefPtr<scene::COrvelDocument> doc = engine.newDocument();
    qs_samples::buildBehaviourDocument(*doc, engine.Driver.get());
    const Bytes good = qs_samples::save(*doc);

    // Every behaviour chunk's type is replaced in turn by ids nobody registered: the chunk is
    // skipped by its length and every other behaviour still loads.
    std::vector<size_t> typeOffsets;
    // Searches the raw bytes instead of walking the chunks. A behaviour chunk starts with a 2 byte
    // id and a 4 byte length, followed by the 4 byte type, hence the window of 10. For a chunk at
    // offset 200 the type is at 206, and that is the offset kept.
    for (size_t i = 0; i + 10 <= good.size(); ++i) {
        const u16 id = static_cast<u16>(good[i] | (good[i + 1] << 8));
        // The top byte is widened to u32 before the shift, because a value of 128 or more shifted
        // by 24 does not fit a signed int.
        const u32 type = good[i + 6] | (good[i + 7] << 8) | (good[i + 8] << 16) | (static_cast<u32>(good[i + 9]) << 24);
        if (id == scene::EOC_BEHAVIOUR && type >= 100 && type <= 113)
            typeOffsets.push_back(i + 6);
    }
    // The search tries every offset, so other data could match by chance. The count must equal the
    // seven behaviours of the document before any byte is overwritten.
    ASSERT_EQ(typeOffsets.size(), 7u);
    // 99 and 114 lie just outside the range searched for above, and 0xFFFFFFFF becomes -1 when the
    // type is read as a signed number.
    for (const u32 unknown : {0u, 7u, 99u, 114u, 0xFFFFFFFFu}) {
        Bytes bytes = good;
        // Overwrites the type of the first chunk found, low byte first: 114 becomes 72 00 00 00 in
        // hex. The size stays the same, so the lengths of this chunk and those around it remain
        // right.
        for (int k = 0; k < 4; ++k)
            bytes[typeOffsets[0] + k] = static_cast<u8>(unknown >> (8 * k));
        s32 result = -1;
        RefPtr<scene::COrvelDocument> loaded = engine.load(bytes, &result);
        EXPECT_EQ(result, scene::EOLR_LOADED) << unknown;
        scene::ISceneManager* m = sceneManagerOf(*loaded);
        // Spinner has to be the node whose behaviour is written first, since that chunk was
        // changed. Viewer's chunk comes after it, so finding its behaviour shows that reading went
        // on at the right place.
        EXPECT_EQ(m->findNodeByName("Spinner")->getAnimators().size(), 0u) << unknown;
        EXPECT_EQ(m->findNodeByName("Viewer")->getAnimators().size(), 1u) << unknown;
    }
}

TEST(BehaviourRecords, CutPayloadsAndHostileNumbersKeepNodesFinite) {
    SMotionEngine engine;
    scene::ISceneManager* m = engine.SceneManager.get();
    scene::ISceneNode* root = m->getRootSceneNode();
    auto* path = new scene::COrvelPathSceneNode(root, m, 1);
    path->setName("Track");
    // The scene keeps the node alive through its parent, so the raw pointer stays usable for the
    // rest of the test after this reference is given up.
    path->releaseReference();
    auto* camera = new scene::COrvelCameraSceneNode(root, m, 2, {0, 0, -10});
    camera->setName("Viewer");
    camera->releaseReference();
    m->setActiveCamera(camera);
    auto* box = qs_samples::addMeshNode(m, root, 3, "box", qs_samples::makeBoxBuffer<video::S3DVertex>(1, {}, 0xFFFFFFFF), {});

    // Runs behaviour on the box and the camera for a few frames and checks they stay finite.
    auto exercise = [&](scene::ISceneNodeAnimator* behaviour) {
        // The box and camera are shared by all the cases, so each starts from the same finite pose
        // and a bad value left by one is not blamed on the next.
        box->setPosition({1, 2, 3});
        box->setRotation({0, 0, 0});
        camera->setPosition({0, 0, -10});
        camera->setTarget({0, 0, 0});
        // The times include the largest signed and unsigned values and then jump back to 5. An
        // elapsed time taken by unsigned subtraction wraps there: 5 - 0xFFFFFFFF gives 6.
        for (u32 t : {0u, 1u, 16u, 1000u, 0x7FFFFFFFu, 0xFFFFFFFFu, 5u}) {
            behaviour->animateNode(box, t);
            behaviour->animateNode(camera, t);
            // A failed assertion leaves only this lambda. The calling loops go on with the next
            // behaviour.
            ASSERT_TRUE(isFinite(box->getPosition())) << t;
            ASSERT_TRUE(isFinite(box->getRotation())) << t;
            ASSERT_TRUE(isFinite(camera->getPosition())) << t;
            ASSERT_TRUE(isFinite(camera->getTarget())) << t;
        }
    };

    // Every cut of every payload reads without running past the chunk (ASan) and animates.
    for (const RefPtr<scene::ISceneNodeAnimator>& behaviour : everyBehaviour(m, engine.Cursor.get())) {
        SCOPED_TRACE(behaviour->getType());
        const Bytes chunk = writeBehaviourChunk(behaviour.get());
        // The first 10 bytes are the 6 byte header and the type, so the shortest cut still names a
        // behaviour and has an empty payload. The full chunk is left out, as the round trip test
        // covers it.
        for (size_t n = 10; n < chunk.size(); ++n) {
            Bytes cut(chunk.begin(), chunk.begin() + static_cast<long>(n));
            // The header must agree with the shortened data, or it would promise bytes that are
            // not there. A cut at 10 gets length 4, just the type; one at 15 gets 9.
            const u32 length = static_cast<u32>(n - 6);
            for (int k = 0; k < 4; ++k)
                cut[2 + k] = static_cast<u8>(length >> (8 * k));
            RefPtr<scene::ISceneNodeAnimator> read = readBehaviourChunk(cut, engine, m);
            ASSERT_TRUE(read);
            exercise(read.get());
        }
    }

    // Hostile numbers in the payloads.
    const core::vector3df hostile[] = {{NaN, 0, 0}, {0, Inf, 0}, {0, 0, -Inf}, {0, 0, 0}, {1e38f, 1e38f, 1e38f}};
    // The components are also spread over single numbers such as speeds, radii and angles. The
    // zero vector has no direction to normalise, and 1e38 is finite but its square overflows f32,
    // so a length computed from it becomes infinite.
    for (const core::vector3df& v : hostile) {
        SCOPED_TRACE(v.X);
        std::vector<RefPtr<scene::ISceneNodeAnimator>> cases;
        cases.push_back(adoptRef(new scene::COrvelAnimatorRotation(0, v)));
        cases.push_back(adoptRef(new scene::COrvelAnimatorFlyStraight(v, {1, 1, 1}, 100, true, 0)));
        // With the zero vector this has equal end points as well as no duration, so both the
        // distance and the time are zero divisors. The next case repeats it without looping.
        cases.push_back(adoptRef(new scene::COrvelAnimatorFlyStraight({0, 0, 0}, v, 0, true, 0)));
        cases.push_back(adoptRef(new scene::COrvelAnimatorFlyStraight({0, 0, 0}, v, 0, false, 0)));
        cases.push_back(adoptRef(new scene::COrvelAnimatorFlyCircle(0, v, v.Y, v.X, v)));
        cases.push_back(adoptRef(new scene::COrvelAnimatorFlyCircle(0, {}, 0, NaN, {0, 0, 0})));
        auto* fps = new scene::COrvelAnimatorCameraFPS(m, engine.Cursor.get(), v.X, v.Y);
        fps->setMaxVerticalAngle(v.Z);
        cases.push_back(adoptRef<scene::ISceneNodeAnimator>(fps));
        auto* viewer = new scene::COrvelAnimatorCameraModelViewer(m, engine.Cursor.get(), v.X);
        viewer->setRadius(v.Y);
        viewer->setLookOnlyWhenMouseDown(false);
        cases.push_back(adoptRef<scene::ISceneNodeAnimator>(viewer));
        auto* follow = new scene::COrvelAnimatorFollowPath(m);
        follow->setPathToFollow("Track");
        // Gives a duration of 0 for the three vectors whose Y is zero and -1 for the other two, so
        // neither can be used as a divisor or a modulus unchecked.
        follow->setTimeNeeded(static_cast<s32>(v.Y == 0 ? 0 : -1));
        follow->setLookIntoMovementDirection(true);
        follow->setAdditionalRotation(v);
        cases.push_back(adoptRef<scene::ISceneNodeAnimator>(follow));
        path->setTightness(v.X);
        for (const RefPtr<scene::ISceneNodeAnimator>& c : cases) {
            SCOPED_TRACE(c->getType());
            // Set again for each case because the controllers share this cursor. Away from the
            // centre, it gives them an offset to turn by.
            engine.Cursor->Pos = core::position2df(0.9f, 0.1f);
            exercise(c.get());
        }
        // The path is shared with the checks below, which are about its points and not its
        // tightness.
        path->setTightness(0.5f);
    }

    // Paths that are empty, single points, missing or of another kind.
    for (const c8* name : {"Track", "missing", "box", ""}) {
        for (u32 points : {0u, 1u}) {
            SCOPED_TRACE(name);
            // The same path node serves every round, so points from the one before must go first
            // or the count would not be the one wanted.
            path->getPoints().clear();
            for (u32 i = 0; i < points; ++i)
                path->getPoints().push_back({4, 4, 4});
            auto follow = adoptRef(new scene::COrvelAnimatorFollowPath(m));
            follow->setPathToFollow(name);
            follow->setTimeNeeded(100);
            follow->setLookIntoMovementDirection(true);
            exercise(follow.get());
            follow->resolvePath();
            // Only the kind of node found decides: Track resolves even with no points, while box
            // exists but is a mesh node and gives null.
            EXPECT_EQ(follow->getPathNode() != nullptr, std::string(name) == "Track");
        }
    }
}

TEST(BehaviourRecords, PartialAndMistypedAttributeSetsChangeOnlyWhatTheyName) {
    SMotionEngine engine;
    scene::ISceneManager* m = engine.SceneManager.get();
    for (const RefPtr<scene::ISceneNodeAnimator>& behaviour : everyBehaviour(m, engine.Cursor.get())) {
        SCOPED_TRACE(behaviour->getType());
        const std::string before = describe(attributesOf(behaviour.get()).get());
        // An empty set and a set of unrelated names change nothing.
        auto empty = adoptRef(new io::CAttributes());
        behaviour->readAttributes(empty.get());
        // A null set is accepted and counts as an empty one.
        behaviour->readAttributes(nullptr);
        auto unrelated = adoptRef(new io::CAttributes());
        unrelated->addString("Nonsense", "1");
        unrelated->addInt("Other", 5);
        behaviour->readAttributes(unrelated.get());
        EXPECT_EQ(describe(attributesOf(behaviour.get()).get()), before);
        // Every attribute given as a string that is no number reads without trouble.
        RefPtr<io::CAttributes> mistyped = adoptRef(new io::CAttributes());
        RefPtr<io::CAttributes> own = attributesOf(behaviour.get());
        for (s32 i = 0; i < own->getAttributeCount(); ++i)
            mistyped->addString(own->getAttributeName(i), "not a value");
        // This comes after the comparison because it may change the settings. What the values
        // become is not checked, only that reading them and animating afterwards works.
        behaviour->readAttributes(mistyped.get());
        behaviour->animateNode(m->getRootSceneNode(), 10);
    }

    // A set naming only the end point keeps the start and the duration.
    auto fly = adoptRef(new scene::COrvelAnimatorFlyStraight({1, 2, 3}, {4, 5, 6}, 700, false, 0));
    auto end = adoptRef(new io::CAttributes());
    end->addVector3d("End", {7, 8, 9});
    fly->readAttributes(end.get());
    EXPECT_EQ(fly->getStart(), core::vector3df(1, 2, 3));
    EXPECT_EQ(fly->getEnd(), core::vector3df(7, 8, 9));
    EXPECT_EQ(fly->getTimeForWay(), 700u);

    // A fly circle read from attributes with a zero direction turns about Y and restarts.
    auto circle = adoptRef(new scene::COrvelAnimatorFlyCircle(500, {}, 2, 0.001f, {0, 0, 1}));
    auto zero = adoptRef(new io::CAttributes());
    zero->addVector3d("Direction", {0, 0, 0});
    circle->readAttributes(zero.get());
    // A zero vector gives no axis to turn about, so Y is used and the earlier Z direction is not
    // kept. The start time of 500 is likewise replaced by 0.
    EXPECT_EQ(circle->getDirection(), core::vector3df(0, 1, 0));
    EXPECT_EQ(circle->getStartTime(), 0u);
}

TEST(BehaviourRecords, FuzzCorporaReplayWithBehaviours) {
    // As the document fuzz target does: load, play a few frames, resave, load again and dump,
    // with every behaviour type registered.
    namespace fs = std::filesystem;
    size_t files = 0;
    for (const char* folder : {"fuzz/document/corpus", "fuzz/document/crashes"}) {
        const fs::path dir = fs::path(QS_SOURCE_DIR) / folder;
        if (!fs::is_directory(dir))
            continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
            if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.')
                continue;
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path(), std::ios::binary);
            // The extra parentheses around the first iterator keep this from being parsed as the
            // declaration of a function.
            const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // A new engine for each file keeps whatever a damaged document left behind away from
            // the next one.
            SMotionEngine engine;
            s32 result = -1;
            RefPtr<scene::COrvelDocument> doc = engine.load(bytes, &result);
            // The scenes are played before the result is looked at, so load must return a document
            // even when it reports a failure. A partly loaded one is drawn too.
            for (s32 i = 0; i < doc->getSceneCount(); ++i)
                for (u32 t : {100u, 200u, 5000u}) {
                    engine.Timer->Now = t;
                    sceneManagerOf(*doc, i)->drawScene();
                }
            if (result == scene::EOLR_LOADED) {
                // The second load has no checks on its result; it only has to get through the
                // bytes just saved.
                engine.load(qs_samples::save(*doc));
                scene::SOrvelDumpInput input;
                input.Document = doc.get();
                EXPECT_FALSE(scene::dumpDocumentJson(input).empty());
            }
            ++files;
        }
    }
    // Folders that do not exist are passed over above, so without this a wrong source path would
    // let the test succeed with nothing replayed.
    EXPECT_GT(files, 0u);
}
