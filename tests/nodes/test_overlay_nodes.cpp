// Billboard, dummy transformation, 2D overlay and hotspot nodes: payload round trips (rewritten
// byte for byte, every truncation read safely), billboards facing the camera from several
// directions, the dummy matrix placing children, overlay placement, attributes, hover look and
// hostile fields, hotspot projection and drawing.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CKrxEditServices.h"
#include "COrvel2DOverlaySceneNode.h"
#include "COrvelBillboardSceneNode.h"
#include "COrvelDummyTransformationSceneNode.h"
#include "COrvelHotspotSceneNode.h"
#include "CSceneManager.h"
#include "ICameraSceneNode.h"
#include "ICursorControl.h"
#include "IGUIEnvironment.h"
#include "NodeTestKit.h"
#include "SEvent.h"

using namespace krx;
using namespace krx::scene;
using namespace qs_test;

namespace {

// A cursor at a settable fraction of the window.
class FixedCursor : public gui::ICursorControl {
public:
    void setVisible(bool) override {}
    bool isVisible() const override { return true; }
    // The two integer setters do nothing; the cursor moves through the fractional setters or by
    // writing Relative directly.
    void setPosition(s32, s32) override {}
    void setPosition(const core::position2di&) override {}
    void setPosition(f32 x, f32 y) override { Relative = core::position2df(x, y); }
    void setPosition(const core::position2df& p) override { Relative = p; }
    // The pixel position stays at (-1, -1) wherever the cursor is put, so code under test has to
    // use the relative position to see it move.
    core::position2di getPosition() override { return core::position2di(-1, -1); }
    core::position2df getRelativePosition() override { return Relative; }
    void setReferenceRect(const core::rect<s32>*) override {}
    // Starts outside the window, whose fractions run from 0 to 1, so nothing is hovered until a
    // test moves the cursor.
    core::position2df Relative = core::position2df(-1, -1);
};

// Keeps the scene names it is asked to switch to, so that an empty list proves no switch was
// requested. A null name is stored as an empty string, since a std::string must not be built from
// null.
class RecordingControl : public IQSControlInterface {
public:
    void switchToScene(const c8* name) override { Scenes.push_back(name ? name : ""); }
    void setActiveCamera(ISceneNode*) override {}
    std::vector<std::string> Scenes;
};

// A real scene manager over a recording driver of 800 x 600 pixels.
class SceneTest : public ::testing::Test {
protected:
    RefPtr<video::CRecordingDriver> driver =
        adoptRef(video::CRecordingDriver::create(nullptr, core::dimension2d<s32>(800, 600)));
    // Declared after the driver because it is created from it and must be destroyed first.
    RefPtr<ISceneManager> manager = adoptRef(createSceneManager(driver.get(), nullptr));

    // Adds a camera and makes it the active one. The scene graph owns it; the returned pointer is
    // valid until the camera is removed from its parent.
    ICameraSceneNode* camera(const core::vector3df& position, const core::vector3df& target = core::vector3df()) {
        ICameraSceneNode* cam = manager->addCameraSceneNode(nullptr, position, target);
        manager->setActiveCamera(cam);
        return cam;
    }
    void draw() {
        // Forgets the calls of earlier frames, so counts taken after draw() cover one frame.
        driver->clearCalls();
        manager->drawScene();
    }
};

// Writes object, reads the bytes into fresh, writes fresh: both byte strings must agree.
template <class T> void expectRewrittenExactly(T* object, T* fresh) {
    // Equal bytes reveal a field that is written but not read back. A field that is never written
    // would go unnoticed, which is why the callers also compare some fields directly.
    const Bytes first = writePayloadChunk(object);
    readPayloadChunk(first, fresh);
    EXPECT_EQ(writePayloadChunk(fresh), first);
}

f32 dot(const core::vector3df& a, const core::vector3df& b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }

// ---- billboard -----------------------------------------------------------------------------------

TEST_F(SceneTest, BillboardSizeBoxAndPayload) {
    auto bill = adoptRef(new COrvelBillboardSceneNode(nullptr, manager.get(), 3));
    // A width of 0 is raised to 1, while the height of 4 is kept.
    bill->setSize(core::dimension2d<f32>(0.0f, 4.0f));
    EXPECT_EQ(bill->getSize().Width, 1.0f);
    EXPECT_EQ(bill->getSize().Height, 4.0f);
    EXPECT_FLOAT_EQ(bill->getBoundingBox().MaxEdge.X, 4.0f / 6.0f);
    bill->setVertical(true);
    bill->setOccludesLight(true);
    bill->setSize(core::dimension2d<f32>(6.0f, 3.0f));
    // The expected box reaches a third of each side from the centre: 6 / 3 = 2 along X and 3 / 3 =
    // 1 along Y.
    EXPECT_FLOAT_EQ(bill->getBoundingBox().MaxEdge.X, 2.0f);
    EXPECT_FLOAT_EQ(bill->getBoundingBox().MinEdge.Y, -1.0f);

    const Bytes bytes = writePayloadChunk(bill.get());
    ASSERT_EQ(bytes.size(), 6u + 24u + 8u + 1u);
    // The last byte packs both flags as bits, and with the two of them set it is 1 + 2 = 3.
    EXPECT_EQ(bytes.back(), 3u);
    auto copy = adoptRef(new COrvelBillboardSceneNode(nullptr, manager.get()));
    expectRewrittenExactly(bill.get(), copy.get());
    EXPECT_TRUE(copy->isVertical());
    EXPECT_TRUE(copy->getOccludesLight());
    forEveryTruncation(bytes, [&](const Bytes& cut) {
        // A new node for each cut keeps values from a longer one out of the next. No value is
        // checked; the reads just have to return.
        auto node = adoptRef(new COrvelBillboardSceneNode(nullptr, manager.get()));
        readPayloadChunk(cut, node.get());
    });
}

TEST_F(SceneTest, BillboardFacesTheCameraFromEveryDirection) {
    auto* bill = new COrvelBillboardSceneNode(manager->getRootSceneNode(), manager.get(), -1,
                                              core::vector3df(1, 2, 3), core::dimension2d<f32>(4, 2));
    // The parent holds its own reference, so the one from new can be dropped and the pointer stays
    // usable while the node is in the scene.
    bill->releaseReference();
    // Offsets from the billboard to the camera: level, diagonal, steeply above and below, but none
    // exactly along world Y.
    const core::vector3df directions[] = {{0, 0, -20}, {20, 0, 0}, {-14, 3, 14}, {0, 15, -1}, {5, -12, 5}};
    for (const core::vector3df& offset : directions) {
        ICameraSceneNode* cam = camera(bill->getPosition() + offset, bill->getPosition());
        draw();
        // Must hold before the vertices are looked at, because they are taken as the ones this
        // frame drew.
        ASSERT_EQ(driver->count("drawPrimitives 4 vertices 2 primitives"), 1u) << offset.X;
        const video::S3DVertex* v = bill->getVertices();
        // Points from the camera to the billboard: offset (0, 0, -20) gives (0, 0, 1). If both
        // diagonals of the quad are at right angles to it, the whole quad faces the camera.
        core::vector3df view = offset * -1.0f;
        view.normalize();
        EXPECT_NEAR(dot(v[0].Pos - v[2].Pos, view), 0.0f, 1e-4f);
        EXPECT_NEAR(dot(v[1].Pos - v[3].Pos, view), 0.0f, 1e-4f);
        EXPECT_NEAR((v[0].Pos - v[3].Pos).getLength(), 4.0f, 1e-4f); // width across
        EXPECT_NEAR((v[0].Pos - v[1].Pos).getLength(), 2.0f, 1e-4f); // height along
        // Takes this camera out of the scene before the next direction adds its own.
        manager->getRootSceneNode()->removeChild(cam);
    }
    // Vertical: seen from straight above, the height still runs along world Y.
    bill->setVertical(true);
    // The 0.01 along X keeps the line of sight from being exactly parallel to world Y, where no
    // sideways direction could be derived from the two.
    camera(bill->getPosition() + core::vector3df(0.01f, 30, 0), bill->getPosition());
    draw();
    const video::S3DVertex* v = bill->getVertices();
    EXPECT_FLOAT_EQ(v[1].Pos.Y - v[0].Pos.Y, 2.0f);
    EXPECT_FLOAT_EQ(v[1].Pos.X, v[0].Pos.X);
    EXPECT_FLOAT_EQ(v[1].Pos.Z, v[0].Pos.Z);
}

// ---- dummy transformation ---------------------------------------------------------------------------

TEST_F(SceneTest, DummyTransformationMovesChildrenByItsMatrix) {
    auto* dummy = new COrvelDummyTransformationSceneNode(manager->getRootSceneNode(), manager.get(), 4);
    dummy->releaseReference();
    dummy->setPosition(core::vector3df(100, 100, 100)); // no effect on the children
    // The accessor returns a writable reference, so this changes the node's own matrix.
    dummy->getRelativeTransformationMatrix().setTranslation(core::vector3df(5, 0, -2));
    auto* child = new COrvelBillboardSceneNode(dummy, manager.get(), 5, core::vector3df(1, 0, 0));
    child->releaseReference();
    // Parent first: the child's world transform builds on the parent's, and the other order would
    // use an outdated one. The child ends at (1, 0, 0) + (5, 0, -2) = (6, 0, -2), with no trace of
    // the 100s.
    dummy->updateWorldTransform();
    child->updateWorldTransform();
    EXPECT_EQ(child->getWorldPosition(), core::vector3df(6, 0, -2));

    auto copy = adoptRef(new COrvelDummyTransformationSceneNode(nullptr, manager.get()));
    expectRewrittenExactly(dummy, copy.get());
    EXPECT_EQ(copy->getRelativeTransformation().getTranslation(), core::vector3df(5, 0, -2));
    // The last 64 bytes match a 4 x 4 matrix of 4-byte floats.
    EXPECT_EQ(writePayloadChunk(copy.get()).size(), 6u + 24u + 64u);

    RefPtr<io::CAttributes> attributes = adoptRef(new io::CAttributes());
    dummy->writeAttributes(attributes.get());
    EXPECT_EQ(attributes->getAttributeCount(), 2);
}

// ---- 2D overlay -------------------------------------------------------------------------------------

class OverlayTest : public SceneTest {
protected:
    RefPtr<gui::IGUIEnvironment> environment = adoptRef(gui::createGUIEnvironment(nullptr, driver.get()));
    RefPtr<FixedCursor> cursor = adoptRef(new FixedCursor());

    // Adds another overlay under the root with each call. The root keeps it alive, so all overlays
    // made in one test are drawn together by draw().
    COrvel2DOverlaySceneNode* overlay() {
        auto* node = new COrvel2DOverlaySceneNode(manager->getRootSceneNode(), manager.get(), 9, environment.get(),
                                                  cursor.get());
        node->releaseReference();
        return node;
    }
};

TEST_F(OverlayTest, PlacementInFractionsAndPixels) {
    COrvel2DOverlaySceneNode* node = overlay();
    node->PosX = 0.5f;
    node->Width = 0.25f;
    // Across, 0.5 * 800 = 400 and 400 + 0.25 * 800 = 600. The vertical edges come from defaults
    // the test leaves alone.
    EXPECT_EQ(node->getRect(false), core::rect<s32>(400, 300, 600, 400));
    node->PixelMode = true;
    // Pixel mode ignores the fractions set above and uses its own defaults: 100 + 128 = 228 and
    // 100 + 64 = 164.
    EXPECT_EQ(node->getRect(true), core::rect<s32>(100, 100, 228, 164));
}

TEST_F(OverlayTest, PayloadRewrittenExactlyInBothModes) {
    for (bool pixels : {false, true}) {
        COrvel2DOverlaySceneNode* node = overlay();
        node->PixelMode = pixels;
        // Fields of both placement modes are set in each round, so the one not in use is filled as
        // well.
        node->PosXPixels = -7;
        node->PosY = 0.125f;
        node->DrawText = true;
        node->Alignment = 200; // out of range: kept, drawn from the top left
        node->Text = "Score: 10";
        node->FontName = "not a font description";
        node->OnHoverAnimate = true;
        node->OnHoverBackgroundColor = core::SColor(0x11223344);
        COrvel2DOverlaySceneNode* copy = overlay();
        expectRewrittenExactly(node, copy);
        EXPECT_EQ(copy->Text, core::stringc("Score: 10"));
        EXPECT_EQ(copy->Alignment, 200);
        EXPECT_EQ(copy->PixelMode, pixels);
        const Bytes bytes = writePayloadChunk(node);
        // Each cut is read into an overlay of its own, which stays under the root; this test never
        // draws them.
        forEveryTruncation(bytes, [&](const Bytes& cut) { readPayloadChunk(cut, overlay()); });
    }
}

TEST_F(OverlayTest, AttributesClampAlphaAndKeepTheRectangleAcrossModes) {
    COrvel2DOverlaySceneNode* node = overlay();
    node->PixelMode = true;
    node->PosXPixels = 200;
    node->PosYPixels = 150;
    node->WidthPixels = 400;
    node->HeightPixels = 60;
    // The rectangle is 200,150 to 600,210. As fractions of 800 x 600 that is 0.25, 0.25, 0.5 and
    // 0.1, which must lead back to the same pixels after the switch.
    const core::rect<s32> before = node->getRect(false);

    RefPtr<io::CAttributes> attributes = adoptRef(new io::CAttributes(driver.get()));
    node->writeAttributes(attributes.get());
    // The set was filled by the node itself, so the mode is the one value that differs when it is
    // read back.
    attributes->setEnum("Position Mode", "relative (percent)", OrvelOverlayPositionModeNames);
    node->readAttributes(attributes.get());
    EXPECT_FALSE(node->PixelMode);
    EXPECT_EQ(node->getRect(false), before);

    // Alpha has eight bits. Without clamping, 300 would wrap to 44 and -5 to 251, turning a too
    // high value nearly transparent and a negative one nearly opaque.
    for (auto [alpha, expected] : {std::pair<s32, u32>{300, 255}, {-5, 0}, {77, 77}}) {
        RefPtr<io::CAttributes> in = adoptRef(new io::CAttributes(driver.get()));
        node->writeAttributes(in.get());
        in->setInt("Alpha", alpha);
        node->readAttributes(in.get());
        EXPECT_EQ(node->BackgroundColor.getAlpha(), expected) << alpha;
    }
}

TEST_F(OverlayTest, HoverLookFollowsTheCursor) {
    COrvel2DOverlaySceneNode* node = overlay();
    node->PixelMode = true;
    node->OnHoverAnimate = true;
    node->BackgroundColor = core::SColor(0xFF0000FF);
    node->OnHoverBackgroundColor = core::SColor(0xFF00FF00);
    // The window's top left corner lies outside the rectangle, which begins at 100,100, so the
    // normal colour is expected.
    cursor->Relative = core::position2df(0.0f, 0.0f);
    draw();
    EXPECT_EQ(driver->callsStartingWith("draw2DRectangle"),
              std::vector<std::string>{"draw2DRectangle 100,100,228,164 ff0000ff"});
    // Scaled back to the window this is pixel 228,164, the lower right corner, so the hit test has
    // to include the far edges.
    cursor->Relative = core::position2df(228.0f / 800.0f, 164.0f / 600.0f); // the corner counts
    draw();
    EXPECT_EQ(driver->callsStartingWith("draw2DRectangle"),
              std::vector<std::string>{"draw2DRectangle 100,100,228,164 ff00ff00"});
}

// A label stored without text (a score filled in later) gets its own font with its first text,
// whether an action sets it or the attributes do.
TEST_F(OverlayTest, FirstTextOfAnEmptyLabelMakesItsFont) {
    for (bool throughAttributes : {false, true}) {
        COrvel2DOverlaySceneNode* node = overlay();
        node->DrawText = true;
        node->FontName = "#fnt_12;Default;Arial;Normal;Normal;False";
        gui::IGUIFont* builtIn = environment->getDefaultFont();
        // While the text is empty the built-in font is in use, even though FontName already holds
        // a valid description.
        ASSERT_EQ(node->getFont(), builtIn);
        if (throughAttributes) {
            RefPtr<io::CAttributes> attributes = adoptRef(new io::CAttributes(driver.get()));
            node->writeAttributes(attributes.get());
            attributes->setString("Text", "Score: 7");
            node->readAttributes(attributes.get());
        } else {
            node->setText("Score: 7");
        }
        EXPECT_NE(node->getFont(), builtIn) << throughAttributes;
        // Needed beside the check above, because a null font would also differ from the built-in
        // one.
        EXPECT_NE(node->getFont(), nullptr) << throughAttributes;
    }
}

TEST_F(OverlayTest, HostileFieldsDrawNothingWrongAndNeverCrash) {
    // Neither NaN nor 1.0e30 has a defined result when cast to an integer in C++, so such
    // fractions must be caught before they become pixels.
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    COrvel2DOverlaySceneNode* broken = overlay();
    broken->PosX = nan;
    broken->Width = nan;
    COrvel2DOverlaySceneNode* huge = overlay();
    huge->PosX = 1.0e30f;
    huge->Height = -1.0e30f;
    COrvel2DOverlaySceneNode* negative = overlay();
    negative->PixelMode = true;
    // Puts the right edge at 100 - 50 = 50, left of the left edge at 100.
    negative->WidthPixels = -50;
    COrvel2DOverlaySceneNode* text = overlay();
    text->PixelMode = true;
    text->DrawText = true;
    // Keeps this overlay out of the list of rectangles compared below.
    text->DrawBackground = false;
    std::string all;
    // Builds 40 * 255 = 10200 characters, control characters and line breaks among them. Zero is
    // left out because it would end the string early.
    for (int round = 0; round < 40; ++round)
        for (int c = 1; c < 256; ++c)
            all += static_cast<char>(c);
    text->Text = all.c_str();
    COrvel2DOverlaySceneNode* fine = overlay();
    fine->PixelMode = true;
    // Only the left edge is moved, so the defaults give 10 + 128 = 138 on the right and 100 to 164
    // from top to bottom.
    fine->PosXPixels = 10;
    draw();
    // Only the well-formed overlay draws a background; the text is drawn (clipped) once.
    EXPECT_EQ(driver->callsStartingWith("draw2DRectangle"),
              std::vector<std::string>{"draw2DRectangle 10,100,138,164 80808080"});
    // One overlay has DrawText set, hence a single switch to text mode.
    EXPECT_EQ(driver->count("setText2DMode on"), 1u);
}

// ---- hotspot ------------------------------------------------------------------------------------------

TEST_F(SceneTest, HotspotPayloadKeepsEveryFieldAndSkipsUnknownChunks) {
    auto spot = adoptRef(new COrvelHotspotSceneNode(nullptr, manager.get(), 2));
    // A reference into the node: the flags cleared through it further down change what the node
    // writes the second time.
    SOrvelHotspotData& data = spot->getData();
    data.Caption = "Door";
    data.Position2D = core::position2di(-3, 12);
    data.ExtraValue = 77;
    data.ExtraText = "editor";
    data.ExtraFlag = true;
    data.ExecuteScript = true;
    data.ScriptText = "print(1)";
    data.GotoScene = true;
    data.Scene = "Hall";
    data.OpenWebsite = true;
    data.Website = "https://example.org/";
    data.Target = "_blank";
    spot->setSizeInPixels(48, 24);
    auto copy = adoptRef(new COrvelHotspotSceneNode(nullptr, manager.get()));
    expectRewrittenExactly(spot.get(), copy.get());
    const SOrvelHotspotData& read = copy->getData();
    EXPECT_EQ(read.Caption, core::stringc("Door"));
    EXPECT_EQ(read.Position2D, core::position2di(-3, 12));
    EXPECT_EQ(read.ExtraValue, 77);
    // Joined with &&, so a single lost flag fails the check.
    EXPECT_TRUE(read.ExtraFlag && read.ExecuteScript && read.GotoScene && read.OpenWebsite);
    EXPECT_EQ(read.Target, core::stringc("_blank"));
    EXPECT_EQ(copy->getSize(), core::dimension2d<s32>(48, 24));

    // Without click settings, and with an unknown chunk after the appearance chunk.
    data.ExecuteScript = data.GotoScene = data.OpenWebsite = false;
    MemoryWriter out;
    // The payload chunk is opened by hand so that chunk 99 can be nested in it behind the node's
    // own data. The first endChunk closes 99, the second the payload.
    out->beginChunk(EOC_NODE_PAYLOAD);
    spot->writeToDocument(out.writer.get());
    out->beginChunk(99);
    out->writeUInt(0xDEADBEEF);
    out->endChunk();
    out->endChunk();
    auto plain = adoptRef(new COrvelHotspotSceneNode(nullptr, manager.get()));
    readPayloadChunk(out.bytes(), plain.get());
    EXPECT_FALSE(plain->getData().GotoScene || plain->getData().ExecuteScript || plain->getData().OpenWebsite);
    // The caption must survive both the unknown chunk and the missing click settings.
    EXPECT_EQ(plain->getData().Caption, core::stringc("Door"));
    // These cuts also fall inside the unknown chunk and its header.
    forEveryTruncation(out.bytes(), [&](const Bytes& cut) {
        auto node = adoptRef(new COrvelHotspotSceneNode(nullptr, manager.get()));
        readPayloadChunk(cut, node.get());
    });
}

TEST_F(SceneTest, HotspotProjectsAndDrawsAndKeepsItsClickSettingsIdle) {
    // grab adds a reference for the test and leaves the driver's own untouched.
    RefPtr<video::ITexture> image = RefPtr<video::ITexture>::grab(
        driver->addTexture(core::dimension2d<s32>(8, 8), "spot.png", video::ECF_A8R8G8B8));
    auto* spot = new COrvelHotspotSceneNode(manager->getRootSceneNode(), manager.get(), 1);
    spot->releaseReference();
    spot->setImage(image.get());
    spot->getData().GotoScene = true;
    spot->getData().Scene = "Second room";
    RefPtr<krxedit::CKrxEditServices> services = adoptRef(new krxedit::CKrxEditServices());
    RecordingControl control;
    // The services get a raw pointer to an object on the stack, so it has to be detached before
    // this function ends.
    services->setControlInterface(&control);

    camera(core::vector3df(0, 0, -10));
    draw();
    // The spot sits at the origin, which the camera looks straight at, so it lands in the middle
    // of the 800 x 600 window.
    EXPECT_EQ(spot->getScreenPosition(), core::position2di(400, 300));
    // The default size is 32 x 32, centred on that point: 400 - 16 = 384 and 300 + 16 = 316. The 8
    // x 8 image is stretched to fill it.
    EXPECT_EQ(spot->getDrawnRect(), core::rect<s32>(384, 284, 416, 316));
    EXPECT_EQ(driver->callsStartingWith("draw2DImage"),
              std::vector<std::string>{"draw2DImage spot.png dest 384,284,416,316 source 0,0,8,8"});

    // The stored settings are the editor's: a click on the image without a click trigger does nothing.
    SEvent click{};
    click.EventType = EET_MOUSE_INPUT_EVENT;
    click.MouseInput.Event = EMIE_LMOUSE_PRESSED_DOWN;
    // 410,290 lies within 384 to 416 and 284 to 316, so the click does hit the image.
    click.MouseInput.X = 410;
    click.MouseInput.Y = 290;
    manager->postInputEvent(click);
    click.MouseInput.Event = EMIE_LMOUSE_LEFT_UP;
    manager->postInputEvent(click);
    // Gives the scene one more frame, so a switch put off until drawing would be recorded too.
    draw();
    EXPECT_TRUE(control.Scenes.empty());

    // Behind the camera: not drawn.
    spot->setPosition(core::vector3df(0, 0, -20));
    draw();
    // The camera at z = -10 looks towards +z, so z = -20 is ten units behind it. The position
    // becomes the off-screen marker instead of a mirrored point.
    EXPECT_EQ(spot->getScreenPosition(), core::position2di(OrvelHotspotOffScreen, OrvelHotspotOffScreen));
    // The rectangle of the earlier frame must not linger where the image is no longer shown.
    EXPECT_EQ(spot->getDrawnRect(), core::rect<s32>(0, 0, 0, 0));
    EXPECT_EQ(driver->count("draw2DImage"), 0u);
    // Detaches the control while it still exists, since it is destroyed before the services are.
    services->setControlInterface(nullptr);
}

} // namespace
