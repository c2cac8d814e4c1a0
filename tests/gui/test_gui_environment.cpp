// The GUI environment: element tree and positions, event routing, fonts by name.
#include <gtest/gtest.h>

#include "GUITestKit.h"
#include "IGUIListBox.h"
#include "SEvent.h"

namespace krx {
namespace gui {
namespace {

// An element that consumes the events it is offered when told to, and counts draws.
class CProbeElement : public IGUIElement {
public:
    CProbeElement(IGUIEnvironment* environment, IGUIElement* parent, const core::rect<s32>& rect, bool consume)
        : IGUIElement(environment, parent, 7, rect), Consume(consume) {}
    // Counts before answering, so refused events count too. Returning false makes the environment
    // try the parent next.
    bool handleEvent(const SEvent&) override {
        ++Offered;
        return Consume;
    }
    void draw() override {
        // A hidden probe returns before counting and before the base draw, which is what reaches
        // the children, so hiding it silences its whole subtree.
        if (!isVisible())
            return;
        ++Draws;
        IGUIElement::draw();
    }
    bool Consume;
    int Offered = 0;
    int Draws = 0;
};

SEvent mouseAt(s32 x, s32 y, s32 kind = EMIE_LMOUSE_PRESSED_DOWN) {
    // The braces zero the whole event, so fields not set below have known values.
    SEvent event{};
    event.EventType = EET_MOUSE_INPUT_EVENT;
    event.MouseInput.X = x;
    event.MouseInput.Y = y;
    event.MouseInput.Event = kind;
    return event;
}

TEST(GUIEnvironment, ElementsLiveInATreeUnderTheRoot) {
    SGUIFixture fixture;
    IGUIElement* root = fixture.Environment->getRootGUIElement();
    EXPECT_EQ(root->getAbsolutePosition(), core::rect<s32>(0, 0, 640, 480));

    IGUIListBox* outer = fixture.Environment->addListBox(core::rect<s32>(100, 50, 300, 250));
    IGUIListBox* inner = fixture.Environment->addListBox(core::rect<s32>(10, 20, 60, 80), outer, 42);
    EXPECT_EQ(outer->getParent(), root);
    EXPECT_EQ(inner->getParent(), outer);
    EXPECT_EQ(inner->getID(), 42);
    // A child's rectangle is relative to its parent's corner: 10+100, 20+50, 60+100 and 80+50 give
    // (110, 70, 160, 130).
    EXPECT_EQ(inner->getAbsolutePosition(), core::rect<s32>(110, 70, 160, 130));

    outer->setRelativePosition(core::rect<s32>(0, 0, 200, 200));
    // Moving only the parent must also refresh the child's absolute position; with the parent at
    // the origin it equals the relative one.
    EXPECT_EQ(inner->getAbsolutePosition(), core::rect<s32>(10, 20, 60, 80));

    // An element held elsewhere survives its removal from the tree.
    inner->addReference();
    // The box pointers are borrowed from the tree, so after this only inner, which holds an extra
    // reference, and the root may be used.
    fixture.Environment->clear();
    EXPECT_TRUE(root->getChildren().empty());
    EXPECT_EQ(inner->getParent(), nullptr) << "its parent went with the clear";
    // The tree has given up its reference; the one left was taken above and is released last.
    EXPECT_EQ(inner->referenceCount(), 1);
    inner->releaseReference();
}

TEST(GUIEnvironment, OffersMouseEventsToTheElementUnderTheCursorAndItsParents) {
    SGUIFixture fixture;
    IGUIElement* root = fixture.Environment->getRootGUIElement();
    auto parent = RefPtr<CProbeElement>::adopt(
        new CProbeElement(fixture.Environment.get(), root, core::rect<s32>(0, 0, 100, 100), true));
    auto child = RefPtr<CProbeElement>::adopt(
        new CProbeElement(fixture.Environment.get(), parent.get(), core::rect<s32>(10, 10, 20, 20), false));

    // The point lies in both rectangles. The child is asked first and refuses, then the parent
    // consumes the event, which makes the result true.
    EXPECT_TRUE(fixture.Environment->postInputEvent(mouseAt(15, 15)));
    EXPECT_EQ(child->Offered, 1);
    EXPECT_EQ(parent->Offered, 1) << "the child passed it up";

    EXPECT_FALSE(fixture.Environment->postInputEvent(mouseAt(300, 300))) << "nothing there";

    SEvent key{};
    key.EventType = EET_KEY_INPUT_EVENT;
    key.KeyInput.Key = KEY_KEY_A;
    // The parent would consume any event offered to it, so false shows that the key never reached
    // it.
    EXPECT_FALSE(fixture.Environment->postInputEvent(key));

    parent->setVisible(false);
    // The child is still visible itself, but a hidden parent takes it out of the mouse search too.
    EXPECT_FALSE(fixture.Environment->postInputEvent(mouseAt(15, 15)));
    fixture.Environment->drawAll();
    EXPECT_EQ(parent->Draws, 0);
    EXPECT_EQ(child->Draws, 0);
    parent->setVisible(true);
    fixture.Environment->drawAll();
    // One, not two: the first drawAll stopped at the hidden parent.
    EXPECT_EQ(child->Draws, 1);
}

TEST(GUIEnvironment, HasTheBuiltInFontAndFindsFontsByNameWithoutCase) {
    RefPtr<IGUIEnvironment> withoutDriver = RefPtr<IGUIEnvironment>::adopt(createGUIEnvironment(nullptr, nullptr));
    EXPECT_EQ(withoutDriver->getDefaultFont(), nullptr);

    SGUIFixture fixture;
    IGUIFont* builtIn = fixture.Environment->getDefaultFont();
    ASSERT_NE(builtIn, nullptr);
    EXPECT_GT(builtIn->measureText(L"Quillstone").Width, 0);
    EXPECT_EQ(fixture.Environment->getFont("no-such-font.bmp"), nullptr);

    CRecordingFont* font = fixture.installFont();
    // The same name as the built-in font replaces it as the default.
    EXPECT_EQ(fixture.Environment->getDefaultFont(), font);
    EXPECT_EQ(fixture.Environment->getFont("#DEFAULTFONT"), font);

    auto other = RefPtr<CRecordingFont>::adopt(new CRecordingFont());
    fixture.Environment->addFont("Fonts/Arial16.BMP", other.get());
    EXPECT_EQ(fixture.Environment->getFont("fonts/arial16.bmp"), other.get());
    // The other reference is this test's own. The lookup above added none, so getFont returns a
    // borrowed pointer.
    EXPECT_EQ(other->referenceCount(), 2) << "the registry holds one reference";
}

} // namespace
} // namespace gui
} // namespace krx
