// Attribute sets: conversions between kinds, text forms, lookup rules, enumerations and the
// kinds that hold bytes, pointers and grabbed objects.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "CAttributes.h"
#include "CNullDriver.h"

using namespace krx;
using namespace krx::io;
using krx::core::stringc;

namespace {

// Checks the attribute set through its public interface, mostly with one attribute "v" in a fresh
// set. The table-driven tests pair a function that adds an attribute with the results expected
// from reading it, or from changing it and then reading its text form. Later tests cover name and
// index lookup, enumerations, kind numbers, saturation, raw bytes, and the reference counts of
// grabbed objects. The list below serves as the enumeration in many cases; its null entry marks
// the end.
const c8* const LightTypes[] = {"Point", "Spot", "Directional", nullptr};

// adopt takes over the reference that new creates, so the set is freed when the RefPtr goes out of
// scope.
RefPtr<CAttributes> makeSet() { return RefPtr<CAttributes>::adopt(new CAttributes()); }

// Turns the library's string into std::string, so expectations compare contents and print them on
// failure.
std::string str(const stringc& s) { return s.charData(); }

// One attribute "v" added by the fill function.
using Fill = std::function<void(IAttributes&)>;

// A single stored value with the result expected from each basic getter. All five are checked on
// the same attribute, which shows that reading it as one kind leaves it intact for the next.
struct ReadCase {
    const char* label;
    Fill fill;
    s32 asInt;
    f32 asFloat;
    bool asBool;
    const char* asString;
};

} // namespace

// Kinds made of several numbers answer int, float and bool from their first number. The vector
// starting with -0.5 reads as int 0 but bool true, so bool looks at the number before truncation,
// while the plane 0, 1, 0, -5 is false despite its later values. A colour's first number is red,
// so 80112233 reads as 0x11 = 17, although its text form starts with alpha. Text is true when it
// spells "true" in either case, so "42abc" is 42 but false.
TEST(Attributes, ReadsEveryKindAsIntFloatBoolAndText) {
    const ReadCase cases[] = {
        {"int", [](IAttributes& a) { a.addInt("v", 42); }, 42, 42.f, true, "42"},
        {"negative int", [](IAttributes& a) { a.addInt("v", -7); }, -7, -7.f, true, "-7"},
        {"zero int", [](IAttributes& a) { a.addInt("v", 0); }, 0, 0.f, false, "0"},
        {"float", [](IAttributes& a) { a.addFloat("v", 2.75f); }, 2, 2.75f, true, "2.750000"},
        {"negative float", [](IAttributes& a) { a.addFloat("v", -2.75f); }, -2, -2.75f, true, "-2.750000"},
        {"true", [](IAttributes& a) { a.addBool("v", true); }, 1, 1.f, true, "true"},
        {"false", [](IAttributes& a) { a.addBool("v", false); }, 0, 0.f, false, "false"},
        {"digits then letters", [](IAttributes& a) { a.addString("v", "42abc"); }, 42, 42.f, false, "42abc"},
        {"TRUE text", [](IAttributes& a) { a.addString("v", "TRUE"); }, 0, 0.f, true, "TRUE"},
        {"float text", [](IAttributes& a) { a.addString("v", "  -3.5e1x"); }, -3, -35.f, false, "  -3.5e1x"},
        {"wide text", [](IAttributes& a) { a.addString("v", L"12.5"); }, 12, 12.5f, false, "12.5"},
        {"enum literal", [](IAttributes& a) { a.addEnum("v", "Spot", LightTypes); }, 1, 1.f, true, "Spot"},
        {"enum other case", [](IAttributes& a) { a.addEnum("v", "directional", LightTypes); }, 2, 2.f, true,
         "directional"},
        {"enum first", [](IAttributes& a) { a.addEnum("v", 0, LightTypes); }, 0, 0.f, false, "Point"},
        {"enum unlisted", [](IAttributes& a) { a.addEnum("v", "Area", LightTypes); }, -1, -1.f, true, "Area"},
        {"enum empty list", [](IAttributes& a) { a.addEnum("v", "Spot", nullptr); }, -1, -1.f, true, "Spot"},
        {"vector", [](IAttributes& a) { a.addVector3d("v", core::vector3df(1.5f, -2.f, 3.f)); }, 1, 1.5f, true,
         "1.500000, -2.000000, 3.000000"},
        {"negative vector", [](IAttributes& a) { a.addVector3d("v", core::vector3df(-0.5f, 0.f, 0.f)); }, 0,
         -0.5f, true, "-0.500000, 0.000000, 0.000000"},
        {"position", [](IAttributes& a) { a.addPosition2d("v", core::position2di(10, -20)); }, 10, 10.f, true,
         "10, -20"},
        {"rect", [](IAttributes& a) { a.addRect("v", core::recti(1, 2, 3, 4)); }, 1, 1.f, true, "1, 2, 3, 4"},
        {"color", [](IAttributes& a) { a.addColor("v", core::SColor(0x80, 0x11, 0x22, 0x33)); }, 0x11, 17.f,
         true, "80112233"},
        {"colorf", [](IAttributes& a) { a.addColorf("v", core::SColorf(0.5f, 0.25f, 1.f, 0.f)); }, 0, 0.5f,
         true, "0.500000, 0.250000, 1.000000, 0.000000"},
        {"quaternion", [](IAttributes& a) { a.addQuaternion("v", core::quaternion()); }, 0, 0.f, false,
         "0.000000, 0.000000, 0.000000, 1.000000"},
        {"line2d", [](IAttributes& a) { a.addLine2d("v", SLine2di{{1, 2}, {3, 4}}); }, 1, 1.f, true,
         "1, 2, 3, 4"},
        {"plane", [](IAttributes& a) { a.addPlane3d("v", core::plane3df(0.f, 1.f, 0.f, -5.f)); }, 0, 0.f, false,
         "0.000000, 1.000000, 0.000000, -5.000000"},
    };
    // A new set per case keeps results independent, and the trace adds the label to a failure,
    // since the line number alone would not tell which row failed.
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.label);
        auto set = makeSet();
        c.fill(*set);
        EXPECT_EQ(set->getAsInt("v"), c.asInt);
        EXPECT_FLOAT_EQ(set->getAsFloat("v"), c.asFloat);
        EXPECT_EQ(set->getAsBool("v"), c.asBool);
        EXPECT_EQ(str(set->getAsString("v")), c.asString);
        // The wide getter must give the same characters as the narrow one.
        EXPECT_EQ(set->getAsStringW("v"), core::stringw(c.asString));
    }
}

namespace {
// An attribute, a change made through a setter of another kind, and the text expected afterwards.
// Comparing text lets one table cover kinds with different value types.
struct SetCase {
    const char* label;
    Fill fill;
    std::function<void(IAttributes&)> change;
    const char* text; // text form afterwards
};
} // namespace

// The existing attribute decides how the input is converted. Number lists pick numbers out of any
// text: "x=1, y=-2.5; z 3e1" gives 1, -2.5 and 30, missing numbers become 0, and a minus not
// directly before a number is ignored, so "- 4 -x 5" gives 4, 5, 0. A single number fills all
// components, which for a colour given 300 means 255 four times. An enumeration takes an int as an
// index, with an empty text when out of range, but is left unchanged by a float.
TEST(Attributes, SetsEveryKindFromIntFloatAndText) {
    const SetCase cases[] = {
        {"int from float", [](IAttributes& a) { a.addInt("v", 1); }, [](IAttributes& a) { a.setFloat("v", -2.9f); },
         "-2"},
        {"int from text", [](IAttributes& a) { a.addInt("v", 1); }, [](IAttributes& a) { a.setString("v", "42abc"); },
         "42"},
        {"int from signed text", [](IAttributes& a) { a.addInt("v", 1); },
         [](IAttributes& a) { a.setString("v", " \t+17"); }, "17"},
        {"int from letters", [](IAttributes& a) { a.addInt("v", 1); }, [](IAttributes& a) { a.setString("v", "x1"); },
         "0"},
        {"int from float text", [](IAttributes& a) { a.addInt("v", 1); },
         [](IAttributes& a) { a.setString("v", "3.9"); }, "3"},
        {"int from bool", [](IAttributes& a) { a.addInt("v", 5); }, [](IAttributes& a) { a.setBool("v", true); }, "1"},
        {"float from int", [](IAttributes& a) { a.addFloat("v", 1.f); }, [](IAttributes& a) { a.setInt("v", 3); },
         "3.000000"},
        {"float from text", [](IAttributes& a) { a.addFloat("v", 1.f); },
         [](IAttributes& a) { a.setString("v", "1.5e2xyz"); }, "150.000000"},
        {"float from bare point", [](IAttributes& a) { a.addFloat("v", 1.f); },
         [](IAttributes& a) { a.setString("v", "-.25"); }, "-0.250000"},
        {"float from letters", [](IAttributes& a) { a.addFloat("v", 1.f); },
         [](IAttributes& a) { a.setString("v", "abc"); }, "0.000000"},
        {"bool from int", [](IAttributes& a) { a.addBool("v", false); }, [](IAttributes& a) { a.setInt("v", 5); },
         "true"},
        {"bool from zero float", [](IAttributes& a) { a.addBool("v", true); },
         [](IAttributes& a) { a.setFloat("v", 0.f); }, "false"},
        {"bool from TRUE", [](IAttributes& a) { a.addBool("v", false); },
         [](IAttributes& a) { a.setString("v", "TRUE"); }, "false"},
        {"bool from true", [](IAttributes& a) { a.addBool("v", false); },
         [](IAttributes& a) { a.setString("v", "true"); }, "true"},
        {"string from int", [](IAttributes& a) { a.addString("v", "x"); }, [](IAttributes& a) { a.setInt("v", -42); },
         "-42"},
        {"string from float", [](IAttributes& a) { a.addString("v", "x"); },
         [](IAttributes& a) { a.setFloat("v", 1.5f); }, "1.500000"},
        {"string from bool", [](IAttributes& a) { a.addString("v", "x"); },
         [](IAttributes& a) { a.setBool("v", false); }, "false"},
        {"wide string from text", [](IAttributes& a) { a.addString("v", L"x"); },
         [](IAttributes& a) { a.setString("v", "abc"); }, "abc"},
        {"enum from int", [](IAttributes& a) { a.addEnum("v", 0, LightTypes); },
         [](IAttributes& a) { a.setInt("v", 2); }, "Directional"},
        {"enum from int out of range", [](IAttributes& a) { a.addEnum("v", 0, LightTypes); },
         [](IAttributes& a) { a.setInt("v", 3); }, ""},
        {"enum from negative int", [](IAttributes& a) { a.addEnum("v", 0, LightTypes); },
         [](IAttributes& a) { a.setInt("v", -1); }, ""},
        {"enum from float", [](IAttributes& a) { a.addEnum("v", 1, LightTypes); },
         [](IAttributes& a) { a.setFloat("v", 2.f); }, "Spot"},
        {"enum from text", [](IAttributes& a) { a.addEnum("v", 0, LightTypes); },
         [](IAttributes& a) { a.setString("v", "anything"); }, "anything"},
        {"vector from int", [](IAttributes& a) { a.addVector3d("v", core::vector3df()); },
         [](IAttributes& a) { a.setInt("v", 2); }, "2.000000, 2.000000, 2.000000"},
        {"vector from float", [](IAttributes& a) { a.addVector3d("v", core::vector3df()); },
         [](IAttributes& a) { a.setFloat("v", -0.5f); }, "-0.500000, -0.500000, -0.500000"},
        {"vector from text", [](IAttributes& a) { a.addVector3d("v", core::vector3df(9, 9, 9)); },
         [](IAttributes& a) { a.setString("v", "x=1, y=-2.5; z 3e1"); }, "1.000000, -2.500000, 30.000000"},
        {"vector from short text", [](IAttributes& a) { a.addVector3d("v", core::vector3df(9, 9, 9)); },
         [](IAttributes& a) { a.setString("v", "7"); }, "7.000000, 0.000000, 0.000000"},
        {"vector from lone minus", [](IAttributes& a) { a.addVector3d("v", core::vector3df(9, 9, 9)); },
         [](IAttributes& a) { a.setString("v", "- 4 -x 5"); }, "4.000000, 5.000000, 0.000000"},
        {"position from float text", [](IAttributes& a) { a.addPosition2d("v", core::position2di()); },
         [](IAttributes& a) { a.setString("v", "1.9, -3.7"); }, "1, -3"},
        {"position from float", [](IAttributes& a) { a.addPosition2d("v", core::position2di()); },
         [](IAttributes& a) { a.setFloat("v", -7.8f); }, "-7, -7"},
        {"rect from text", [](IAttributes& a) { a.addRect("v", core::recti()); },
         [](IAttributes& a) { a.setString("v", "(10,20)-(30,40)"); }, "10, 20, 30, 40"},
        {"color from text", [](IAttributes& a) { a.addColor("v", core::SColor()); },
         [](IAttributes& a) { a.setString("v", "ff102030"); }, "ff102030"},
        {"color from upper-case text", [](IAttributes& a) { a.addColor("v", core::SColor()); },
         [](IAttributes& a) { a.setString("v", "0x8000FFaa"); }, "8000ffaa"},
        {"color from int", [](IAttributes& a) { a.addColor("v", core::SColor()); },
         [](IAttributes& a) { a.setInt("v", 300); }, "ffffffff"},
        {"colorf from text", [](IAttributes& a) { a.addColorf("v", core::SColorf()); },
         [](IAttributes& a) { a.setString("v", "0.5 0.25 1"); }, "0.500000, 0.250000, 1.000000, 0.000000"},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.label);
        auto set = makeSet();
        c.fill(*set);
        // Remembered before the change, because a setter must convert its input to the stored kind
        // rather than replace the attribute.
        const E_ATTRIBUTE_TYPE type = set->getAttributeType("v");
        c.change(*set);
        EXPECT_EQ(str(set->getAsString("v")), c.text);
        EXPECT_EQ(set->getAttributeType("v"), type) << "setting keeps the kind";
        // The setter found the attribute by name; had it missed, a second one would have been
        // appended.
        EXPECT_EQ(set->getAttributeCount(), 1);
    }
}

// Writes a value as text, reads that text into another attribute of the same kind and expects the
// same text again. Texts rather than values are compared, since floats are printed with six
// decimals and may lose digits on the first conversion.
TEST(Attributes, TextFormsRoundTripForEveryKind) {
    core::matrix4 m;
    m.setEulerDegrees(core::vector3df(10.f, 20.f, 30.f));
    // Puts a negative value with a fraction among the entries, so sign and decimals are covered as
    // well.
    m[12] = -4.25f;
    const Fill fills[] = {
        [](IAttributes& a) { a.addInt("v", -123456); },
        [](IAttributes& a) { a.addFloat("v", -0.125f); },
        [](IAttributes& a) { a.addBool("v", true); },
        [](IAttributes& a) { a.addString("v", "some text, 1 2"); },
        [](IAttributes& a) { a.addEnum("v", "Directional", LightTypes); },
        [](IAttributes& a) { a.addColor("v", core::SColor(0x01, 0xfe, 0x00, 0x7f)); },
        [](IAttributes& a) { a.addColorf("v", core::SColorf(0.1f, 0.2f, 0.3f, 0.4f)); },
        [](IAttributes& a) { a.addVector3d("v", core::vector3df(-1.f, 0.5f, 1000.f)); },
        [](IAttributes& a) { a.addPosition2d("v", core::position2di(-5, 6)); },
        [](IAttributes& a) { a.addRect("v", core::recti(-1, -2, 3, 4)); },
        [m](IAttributes& a) { a.addMatrix("v", m); },
        [](IAttributes& a) { a.addQuaternion("v", core::quaternion(0.1f, 0.2f, -0.3f, 0.9f)); },
        [](IAttributes& a) { a.addBox3d("v", core::aabbox3df(-1, -2, -3, 4, 5, 6)); },
        [](IAttributes& a) { a.addPlane3d("v", core::plane3df(0.f, 0.f, 1.f, 2.5f)); },
        [](IAttributes& a) {
            a.addTriangle3d("v", core::triangle3df(core::vector3df(1, 2, 3), core::vector3df(-4, 5, 6),
                                                   core::vector3df(7, -8, 9)));
        },
        [](IAttributes& a) { a.addLine2d("v", SLine2di{{-1, 2}, {3, -4}}); },
        [](IAttributes& a) { a.addLine3d("v", core::line3df(1, 2, 3, -4, -5, -6)); },
    };
    // The same fill function runs on both sets, which gives the copy the right kind and, for the
    // enumeration, the right list of literals.
    for (const Fill& fill : fills) {
        auto original = makeSet();
        fill(*original);
        SCOPED_TRACE(original->getAttributeTypeString("v"));
        const stringc text = original->getAsString("v");

        auto copy = makeSet();
        fill(*copy);
        // Overwrites the value first; otherwise a setString that did nothing would still pass, as
        // the copy starts out equal to the original. The enumeration, for example, goes to "Point"
        // before it is set back to "Directional".
        copy->setInt("v", 0);
        copy->setString("v", text.charData());
        EXPECT_EQ(str(copy->getAsString("v")), str(text));
    }
}

// Compares the values themselves instead of their text forms, so each kind must return what was
// stored without passing through six printed decimals.
TEST(Attributes, TypedValuesSurviveTheirOwnKind) {
    auto set = makeSet();
    core::matrix4 m;
    m.setEulerDegrees(core::vector3df(10.f, 20.f, 30.f));
    const core::triangle3df triangle(core::vector3df(1, 2, 3), core::vector3df(4, 5, 6), core::vector3df(7, 8, 9));
    set->addMatrix("m", m);
    set->addQuaternion("q", core::quaternion(0.1f, 0.2f, 0.3f, 0.9f));
    set->addBox3d("b", core::aabbox3df(-1, -2, -3, 4, 5, 6));
    set->addPlane3d("p", core::plane3df(0.f, 1.f, 0.f, -2.f));
    set->addTriangle3d("t", triangle);
    set->addLine2d("l2", SLine2di{{1, 2}, {3, 4}});
    set->addLine3d("l3", core::line3df(1, 2, 3, 4, 5, 6));
    set->addRect("r", core::recti(1, 2, 3, 4));

    EXPECT_TRUE(set->getAsMatrix("m") == m);
    EXPECT_EQ(set->getAsQuaternion("q"), core::quaternion(0.1f, 0.2f, 0.3f, 0.9f));
    EXPECT_EQ(set->getAsBox3d("b"), core::aabbox3df(-1, -2, -3, 4, 5, 6));
    EXPECT_EQ(set->getAsPlane3d("p"), core::plane3df(0.f, 1.f, 0.f, -2.f));
    EXPECT_EQ(set->getAsTriangle3d("t"), triangle);
    // The extra parentheses are needed because the preprocessor would otherwise split the braced
    // initialiser at its commas into several macro arguments.
    EXPECT_EQ(set->getAsLine2d("l2"), (SLine2di{{1, 2}, {3, 4}}));
    EXPECT_EQ(set->getAsLine3d("l3"), core::line3df(1, 2, 3, 4, 5, 6));
    EXPECT_EQ(set->getAsRect("r"), core::recti(1, 2, 3, 4));
    // Number lists read as other number-list kinds: numbers in order, missing ones 0.
    EXPECT_EQ(set->getAsVector3d("r"), core::vector3df(1, 2, 3));
    // The box holds its minimum corner first, so the first two numbers are -1 and -2.
    EXPECT_EQ(set->getAsPosition2d("b"), core::position2di(-1, -2));
    EXPECT_EQ(set->getAsLine3d("r"), core::line3df(1, 2, 3, 4, 0, 0));
    // A triangle has nine numbers and a box takes six: the first point becomes the minimum corner,
    // the second, 4, 5, 6, the maximum, and the third is dropped.
    EXPECT_EQ(set->getAsBox3d("t").MaxEdge, core::vector3df(4, 5, 6));
}

// Number lists exchange colours in the order red, green, blue, alpha, while the SColor constructor
// takes alpha first. Keep that difference in mind when reading the expected values.
TEST(Attributes, ColourConversionsOfNumberLists) {
    auto set = makeSet();
    set->addColor("c", core::SColor(255, 51, 102, 0));
    set->addColorf("cf", core::SColorf(1.f, 0.5f, 0.f, 0.2f));
    set->addPosition2d("pos", core::position2di(255, 51));
    set->addVector3d("vec", core::vector3df(0.2f, 0.4f, 0.6f));

    // Bytes are divided by 255: red 51 gives 0.2, green 102 gives 0.4 and alpha 255 gives 1.
    const core::SColorf fromColor = set->getAsColorf("c");
    EXPECT_FLOAT_EQ(fromColor.r, 0.2f);
    EXPECT_FLOAT_EQ(fromColor.g, 0.4f);
    EXPECT_FLOAT_EQ(fromColor.b, 0.f);
    EXPECT_FLOAT_EQ(fromColor.a, 1.f);
    EXPECT_EQ(set->getAsColor("c"), core::SColor(255, 51, 102, 0));

    // Compared with the library's own conversion, so the test does not fix how 0.5 is rounded to a
    // byte.
    EXPECT_EQ(set->getAsColor("cf").color, core::SColorf(1.f, 0.5f, 0.f, 0.2f).toSColor().color);
    EXPECT_EQ(set->getAsColorf("cf"), core::SColorf(1.f, 0.5f, 0.f, 0.2f));

    // Missing numbers read as 0: two integers give red and green only, alpha 0.
    const core::SColorf fromPosition = set->getAsColorf("pos");
    EXPECT_FLOAT_EQ(fromPosition.r, 1.f);
    EXPECT_FLOAT_EQ(fromPosition.g, 0.2f);
    EXPECT_FLOAT_EQ(fromPosition.b, 0.f);
    EXPECT_FLOAT_EQ(fromPosition.a, 0.f);
    // The position 255, 51 supplies red and green; blue and alpha are 0, and alpha is the first
    // argument here.
    EXPECT_EQ(set->getAsColor("pos"), core::SColor(0, 255, 51, 0));
    EXPECT_EQ(set->getAsColorf("vec"), core::SColorf(0.2f, 0.4f, 0.6f, 0.f));

    // Setting from a colour: red, green, blue, alpha as bytes or bytes / 255, as far as they fit.
    set->setColor("vec", core::SColor(0, 255, 51, 102));
    // A float list receives bytes / 255: 255, 51 and 102 become 1, 0.2 and 0.4. The alpha of 0 has
    // no fourth place to go to.
    EXPECT_EQ(set->getAsVector3d("vec"), core::vector3df(1.f, 0.2f, 0.4f));
    set->setColor("pos", core::SColor(9, 10, 20, 30));
    // An integer list receives the bytes themselves, red 10 and green 20; blue and alpha do not
    // fit.
    EXPECT_EQ(set->getAsPosition2d("pos"), core::position2di(10, 20));
    set->setColorf("c", core::SColorf(1.f, 0.f, 0.5f, 1.f));
    EXPECT_EQ(set->getAsColor("c"), core::SColorf(1.f, 0.f, 0.5f, 1.f).toSColor());

    // A vector fills the first three numbers and leaves the fourth.
    set->setVector3d("cf", core::vector3df(0.1f, 0.2f, 0.3f));
    // The last component is still the 0.2 stored when the attribute was added.
    EXPECT_EQ(set->getAsColorf("cf"), core::SColorf(0.1f, 0.2f, 0.3f, 0.2f));
    set->setVector3d("c", core::vector3df(1.9f, 2.f, 3.f));
    // 1.9 is truncated to 1, and alpha stays at the 255 left by the setColorf call above.
    EXPECT_EQ(set->getAsColor("c"), core::SColor(255, 1, 2, 3));

    // Out-of-range integers are clamped to bytes when read as a colour.
    set->addRect("r", core::recti(-5, 300, 128, 7));
    // Red -5 becomes 0, green 300 becomes 255, and blue 128 and alpha 7 pass unchanged.
    EXPECT_EQ(set->getAsColor("r"), core::SColor(7, 0, 255, 128));
}

// A getter given an unknown name returns a fixed neutral value and adds nothing. The set holds one
// attribute, so the lookups have something to compare against and must still fail.
TEST(Attributes, MissingNamesGiveNeutralValues) {
    auto set = makeSet();
    set->addInt("present", 3);
    EXPECT_FALSE(set->existsAttribute("absent"));
    EXPECT_EQ(set->findAttribute("absent"), -1);
    EXPECT_EQ(set->getAsInt("absent"), 0);
    EXPECT_EQ(set->getAsFloat("absent"), 0.f);
    EXPECT_FALSE(set->getAsBool("absent"));
    EXPECT_EQ(str(set->getAsString("absent")), "");
    EXPECT_EQ(set->getAsStringW("absent").size(), 0u);
    EXPECT_EQ(set->getAsVector3d("absent"), core::vector3df(0, 0, 0));
    EXPECT_EQ(set->getAsPosition2d("absent"), core::position2di(0, 0));
    // The two colour kinds differ here: the float colour defaults to opaque black, with alpha 1,
    // while the packed colour is 0 in all four bytes.
    EXPECT_EQ(set->getAsColorf("absent"), core::SColorf(0, 0, 0, 1));
    EXPECT_EQ(set->getAsColor("absent").color, 0u);
    EXPECT_EQ(set->getAsTexture("absent"), nullptr);
    EXPECT_EQ(set->getAsUserPointer("absent"), nullptr);
    EXPECT_EQ(set->getAsUserPointerRefCounted("absent"), nullptr);
    // -1 stands for no match, since 0 would be the valid index of "Point".
    EXPECT_EQ(set->getAsEnumeration("absent", LightTypes), -1);
    EXPECT_EQ(str(set->getAsEnumeration("absent")), "");
    // Matrix and quaternion fall back to the identity rather than to zeros, so a missing rotation
    // leaves things unrotated.
    EXPECT_TRUE(set->getAsMatrix("absent").isIdentityMatrix());
    EXPECT_EQ(set->getAsQuaternion("absent"), core::quaternion());
    EXPECT_EQ(set->getAsArray("absent").size(), 0u);
    EXPECT_EQ(set->getAttributeType("absent"), EAT_UNKNOWN);
    EXPECT_STREQ(set->getAttributeTypeString("absent"), "unknown");
    // A null name behaves like an absent one.
    EXPECT_EQ(set->getAsInt(nullptr), 0);
    EXPECT_FALSE(set->existsAttribute(nullptr));
}

// Adding never looks for an existing name, so duplicates are possible and the later one can be
// reached by index alone. Setting looks the name up first and appends when it finds none.
TEST(Attributes, AddAppendsFirstMatchWinsAndNamesAreCaseSensitive) {
    auto set = makeSet();
    set->addInt("Id", 1);
    set->addInt("Id", 2);
    set->addBool("Visible", true);
    // Fatal on failure, as the indices used below depend on this count.
    ASSERT_EQ(set->getAttributeCount(), 3);
    EXPECT_EQ(set->getAsInt("Id"), 1);
    // An integer argument selects the overload that takes an index, which is how the second "Id"
    // is read.
    EXPECT_EQ(set->getAsInt(1), 2);
    EXPECT_EQ(set->findAttribute("Visible"), 2);
    EXPECT_EQ(set->findAttribute("visible"), -1);
    // A trailing space makes a different name; names are not trimmed.
    EXPECT_EQ(set->findAttribute("Visible "), -1);

    set->setInt("Id", 5); // changes the first only
    EXPECT_EQ(set->getAsInt(0), 5);
    EXPECT_EQ(set->getAsInt(1), 2);

    set->setBool("visible", false); // another name: appended with the requested kind
    ASSERT_EQ(set->getAttributeCount(), 4);
    EXPECT_EQ(set->getAttributeType(3), EAT_BOOL);
    // The attribute with the capital letter keeps its value, which shows that the call above did
    // not match it.
    EXPECT_TRUE(set->getAsBool("Visible"));

    set->setString("Id", "42abc"); // existing int converts the text
    EXPECT_EQ(set->getAttributeType("Id"), EAT_INT);
    EXPECT_EQ(set->getAsInt("Id"), 42);

    EXPECT_STREQ(set->getAttributeName(2), "Visible");
    set->clear();
    EXPECT_EQ(set->getAttributeCount(), 0);
    EXPECT_FALSE(set->existsAttribute("Id"));
}

// Access by index has no name to append under, so setters with a bad index do nothing and getters
// return the neutral values used for missing names.
TEST(Attributes, IndexedAccessIgnoresIndicesOutOfRange) {
    auto set = makeSet();
    set->addFloat("f", 1.5f);
    set->setFloat(0, 2.5f);
    EXPECT_EQ(set->getAsFloat(0), 2.5f);
    // One index below the range, the first one past the single attribute, and one far outside.
    for (s32 index : {-1, 1, 1000}) {
        set->setFloat(index, 9.f);
        set->setString(index, "9");
        set->setVector3d(index, core::vector3df(9, 9, 9));
        EXPECT_EQ(set->getAsFloat(index), 0.f);
        EXPECT_EQ(str(set->getAsString(index)), "");
        EXPECT_STREQ(set->getAttributeName(index), "");
        EXPECT_EQ(set->getAttributeType(index), EAT_UNKNOWN);
        EXPECT_EQ(set->getAsEnumeration(index, LightTypes), -1);
    }
    // Neither a new attribute nor a changed value may remain from the calls in the loop.
    EXPECT_EQ(set->getAttributeCount(), 1);
    EXPECT_EQ(set->getAsFloat("f"), 2.5f);
}

// Two lookups are told apart here. getAsEnumeration with a list compares the attribute's text with
// the literals passed in, case included, and works for other kinds too. Reading an enumeration as
// int uses the list stored in the attribute and ignores case.
TEST(Attributes, EnumerationsMatchLiteralsExactlyThroughTheTextForm) {
    auto set = makeSet();
    set->addEnum("LightType", "Spot", LightTypes);
    set->addEnum("Lower", "spot", LightTypes);
    set->addString("Text", "Directional");
    set->addInt("Number", 1);

    EXPECT_EQ(set->getAsEnumeration("LightType", LightTypes), 1);
    EXPECT_EQ(set->getAsEnumeration("Lower", LightTypes), -1) << "exact comparison";
    EXPECT_EQ(set->getAsInt("Lower"), 1) << "the enumeration's own index ignores case";
    EXPECT_EQ(set->getAsEnumeration("Text", LightTypes), 2);
    // The int's text is "1", which is not a literal; the number is not taken as an index.
    EXPECT_EQ(set->getAsEnumeration("Number", LightTypes), -1);
    EXPECT_EQ(set->getAsEnumeration("LightType", nullptr), -1);
    EXPECT_EQ(str(set->getAsEnumeration("LightType")), "Spot");

    // The array is used again below on purpose: for a kind without literals the call must empty
    // it, not leave the three earlier entries.
    core::array<stringc> literals;
    set->getEnumerationLiterals("LightType", literals);
    ASSERT_EQ(literals.size(), 3u);
    EXPECT_EQ(str(literals[2]), "Directional");
    set->getEnumerationLiterals("Text", literals);
    EXPECT_EQ(literals.size(), 0u);

    const c8* const modes[] = {"nothing", "random", nullptr};
    set->setEnum("LightType", "random", modes); // takes the new list
    // The index follows the replaced list, where "random" is at 1.
    EXPECT_EQ(set->getAsInt("LightType"), 1);
    set->getEnumerationLiterals("LightType", literals);
    EXPECT_EQ(literals.size(), 2u);
    set->setEnum("LightType", "Spot", nullptr); // keeps the list
    // The kept list is "nothing", "random", so "Spot" is not found in it.
    EXPECT_EQ(set->getAsInt("LightType"), -1);
    set->setEnum("Text", "Point", LightTypes); // other kinds take the literal as text
    EXPECT_EQ(set->getAttributeType("Text"), EAT_STRING);
    EXPECT_EQ(set->getAsEnumeration("Text", LightTypes), 0);
    // A missing name is appended as an enumeration, unlike "Text" above, which existed and kept
    // its kind.
    set->setEnum("New", "Spot", LightTypes);
    EXPECT_EQ(set->getAttributeType("New"), EAT_ENUM);
    EXPECT_EQ(set->getAsInt("New"), 1);
    set->addEnum("Beyond", 7, LightTypes);
    // Index 7 lies past the three literals, so there is no text for it.
    EXPECT_EQ(str(set->getAsString("Beyond")), "");
}

// Fixes the numeric ids and their names. Numbers are written out instead of the enumerators, so
// renumbering the enumeration makes the test fail.
TEST(Attributes, KindIdsAndTypeNames) {
    struct {
        s32 id;
        const char* name;
    } const table[] = {{0, "int"},        {1, "float"},         {2, "string"},      {3, "bool"},
                       {4, "enum"},       {5, "color"},         {6, "colorf"},      {7, "vector3d"},
                       {8, "position"},   {9, "unknown"},       {10, "rect"},       {11, "matrix"},
                       {12, "quaternion"}, {13, "box3d"},       {14, "plane"},      {15, "triangle"},
                       {16, "line2d"},    {17, "line3d"},       {18, "stringwarray"}, {19, "unknown"},
                       {20, "unknown"},   {21, "binary"},       {22, "texture"},    {23, "userPointer"},
                       {24, "userPointerRefCounted"}, {25, "unknown"}, {-1, "unknown"}};
    for (const auto& row : table)
        EXPECT_STREQ(getAttributeTypeName(row.id), row.name) << row.id;

    auto set = makeSet();
    set->addColor("c", core::SColor());
    set->addPosition2d("p", core::position2di());
    // Null data with length 0 is a valid binary attribute, and a null user pointer below is valid
    // too; both keep their kind.
    set->addBinary("b", nullptr, 0);
    set->addUserPointer("u", nullptr);
    EXPECT_EQ(set->getAttributeType("c"), EAT_COLOR);
    EXPECT_STREQ(set->getAttributeTypeString(0), "color");
    EXPECT_STREQ(set->getAttributeTypeString("p"), "position");
    EXPECT_STREQ(set->getAttributeTypeString("b"), "binary");
    EXPECT_STREQ(set->getAttributeTypeString("u"), "userPointer");
}

// Input beyond a type's range must settle at the nearest limit, as converting an out-of-range
// float to an integer is undefined in C++.
TEST(Attributes, NumbersSaturateInsteadOfOverflowing) {
    auto set = makeSet();
    set->addInt("i", 0);
    // 99999999999 is well above the s32 maximum of 2147483647, and its negative is below the
    // minimum.
    set->setString("i", "99999999999");
    EXPECT_EQ(set->getAsInt("i"), std::numeric_limits<s32>::max());
    set->setString("i", "-99999999999");
    EXPECT_EQ(set->getAsInt("i"), std::numeric_limits<s32>::min());
    set->setFloat("i", 1e20f);
    EXPECT_EQ(set->getAsInt("i"), std::numeric_limits<s32>::max());
    // NaN has no nearest limit and becomes 0.
    set->setFloat("i", std::nanf(""));
    EXPECT_EQ(set->getAsInt("i"), 0);

    set->addFloat("f", 0.f);
    // Too large for a float, so the attribute holds infinity; read as int it gives the s32
    // maximum.
    set->setString("f", "1e999");
    EXPECT_TRUE(std::isinf(set->getAsFloat("f")));
    EXPECT_EQ(set->getAsInt("f"), std::numeric_limits<s32>::max());
    // Too small for a float. The result may be negative zero, which still compares equal to 0.
    set->setString("f", "-1e-999");
    EXPECT_EQ(set->getAsFloat("f"), 0.f);

    set->addPosition2d("p", core::position2di());
    // The list parser clamps its components separately, one to each limit.
    set->setString("p", "1e12, -1e12");
    EXPECT_EQ(set->getAsPosition2d("p"),
              core::position2di(std::numeric_limits<s32>::max(), std::numeric_limits<s32>::min()));
}

// Covers the kinds whose content is not a number or a short text, including what happens when the
// caller's buffer and the stored bytes differ in length.
TEST(Attributes, BytesArraysAndPointers) {
    auto set = makeSet();
    const u8 bytes[] = {1, 2, 3, 4, 5};
    set->addBinary("bin", bytes, 5);
    u8 out[8];
    // A nonzero pattern makes padding visible: the zeros expected at 5 and 7 can come only from
    // the getter.
    std::memset(out, 0xAA, sizeof(out));
    set->getAsBinaryData("bin", out, 8);
    EXPECT_EQ(std::memcmp(out, bytes, 5), 0);
    EXPECT_EQ(out[5], 0);
    EXPECT_EQ(out[7], 0);
    // A buffer shorter than the data gets just its first two bytes, and the length passed is the
    // limit the getter must respect.
    u8 small[2] = {};
    set->getAsBinaryData("bin", small, 2);
    EXPECT_EQ(small[1], 2);
    // Replaces the five bytes by the last two, 4 and 5. The zero at out[2] shows that the stored
    // length shrank and no old byte remained.
    set->setBinary("bin", bytes + 3, 2);
    set->getAsBinaryData("bin", out, 8);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[2], 0);
    // The buffer still starts with 4 from the read before, so a 0 proves that a missing name
    // clears it.
    set->getAsBinaryData("missing", out, 8);
    EXPECT_EQ(out[0], 0);

    core::array<core::stringw> words;
    words.push_back(core::stringw(L"one"));
    words.push_back(core::stringw(L"two"));
    set->addArray("words", words);
    const core::array<core::stringw> back = set->getAsArray("words");
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1], core::stringw(L"two"));

    int target = 0;
    set->addUserPointer("ptr", &target);
    EXPECT_EQ(set->getAsUserPointer("ptr"), &target);
    // A pointer has no numeric reading and gives 0, even though it is not null.
    EXPECT_EQ(set->getAsInt("ptr"), 0);

    struct Counted : IReferenceCounted {};
    auto object = RefPtr<Counted>::adopt(new Counted);
    set->addUserPointerRefCounted("obj", object.get());
    // One reference belongs to the RefPtr and one to the set.
    EXPECT_EQ(object->referenceCount(), 2);
    EXPECT_EQ(set->getAsUserPointerRefCounted("obj"), object.get());
    // Replacing the pointer drops the set's reference to the old object; null leaves the attribute
    // without one.
    set->setUserPointerRefCounted("obj", nullptr);
    EXPECT_EQ(object->referenceCount(), 1);
    set->setUserPointerRefCounted("obj", object.get());
    // Clearing must also release what the attributes hold, so the count returns to the RefPtr's
    // single reference.
    set->clear();
    EXPECT_EQ(object->referenceCount(), 1);
}

// A texture attribute holds a counted reference to its texture, and text assigned to it is looked
// up as a texture name in the driver given to the set. Counts are compared after the steps that
// add or drop a reference.
TEST(Attributes, TexturesAreGrabbedAndFoundByNameThroughTheDriver) {
    auto driver = RefPtr<video::IVideoDriver>::adopt(video::createNullDriver(nullptr, core::dimension2d<s32>(8, 8)));
    ASSERT_TRUE(driver);
    video::ITexture* wall = driver->addTexture(core::dimension2d<s32>(2, 2), "Media/Wall.png");
    video::ITexture* floor = driver->addTexture(core::dimension2d<s32>(2, 2), "floor.png");
    ASSERT_TRUE(wall && floor);
    // Starting counts are recorded instead of assumed, because the driver holds references of its
    // own; the checks below look at differences from them.
    const s32 wallReferences = wall->referenceCount();
    const s32 driverReferences = driver->referenceCount();
    {
        auto set = RefPtr<CAttributes>::adopt(new CAttributes(driver.get()));
        EXPECT_EQ(driver->referenceCount(), driverReferences + 1);
        set->addTexture("Texture1", wall);
        // A null texture is accepted and still creates an attribute of the texture kind, which a
        // later setString can fill by name.
        set->addTexture("Texture2", nullptr);
        EXPECT_EQ(wall->referenceCount(), wallReferences + 1);
        EXPECT_EQ(set->getAsTexture("Texture1"), wall);
        EXPECT_EQ(str(set->getAsString("Texture1")), str(wall->getName()));
        EXPECT_EQ(str(set->getAsString("Texture2")), "");
        EXPECT_EQ(set->getAttributeType("Texture2"), EAT_TEXTURE);

        set->setString("Texture2", "floor.png");
        EXPECT_EQ(set->getAsTexture("Texture2"), floor);
        // Uses the name as the texture reports it, so the text form read from one attribute can be
        // assigned to another.
        set->setString("Texture2", wall->getName().charData());
        EXPECT_EQ(set->getAsTexture("Texture2"), wall);
        // Texture1 and Texture2 now both hold the wall, and each counts once.
        EXPECT_EQ(wall->referenceCount(), wallReferences + 2);

        set->setString("Texture1", ""); // the empty name clears without a lookup
        EXPECT_EQ(set->getAsTexture("Texture1"), nullptr);
        // Sets a real texture again, so the failed lookup that follows has something to clear; an
        // unknown name must not leave the old texture in place.
        set->setTexture("Texture1", floor);
        EXPECT_EQ(set->getAsTexture("Texture1"), floor);
        set->setString("Texture1", "no such texture.png");
        EXPECT_EQ(set->getAsTexture("Texture1"), nullptr);

        set->setTexture("New", wall); // missing name: appended
        EXPECT_EQ(set->getAttributeCount(), 3);
        EXPECT_EQ(set->getAsTexture(2), wall);
        EXPECT_EQ(set->getAsInt("New"), 0);
        // Texture1 is already null here, so once "New" lets go, Texture2 alone holds the wall.
        set->setTexture("New", nullptr);
        EXPECT_EQ(wall->referenceCount(), wallReferences + 1);
    }
    // The set was destroyed at the end of the block and must have returned its references to the
    // textures and to the driver.
    EXPECT_EQ(wall->referenceCount(), wallReferences);
    EXPECT_EQ(driver->referenceCount(), driverReferences);

    // Without a driver a name finds nothing.
    auto alone = makeSet();
    // Starts with a texture in place, so the null expected below shows that the failed lookup
    // cleared it.
    alone->addTexture("Texture1", wall);
    alone->setString("Texture1", "floor.png");
    EXPECT_EQ(alone->getAsTexture("Texture1"), nullptr);
}
