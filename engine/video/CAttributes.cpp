// The attribute set: lookup by name (exact, first match) or index, and the add/set/get
// operations of every kind, which forward to the attribute's own conversions.
#include "CAttributes.h"

#include "CAttributeImpl.h"
#include "ITexture.h"
#include "IVideoDriver.h"

namespace krx {
namespace io {

namespace {

// Stands for a missing attribute: every getter gives its neutral value.
class CMissingAttribute : public IAttribute {
public:
    // Only getType is overridden; every other getter is the default of IAttribute. The empty name
    // is never searched, because this object is not in any set.
    CMissingAttribute() : IAttribute("") {}
    E_ATTRIBUTE_TYPE getType() const override { return EAT_UNKNOWN; }
};

// One shared object answers for every missing attribute. It is const and handed out only by the
// get methods, so no setter can change it.
const IAttribute& missingAttribute() {
    // Built on first use, and the language makes that first construction happen once even with
    // several threads.
    static const CMissingAttribute missing;
    return missing;
}

// A new number list of the kind, filled by fill.
template <class F> IAttribute* numbers(const c8* name, E_ATTRIBUTE_TYPE type, F fill) {
    // The list starts with all numbers 0 and fill then stores the value through the same virtual
    // setter that later set calls use, so adding and setting convert alike. The result must go to
    // append, which takes over its reference.
    CNumbersAttribute* attribute = new CNumbersAttribute(name, type);
    fill(*attribute);
    return attribute;
}

} // namespace

// The set holds its own reference to the driver and passes the driver to each texture attribute it
// creates, which needs it to find textures by name.
CAttributes::CAttributes(video::IVideoDriver* driver) : Driver(RefPtr<video::IVideoDriver>::grab(driver)) {}

CAttributes::~CAttributes() = default;

// Gives a borrowed pointer that stays usable while the attribute is in the set, or null for a null
// or unknown name. Setters use this and at, since they have to know whether there is something to
// change.
IAttribute* CAttributes::find(const c8* name) const {
    const s32 index = findAttribute(name);
    return index < 0 ? nullptr : Attributes[static_cast<size_t>(index)].get();
}

// Valid indices run from 0 to the count minus 1; with three attributes, both -1 and 3 give null.
IAttribute* CAttributes::at(s32 index) const {
    if (index < 0 || static_cast<size_t>(index) >= Attributes.size())
        return nullptr;
    return Attributes[static_cast<size_t>(index)].get();
}

// Getters go through here and so need no null check: an unknown name leads to the shared missing
// attribute and its neutral values.
const IAttribute& CAttributes::get(const c8* name) const {
    const IAttribute* attribute = find(name);
    return attribute ? *attribute : missingAttribute();
}

const IAttribute& CAttributes::get(s32 index) const {
    const IAttribute* attribute = at(index);
    return attribute ? *attribute : missingAttribute();
}

// Adopting takes over the reference a new object starts with, without adding one. Names are not
// compared, so adding a name twice keeps both attributes; lookup by name then finds the earlier
// one and the later is reached by index.
void CAttributes::append(IAttribute* created) { Attributes.push_back(RefPtr<IAttribute>::adopt(created)); }

// ---- the set --------------------------------------------------------------------------

s32 CAttributes::getAttributeCount() const { return static_cast<s32>(Attributes.size()); }

// An index out of range gives an empty text, not null. Otherwise the text belongs to the
// attribute, so it must not be used after clear.
const c8* CAttributes::getAttributeName(s32 index) const {
    const IAttribute* attribute = at(index);
    return attribute ? attribute->getName().charData() : "";
}

// A missing attribute reports EAT_UNKNOWN.
E_ATTRIBUTE_TYPE CAttributes::getAttributeType(const c8* name) const { return get(name).getType(); }

E_ATTRIBUTE_TYPE CAttributes::getAttributeType(s32 index) const { return get(index).getType(); }

const c8* CAttributes::getAttributeTypeString(const c8* name) const { return get(name).getTypeString(); }

const c8* CAttributes::getAttributeTypeString(s32 index) const { return get(index).getTypeString(); }

// Tells a missing attribute from one that holds a neutral value, which the getters alone cannot
// do.
bool CAttributes::existsAttribute(const c8* name) const { return findAttribute(name) >= 0; }

// Searches from the front in the order of adding, so the cost grows with the size of the set. New
// attributes go to the end, so an index found here stays right until clear.
s32 CAttributes::findAttribute(const c8* name) const {
    if (!name)
        return -1;
    for (size_t i = 0; i < Attributes.size(); ++i)
        if (Attributes[i]->getName() == name)
            return static_cast<s32>(i);
    return -1;
}

// Drops the set's references to its attributes and makes every earlier index invalid; the driver
// is kept for attributes added later.
void CAttributes::clear() { Attributes.clear(); }

// ---- string ---------------------------------------------------------------------------

void CAttributes::addString(const c8* name, const c8* value) { append(new CStringAttribute(name, value)); }

// The overload chosen here fixes the storage as wide for the life of the attribute.
void CAttributes::addString(const c8* name, const wchar_t* value) { append(new CStringAttribute(name, value)); }

// An existing attribute keeps its kind and parses the text: "42" set on an integer attribute
// stores 42. Only a name not yet in the set gets a new string attribute.
void CAttributes::setString(const c8* name, const c8* value) {
    if (IAttribute* a = find(name))
        a->setString(value);
    else
        addString(name, value);
}

// Among the attribute classes only CStringAttribute overrides the wide setter; other kinds fall
// back to the one in IAttribute.
void CAttributes::setString(const c8* name, const wchar_t* value) {
    if (IAttribute* a = find(name))
        a->setString(value);
    else
        addString(name, value);
}

// An index that is out of range is ignored, because without a name there is nothing to create. The
// other setters by index follow the same rule.
void CAttributes::setString(s32 index, const c8* value) {
    if (IAttribute* a = at(index))
        a->setString(value);
}

void CAttributes::setString(s32 index, const wchar_t* value) {
    if (IAttribute* a = at(index))
        a->setString(value);
}

// Works for more than strings: a color gives its hexadecimal form, a vector its numbers joined by
// commas, a texture its name.
core::stringc CAttributes::getAsString(const c8* name) const { return get(name).getString(); }
core::stringc CAttributes::getAsString(s32 index) const { return get(index).getString(); }
core::stringw CAttributes::getAsStringW(const c8* name) const { return get(name).getStringW(); }
core::stringw CAttributes::getAsStringW(s32 index) const { return get(index).getStringW(); }

// ---- enumeration ----------------------------------------------------------------------

namespace {

// Searches the caller's list, not the one stored in the attribute, and compares with == where
// CEnumAttribute::getInt ignores case. The list must end with a null pointer.
s32 indexOfText(const IAttribute* attribute, const c8* const* literals) {
    if (!attribute || !literals)
        return -1;
    // Taking the text form lets a string attribute be matched against the literals as well as an
    // enumeration.
    const core::stringc text = attribute->getString();
    for (s32 i = 0; literals[i]; ++i)
        if (text == literals[i])
            return i;
    return -1;
}

// The length of the list is known only by its closing null, so the index is reached by walking.
// Index 5 in a list of three stops at the null and gives the empty text.
const c8* literalAt(s32 index, const c8* const* literals) {
    if (!literals || index < 0)
        return "";
    for (s32 i = 0; literals[i]; ++i)
        if (i == index)
            return literals[i];
    return "";
}

} // namespace

void CAttributes::addEnum(const c8* name, const c8* literal, const c8* const* literals) {
    append(new CEnumAttribute(name, literal, literals));
}

// The index is turned into its literal first. One out of range still adds the attribute, with an
// empty literal and the full list.
void CAttributes::addEnum(const c8* name, s32 index, const c8* const* literals) {
    addEnum(name, literalAt(index, literals), literals);
}

// For an existing enumeration a null list changes the literal and keeps the stored list; a new
// attribute created with a null list has no literals.
void CAttributes::setEnum(const c8* name, const c8* literal, const c8* const* literals) {
    if (IAttribute* a = find(name))
        a->setEnum(literal, literals);
    else
        addEnum(name, literal, literals);
}

void CAttributes::setEnum(s32 index, const c8* literal, const c8* const* literals) {
    if (IAttribute* a = at(index))
        a->setEnum(literal, literals);
}

// Returns the stored text as it is, even if it is not among the literals.
core::stringc CAttributes::getAsEnumeration(const c8* name) const { return get(name).getString(); }

core::stringc CAttributes::getAsEnumeration(s32 index) const { return get(index).getString(); }

// Uses find instead of get, so a missing attribute gives -1 directly and its neutral text is never
// compared with the literals.
s32 CAttributes::getAsEnumeration(const c8* name, const c8* const* literals) const {
    return indexOfText(find(name), literals);
}

s32 CAttributes::getAsEnumeration(s32 index, const c8* const* literals) const {
    return indexOfText(at(index), literals);
}

void CAttributes::getEnumerationLiterals(const c8* name, core::array<core::stringc>& out) const {
    get(name).getEnumLiterals(out);
}

void CAttributes::getEnumerationLiterals(s32 index, core::array<core::stringc>& out) const {
    get(index).getEnumLiterals(out);
}

// ---- binary ---------------------------------------------------------------------------

void CAttributes::addBinary(const c8* name, const void* data, s32 length) {
    // The bytes are copied into the attribute, so the caller may free data afterwards. Null data
    // or a length of 0 or less still adds an attribute, an empty one.
    append(new CBinaryAttribute(name, data, length));
}

// Old contents are replaced as a whole, so the stored length becomes the new one even when it is
// shorter.
void CAttributes::setBinary(const c8* name, const void* data, s32 length) {
    if (IAttribute* a = find(name))
        a->setBinary(data, length);
    else
        addBinary(name, data, length);
}

void CAttributes::setBinary(s32 index, const void* data, s32 length) {
    if (IAttribute* a = at(index))
        a->setBinary(data, length);
}

// The buffer is filled to maxLength in every case: an unknown name or another kind leaves it all
// zeros through the default in IAttribute.
void CAttributes::getAsBinaryData(const c8* name, void* out, s32 maxLength) const {
    get(name).getBinary(out, maxLength);
}

void CAttributes::getAsBinaryData(s32 index, void* out, s32 maxLength) const {
    get(index).getBinary(out, maxLength);
}

// ---- the other kinds ------------------------------------------------------------------

// Int
void CAttributes::addInt(const c8* name, s32 value) { append(new CIntAttribute(name, value)); }
// The kind of an existing attribute decides what is stored: 3 becomes the text "3" in a string,
// the literal at index 3 in an enumeration, and 3 in every number of a vector.
void CAttributes::setInt(const c8* name, s32 value) {
    if (IAttribute* a = find(name))
        a->setInt(value);
    else
        addInt(name, value);
}
void CAttributes::setInt(s32 index, s32 value) {
    if (IAttribute* a = at(index))
        a->setInt(value);
}
// Converts from the stored kind: a float of 2.9 gives 2, the string "12px" gives 12, true gives 1,
// and a number list gives its first number.
s32 CAttributes::getAsInt(const c8* name) const { return get(name).getInt(); }
s32 CAttributes::getAsInt(s32 index) const { return get(index).getInt(); }

// Float
void CAttributes::addFloat(const c8* name, f32 value) { append(new CFloatAttribute(name, value)); }
// Setting 2.7 on an integer attribute stores 2, and on a bool attribute stores true; neither turns
// into a float attribute.
void CAttributes::setFloat(const c8* name, f32 value) {
    if (IAttribute* a = find(name))
        a->setFloat(value);
    else
        addFloat(name, value);
}
void CAttributes::setFloat(s32 index, f32 value) {
    if (IAttribute* a = at(index))
        a->setFloat(value);
}
// An enumeration gives the index of its literal as a float, or -1 when the literal is not in its
// list.
f32 CAttributes::getAsFloat(const c8* name) const { return get(name).getFloat(); }
f32 CAttributes::getAsFloat(s32 index) const { return get(index).getFloat(); }

// Bool
void CAttributes::addBool(const c8* name, bool value) { append(new CBoolAttribute(name, value)); }
// Only the bool and string kinds override this setter; on an integer, float or list attribute the
// call ends in IAttribute's default.
void CAttributes::setBool(const c8* name, bool value) {
    if (IAttribute* a = find(name))
        a->setBool(value);
    else
        addBool(name, value);
}
void CAttributes::setBool(s32 index, bool value) {
    if (IAttribute* a = at(index))
        a->setBool(value);
}
// Numbers are true when not 0, a string only when it spells "true" in any case. A list is judged
// by its first number alone, so the vector 0, 5, 5 is false.
bool CAttributes::getAsBool(const c8* name) const { return get(name).getBool(); }
bool CAttributes::getAsBool(s32 index) const { return get(index).getBool(); }

// Color
void CAttributes::addColor(const c8* name, core::SColor value) { append(numbers(name, EAT_COLOR, [&](IAttribute& a) { a.setColor(value); })); }
// On an EAT_COLORF attribute the channels are stored as fractions, 255 as 1.0, so either color
// kind can be set from either color type.
void CAttributes::setColor(const c8* name, core::SColor value) {
    if (IAttribute* a = find(name))
        a->setColor(value);
    else
        addColor(name, value);
}
void CAttributes::setColor(s32 index, core::SColor value) {
    if (IAttribute* a = at(index))
        a->setColor(value);
}
// Reading an EAT_COLORF attribute converts its fractions through SColorf::toSColor.
core::SColor CAttributes::getAsColor(const c8* name) const { return get(name).getColor(); }
core::SColor CAttributes::getAsColor(s32 index) const { return get(index).getColor(); }

// Colorf
void CAttributes::addColorf(const c8* name, core::SColorf value) { append(numbers(name, EAT_COLORF, [&](IAttribute& a) { a.setColorf(value); })); }
// On an EAT_COLOR attribute the value is first converted to integer channels, so fractions finer
// than those steps are lost.
void CAttributes::setColorf(const c8* name, core::SColorf value) {
    if (IAttribute* a = find(name))
        a->setColorf(value);
    else
        addColorf(name, value);
}
void CAttributes::setColorf(s32 index, core::SColorf value) {
    if (IAttribute* a = at(index))
        a->setColorf(value);
}
// An integer color is divided by 255 per channel, so a stored 51 reads as 0.2.
core::SColorf CAttributes::getAsColorf(const c8* name) const { return get(name).getColorf(); }
core::SColorf CAttributes::getAsColorf(s32 index) const { return get(index).getColorf(); }

// Vector3d
void CAttributes::addVector3d(const c8* name, const core::vector3df& value) { append(numbers(name, EAT_VECTOR3D, [&](IAttribute& a) { a.setVector(value); })); }
// Setting a vector on a longer list replaces its first three numbers only; a quaternion keeps its
// W and a plane its D.
void CAttributes::setVector3d(const c8* name, const core::vector3df& value) {
    if (IAttribute* a = find(name))
        a->setVector(value);
    else
        addVector3d(name, value);
}
void CAttributes::setVector3d(s32 index, const core::vector3df& value) {
    if (IAttribute* a = at(index))
        a->setVector(value);
}
// A position attribute holding 3, 4 reads as the vector 3, 4, 0, as numbers beyond the kind's
// count are 0.
core::vector3df CAttributes::getAsVector3d(const c8* name) const { return get(name).getVector(); }
core::vector3df CAttributes::getAsVector3d(s32 index) const { return get(index).getVector(); }

// Position2d
void CAttributes::addPosition2d(const c8* name, const core::position2di& value) { append(numbers(name, EAT_POSITION2D, [&](IAttribute& a) { a.setPosition(value); })); }
// A float list takes the two integers as floats in its first places and keeps the rest.
void CAttributes::setPosition2d(const c8* name, const core::position2di& value) {
    if (IAttribute* a = find(name))
        a->setPosition(value);
    else
        addPosition2d(name, value);
}
void CAttributes::setPosition2d(s32 index, const core::position2di& value) {
    if (IAttribute* a = at(index))
        a->setPosition(value);
}
// Float lists are truncated toward zero, so the vector 1.9, -1.9, 5 gives the position 1, -1.
core::position2di CAttributes::getAsPosition2d(const c8* name) const { return get(name).getPosition(); }
core::position2di CAttributes::getAsPosition2d(s32 index) const { return get(index).getPosition(); }

// Rect
void CAttributes::addRect(const c8* name, const core::recti& value) { append(numbers(name, EAT_RECT, [&](IAttribute& a) { a.setRect(value); })); }
// On a position attribute only the upper left corner is kept, since there is room for two numbers.
void CAttributes::setRect(const c8* name, const core::recti& value) {
    if (IAttribute* a = find(name))
        a->setRect(value);
    else
        addRect(name, value);
}
void CAttributes::setRect(s32 index, const core::recti& value) {
    if (IAttribute* a = at(index))
        a->setRect(value);
}
// Gives the upper left corner followed by the lower right one; a missing attribute gives
// IAttribute's neutral rectangle.
core::recti CAttributes::getAsRect(const c8* name) const { return get(name).getRect(); }
core::recti CAttributes::getAsRect(s32 index) const { return get(index).getRect(); }

// Matrix
void CAttributes::addMatrix(const c8* name, const core::matrix4& value) { append(numbers(name, EAT_MATRIX, [&](IAttribute& a) { a.setMatrix(value); })); }
// All 16 elements are replaced on a matrix attribute; a shorter list takes just the leading ones.
void CAttributes::setMatrix(const c8* name, const core::matrix4& value) {
    if (IAttribute* a = find(name))
        a->setMatrix(value);
    else
        addMatrix(name, value);
}
void CAttributes::setMatrix(s32 index, const core::matrix4& value) {
    if (IAttribute* a = at(index))
        a->setMatrix(value);
}
// Returned by value, so changing the result does not change the attribute; setMatrix has to write
// it back.
core::matrix4 CAttributes::getAsMatrix(const c8* name) const { return get(name).getMatrix(); }
core::matrix4 CAttributes::getAsMatrix(s32 index) const { return get(index).getMatrix(); }

// Quaternion
void CAttributes::addQuaternion(const c8* name, const core::quaternion& value) { append(numbers(name, EAT_QUATERNION, [&](IAttribute& a) { a.setQuaternion(value); })); }
// The numbers are stored in the order X, Y, Z, W, which is also their order in the text form.
void CAttributes::setQuaternion(const c8* name, const core::quaternion& value) {
    if (IAttribute* a = find(name))
        a->setQuaternion(value);
    else
        addQuaternion(name, value);
}
void CAttributes::setQuaternion(s32 index, const core::quaternion& value) {
    if (IAttribute* a = at(index))
        a->setQuaternion(value);
}
core::quaternion CAttributes::getAsQuaternion(const c8* name) const { return get(name).getQuaternion(); }
core::quaternion CAttributes::getAsQuaternion(s32 index) const { return get(index).getQuaternion(); }

// Box3d
void CAttributes::addBox3d(const c8* name, const core::aabbox3df& value) { append(numbers(name, EAT_BBOX, [&](IAttribute& a) { a.setBox(value); })); }
// Stores the edges as given, MinEdge before MaxEdge, without sorting their coordinates.
void CAttributes::setBox3d(const c8* name, const core::aabbox3df& value) {
    if (IAttribute* a = find(name))
        a->setBox(value);
    else
        addBox3d(name, value);
}
void CAttributes::setBox3d(s32 index, const core::aabbox3df& value) {
    if (IAttribute* a = at(index))
        a->setBox(value);
}
// A line attribute has the same six-number layout, so its start reads as the smaller edge and its
// end as the larger, unsorted.
core::aabbox3df CAttributes::getAsBox3d(const c8* name) const { return get(name).getBox(); }
core::aabbox3df CAttributes::getAsBox3d(s32 index) const { return get(index).getBox(); }

// Plane3d
void CAttributes::addPlane3d(const c8* name, const core::plane3df& value) { append(numbers(name, EAT_PLANE, [&](IAttribute& a) { a.setPlane(value); })); }
// Keeps the normal in numbers 0 to 2 and D in number 3, without normalizing.
void CAttributes::setPlane3d(const c8* name, const core::plane3df& value) {
    if (IAttribute* a = find(name))
        a->setPlane(value);
    else
        addPlane3d(name, value);
}
void CAttributes::setPlane3d(s32 index, const core::plane3df& value) {
    if (IAttribute* a = at(index))
        a->setPlane(value);
}
core::plane3df CAttributes::getAsPlane3d(const c8* name) const { return get(name).getPlane(); }
core::plane3df CAttributes::getAsPlane3d(s32 index) const { return get(index).getPlane(); }

// Triangle3d
void CAttributes::addTriangle3d(const c8* name, const core::triangle3df& value) { append(numbers(name, EAT_TRIANGLE3D, [&](IAttribute& a) { a.setTriangle(value); })); }
// Nine numbers, corner after corner, in the order pointA, pointB, pointC.
void CAttributes::setTriangle3d(const c8* name, const core::triangle3df& value) {
    if (IAttribute* a = find(name))
        a->setTriangle(value);
    else
        addTriangle3d(name, value);
}
void CAttributes::setTriangle3d(s32 index, const core::triangle3df& value) {
    if (IAttribute* a = at(index))
        a->setTriangle(value);
}
core::triangle3df CAttributes::getAsTriangle3d(const c8* name) const { return get(name).getTriangle(); }
core::triangle3df CAttributes::getAsTriangle3d(s32 index) const { return get(index).getTriangle(); }

// Line2d
void CAttributes::addLine2d(const c8* name, const SLine2di& value) { append(numbers(name, EAT_LINE2D, [&](IAttribute& a) { a.setLine2d(value); })); }
// Rectangles share this layout of four integers, so on a rectangle attribute the start becomes the
// upper left corner and the end the lower right.
void CAttributes::setLine2d(const c8* name, const SLine2di& value) {
    if (IAttribute* a = find(name))
        a->setLine2d(value);
    else
        addLine2d(name, value);
}
void CAttributes::setLine2d(s32 index, const SLine2di& value) {
    if (IAttribute* a = at(index))
        a->setLine2d(value);
}
// Float lists are truncated toward zero here, and numbers a shorter kind lacks read as 0.
SLine2di CAttributes::getAsLine2d(const c8* name) const { return get(name).getLine2d(); }
SLine2di CAttributes::getAsLine2d(s32 index) const { return get(index).getLine2d(); }

// Line3d
void CAttributes::addLine3d(const c8* name, const core::line3df& value) { append(numbers(name, EAT_LINE3D, [&](IAttribute& a) { a.setLine3d(value); })); }
// Unlike the 2D line this is a float kind, so fractions in the six coordinates are kept.
void CAttributes::setLine3d(const c8* name, const core::line3df& value) {
    if (IAttribute* a = find(name))
        a->setLine3d(value);
    else
        addLine3d(name, value);
}
void CAttributes::setLine3d(s32 index, const core::line3df& value) {
    if (IAttribute* a = at(index))
        a->setLine3d(value);
}
core::line3df CAttributes::getAsLine3d(const c8* name) const { return get(name).getLine3d(); }
core::line3df CAttributes::getAsLine3d(s32 index) const { return get(index).getLine3d(); }

// Array
void CAttributes::addArray(const c8* name, const core::array<core::stringw>& value) { append(new CStringWArrayAttribute(name, value)); }
// Only CStringWArrayAttribute overrides this setter; no other attribute class converts an array
// into its own form.
void CAttributes::setArray(const c8* name, const core::array<core::stringw>& value) {
    if (IAttribute* a = find(name))
        a->setArray(value);
    else
        addArray(name, value);
}
void CAttributes::setArray(s32 index, const core::array<core::stringw>& value) {
    if (IAttribute* a = at(index))
        a->setArray(value);
}
// Hands back the array by value, so edits to it need setArray to reach the attribute.
core::array<core::stringw> CAttributes::getAsArray(const c8* name) const { return get(name).getArray(); }
core::array<core::stringw> CAttributes::getAsArray(s32 index) const { return get(index).getArray(); }

// Texture
void CAttributes::addTexture(const c8* name, video::ITexture* texture) { append(new CTextureAttribute(name, texture, Driver.get())); }
// A null texture with an unknown name still adds an attribute, one that holds no texture. It also
// gets the set's driver, so a later setString can look one up by name.
void CAttributes::setTexture(const c8* name, video::ITexture* texture) {
    if (IAttribute* a = find(name))
        a->setTexture(texture);
    else
        addTexture(name, texture);
}
void CAttributes::setTexture(s32 index, video::ITexture* texture) {
    if (IAttribute* a = at(index))
        a->setTexture(texture);
}
// The pointer is borrowed: no reference is added for the caller, who must grab the texture to keep
// it beyond the attribute's own hold.
video::ITexture* CAttributes::getAsTexture(const c8* name) const { return get(name).getTexture(); }
video::ITexture* CAttributes::getAsTexture(s32 index) const { return get(index).getTexture(); }

// UserPointer
void CAttributes::addUserPointer(const c8* name, void* pointer) { append(new CUserPointerAttribute(name, pointer)); }
// Stores the bare address with no ownership; whoever sets it must keep the object alive for as
// long as it may be read back.
void CAttributes::setUserPointer(const c8* name, void* pointer) {
    if (IAttribute* a = find(name))
        a->setUserPointer(pointer);
    else
        addUserPointer(name, pointer);
}
void CAttributes::setUserPointer(s32 index, void* pointer) {
    if (IAttribute* a = at(index))
        a->setUserPointer(pointer);
}
void* CAttributes::getAsUserPointer(const c8* name) const { return get(name).getUserPointer(); }
void* CAttributes::getAsUserPointer(s32 index) const { return get(index).getUserPointer(); }

// UserPointerRefCounted
void CAttributes::addUserPointerRefCounted(const c8* name, IReferenceCounted* object) { append(new CUserPointerRefCountedAttribute(name, object)); }
// Here the attribute takes a reference to the object, which therefore lives at least until the
// value is replaced or the attribute is destroyed.
void CAttributes::setUserPointerRefCounted(const c8* name, IReferenceCounted* object) {
    if (IAttribute* a = find(name))
        a->setUserPointerRefCounted(object);
    else
        addUserPointerRefCounted(name, object);
}
void CAttributes::setUserPointerRefCounted(s32 index, IReferenceCounted* object) {
    if (IAttribute* a = at(index))
        a->setUserPointerRefCounted(object);
}
// No reference is added for the caller, so a result kept past clear or a later set needs its own
// grab.
IReferenceCounted* CAttributes::getAsUserPointerRefCounted(const c8* name) const { return get(name).getUserPointerRefCounted(); }
IReferenceCounted* CAttributes::getAsUserPointerRefCounted(s32 index) const { return get(index).getUserPointerRefCounted(); }

} // namespace io
} // namespace krx
