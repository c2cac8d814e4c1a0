// CAttributes: the attribute set. Holds its attributes in order and, when given one, the video
// driver through which texture attributes find textures by name.
#pragma once

#include <vector>

#include "IAttributes.h"
#include "RefPtr.h"

namespace krx {
namespace video {
// Declares an ordered, typed set of named values, reachable by name or by position. The add calls
// create entries and the set and get calls come in pairs, one taking a name and one an index.
// Private helpers turn either key into an IAttribute, which carries the value, so the set itself
// stores only references to attributes and to the driver. Positions run from 0 to
// getAttributeCount() - 1, which is how a caller walks a set whose names it does not know.
class IVideoDriver;
} // namespace video

namespace io {

class CAttributes : public IAttributes {
public:
    // driver may be null (texture attributes then cannot be set by name); it is grabbed.
    explicit CAttributes(video::IVideoDriver* driver = nullptr);
    // Defined outside the class, so code that includes this header can destroy a set while
    // IVideoDriver is only forward-declared; the file defining it needs the full type for RefPtr
    // to release it.
    ~CAttributes() override;

    // A member-wise copy would duplicate the RefPtrs but not the attributes behind them, so a set
    // call on one copy would show up in the other. Deleting the copy operations also leaves the
    // class without implicit moves, so sets are passed by reference or pointer.
    CAttributes(const CAttributes&) = delete;
    CAttributes& operator=(const CAttributes&) = delete;

    // the set
    s32 getAttributeCount() const override;
    const c8* getAttributeName(s32 index) const override;
    // Name lookup yields the first match. If two entries share a name, the later one can be
    // reached only by its index.
    E_ATTRIBUTE_TYPE getAttributeType(const c8* name) const override;
    E_ATTRIBUTE_TYPE getAttributeType(s32 index) const override;
    const c8* getAttributeTypeString(const c8* name) const override;
    const c8* getAttributeTypeString(s32 index) const override;
    bool existsAttribute(const c8* name) const override;
    // Turns a name into a position for the index overloads, which spares repeated name searches
    // when one attribute is used several times.
    s32 findAttribute(const c8* name) const override;
    // Positions obtained earlier, from findAttribute for instance, mean nothing after this call.
    void clear() override;

    // int
    void addInt(const c8* name, s32 value) override;
    void setInt(const c8* name, s32 value) override;
    void setInt(s32 index, s32 value) override;
    s32 getAsInt(const c8* name) const override;
    // A literal 0 as the key selects this overload, since it is an exact match for an integer,
    // while nullptr selects the name overload.
    s32 getAsInt(s32 index) const override;

    // float
    void addFloat(const c8* name, f32 value) override;
    void setFloat(const c8* name, f32 value) override;
    void setFloat(s32 index, f32 value) override;
    f32 getAsFloat(const c8* name) const override;
    f32 getAsFloat(s32 index) const override;

    // string (8-bit or wide)
    void addString(const c8* name, const c8* value) override;
    // With two pointer overloads for the value, a bare nullptr is ambiguous and does not compile;
    // the caller has to cast it to const c8* or const wchar_t*.
    void addString(const c8* name, const wchar_t* value) override;
    void setString(const c8* name, const c8* value) override;
    void setString(const c8* name, const wchar_t* value) override;
    void setString(s32 index, const c8* value) override;
    void setString(s32 index, const wchar_t* value) override;
    core::stringc getAsString(const c8* name) const override;
    core::stringc getAsString(s32 index) const override;
    core::stringw getAsStringW(const c8* name) const override;
    core::stringw getAsStringW(s32 index) const override;

    // bool
    void addBool(const c8* name, bool value) override;
    void setBool(const c8* name, bool value) override;
    void setBool(s32 index, bool value) override;
    bool getAsBool(const c8* name) const override;
    bool getAsBool(s32 index) const override;

    // enumeration
    void addEnum(const c8* name, const c8* literal, const c8* const* literals) override;
    // Here index is a position in literals, not in the set. With the list {"a", "b", "c"}, index 2
    // denotes "c".
    void addEnum(const c8* name, s32 index, const c8* const* literals) override;
    void setEnum(const c8* name, const c8* literal, const c8* const* literals) override;
    // Here index is the attribute's position in the set. No setter takes a literal's number, so to
    // choose entry 2 of a list a caller passes literals[2] as the text.
    void setEnum(s32 index, const c8* literal, const c8* const* literals) override;
    core::stringc getAsEnumeration(const c8* name) const override;
    core::stringc getAsEnumeration(s32 index) const override;
    // The extra literals argument changes the result from the literal's text to a number, its
    // place in the list the caller supplies.
    s32 getAsEnumeration(const c8* name, const c8* const* literals) const override;
    s32 getAsEnumeration(s32 index, const c8* const* literals) const override;
    void getEnumerationLiterals(const c8* name, core::array<core::stringc>& out) const override;
    void getEnumerationLiterals(s32 index, core::array<core::stringc>& out) const override;

    // color (32-bit ARGB)
    void addColor(const c8* name, core::SColor value) override;
    void setColor(const c8* name, core::SColor value) override;
    void setColor(s32 index, core::SColor value) override;
    core::SColor getAsColor(const c8* name) const override;
    core::SColor getAsColor(s32 index) const override;

    // colorf (four floats)
    void addColorf(const c8* name, core::SColorf value) override;
    void setColorf(const c8* name, core::SColorf value) override;
    void setColorf(s32 index, core::SColorf value) override;
    core::SColorf getAsColorf(const c8* name) const override;
    core::SColorf getAsColorf(s32 index) const override;

    // vector3d
    void addVector3d(const c8* name, const core::vector3df& value) override;
    void setVector3d(const c8* name, const core::vector3df& value) override;
    void setVector3d(s32 index, const core::vector3df& value) override;
    core::vector3df getAsVector3d(const c8* name) const override;
    core::vector3df getAsVector3d(s32 index) const override;

    // position (2D integer)
    void addPosition2d(const c8* name, const core::position2di& value) override;
    void setPosition2d(const c8* name, const core::position2di& value) override;
    void setPosition2d(s32 index, const core::position2di& value) override;
    core::position2di getAsPosition2d(const c8* name) const override;
    core::position2di getAsPosition2d(s32 index) const override;

    // rect (2D integer)
    void addRect(const c8* name, const core::recti& value) override;
    void setRect(const c8* name, const core::recti& value) override;
    void setRect(s32 index, const core::recti& value) override;
    core::recti getAsRect(const c8* name) const override;
    core::recti getAsRect(s32 index) const override;

    // matrix
    void addMatrix(const c8* name, const core::matrix4& value) override;
    void setMatrix(const c8* name, const core::matrix4& value) override;
    void setMatrix(s32 index, const core::matrix4& value) override;
    core::matrix4 getAsMatrix(const c8* name) const override;
    core::matrix4 getAsMatrix(s32 index) const override;

    // quaternion
    void addQuaternion(const c8* name, const core::quaternion& value) override;
    void setQuaternion(const c8* name, const core::quaternion& value) override;
    void setQuaternion(s32 index, const core::quaternion& value) override;
    core::quaternion getAsQuaternion(const c8* name) const override;
    core::quaternion getAsQuaternion(s32 index) const override;

    // box3d
    void addBox3d(const c8* name, const core::aabbox3df& value) override;
    void setBox3d(const c8* name, const core::aabbox3df& value) override;
    void setBox3d(s32 index, const core::aabbox3df& value) override;
    core::aabbox3df getAsBox3d(const c8* name) const override;
    core::aabbox3df getAsBox3d(s32 index) const override;

    // plane
    void addPlane3d(const c8* name, const core::plane3df& value) override;
    void setPlane3d(const c8* name, const core::plane3df& value) override;
    void setPlane3d(s32 index, const core::plane3df& value) override;
    core::plane3df getAsPlane3d(const c8* name) const override;
    core::plane3df getAsPlane3d(s32 index) const override;

    // triangle
    void addTriangle3d(const c8* name, const core::triangle3df& value) override;
    void setTriangle3d(const c8* name, const core::triangle3df& value) override;
    void setTriangle3d(s32 index, const core::triangle3df& value) override;
    core::triangle3df getAsTriangle3d(const c8* name) const override;
    core::triangle3df getAsTriangle3d(s32 index) const override;

    // line2d (2D integer)
    void addLine2d(const c8* name, const SLine2di& value) override;
    void setLine2d(const c8* name, const SLine2di& value) override;
    void setLine2d(s32 index, const SLine2di& value) override;
    SLine2di getAsLine2d(const c8* name) const override;
    SLine2di getAsLine2d(s32 index) const override;

    // line3d
    void addLine3d(const c8* name, const core::line3df& value) override;
    void setLine3d(const c8* name, const core::line3df& value) override;
    void setLine3d(s32 index, const core::line3df& value) override;
    core::line3df getAsLine3d(const c8* name) const override;
    core::line3df getAsLine3d(s32 index) const override;

    // stringwarray
    void addArray(const c8* name, const core::array<core::stringw>& value) override;
    void setArray(const c8* name, const core::array<core::stringw>& value) override;
    void setArray(s32 index, const core::array<core::stringw>& value) override;
    core::array<core::stringw> getAsArray(const c8* name) const override;
    // Returned by value, so every call produces a separate array of strings. Fetch it once before
    // a loop; changes to the result reach the set only through setArray.
    core::array<core::stringw> getAsArray(s32 index) const override;

    // binary
    void addBinary(const c8* name, const void* data, s32 length) override;
    void setBinary(const c8* name, const void* data, s32 length) override;
    void setBinary(s32 index, const void* data, s32 length) override;
    void getAsBinaryData(const c8* name, void* out, s32 maxLength) const override;
    // Nothing is returned, so the call does not tell the caller how many bytes were stored. The
    // buffer at out must have room for maxLength bytes.
    void getAsBinaryData(s32 index, void* out, s32 maxLength) const override;

    // texture
    void addTexture(const c8* name, video::ITexture* texture) override;
    void setTexture(const c8* name, video::ITexture* texture) override;
    void setTexture(s32 index, video::ITexture* texture) override;
    video::ITexture* getAsTexture(const c8* name) const override;
    video::ITexture* getAsTexture(s32 index) const override;

    // userPointer
    void addUserPointer(const c8* name, void* pointer) override;
    // A void pointer carries no type through which a reference could be counted, so the caller
    // must keep the pointee alive for as long as the entry is used.
    void setUserPointer(const c8* name, void* pointer) override;
    void setUserPointer(s32 index, void* pointer) override;
    void* getAsUserPointer(const c8* name) const override;
    // Cast the result back to exactly the pointer type that was stored. Under multiple
    // inheritance, going through void* to a different base gives a wrong address.
    void* getAsUserPointer(s32 index) const override;

    // userPointerRefCounted
    void addUserPointerRefCounted(const c8* name, IReferenceCounted* object) override;
    void setUserPointerRefCounted(const c8* name, IReferenceCounted* object) override;
    // Converting to IReferenceCounted* may adjust the address, so the object's own type has to be
    // recovered by a cast from IReferenceCounted*, not from void*.
    void setUserPointerRefCounted(s32 index, IReferenceCounted* object) override;
    IReferenceCounted* getAsUserPointerRefCounted(const c8* name) const override;
    IReferenceCounted* getAsUserPointerRefCounted(s32 index) const override;

private:
    // First attribute of that name, or null.
    IAttribute* find(const c8* name) const;
    // Attribute at index, or null when out of range.
    IAttribute* at(s32 index) const;
    // The attribute, or a neutral one standing for a missing attribute.
    const IAttribute& get(const c8* name) const;
    const IAttribute& get(s32 index) const;
    // Appends a new attribute, taking over the creation reference.
    void append(IAttribute* created);

    // Vector order is the index order. Growth relocates the RefPtrs and not the attributes, so an
    // IAttribute pointer stays good across an append.
    std::vector<RefPtr<IAttribute>> Attributes;
    // Declared last and therefore destroyed first: the driver reference is dropped before any
    // attributes still in the vector.
    RefPtr<video::IVideoDriver> Driver;
};

} // namespace io
} // namespace krx
