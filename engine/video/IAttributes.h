// IAttributes: an ordered set of named, typed values through which nodes, behaviours, actions,
// scripts and the video driver exchange properties by name. Names compare exactly (case
// matters) and the first attribute of a name wins. Values convert between kinds on access.
//
// For every kind there are:
//   add<Kind>(name, value)  appends a new attribute, even when the name exists already;
//   set<Kind>(name, value)  sets the first attribute of that name through its own conversion,
//                           or appends a new attribute of the kind when there is none;
//   getAs<Kind>(name)       the first attribute of that name converted to the kind; a missing
//                           name gives 0, false, an empty text, zero vectors and positions,
//                           colour 0, colorf (0, 0, 0, 1), the identity matrix and quaternion,
//                           zero boxes, planes, triangles and lines, or null;
// and indexed forms of set and get that ignore an index out of range (getters then give the
// same values as for a missing name). A null name is never found.
#pragma once

#include "IAttribute.h"

namespace krx {
namespace io {

class IAttributes : public virtual IReferenceCounted {
public:
    // ---- the set ------------------------------------------------------------------------
    virtual s32 getAttributeCount() const = 0;
    // Name of the attribute at index; the empty text for an index out of range.
    virtual const c8* getAttributeName(s32 index) const = 0;
    // Kind of the attribute; EAT_UNKNOWN when there is none.
    virtual E_ATTRIBUTE_TYPE getAttributeType(const c8* name) const = 0;
    virtual E_ATTRIBUTE_TYPE getAttributeType(s32 index) const = 0;
    // Type name of the attribute's kind; "unknown" when there is none.
    virtual const c8* getAttributeTypeString(const c8* name) const = 0;
    virtual const c8* getAttributeTypeString(s32 index) const = 0;
    virtual bool existsAttribute(const c8* name) const = 0;
    // Index of the first attribute of that name, or -1.
    virtual s32 findAttribute(const c8* name) const = 0;
    // Drops every attribute.
    virtual void clear() = 0;

    // ---- int ----------------------------------------------------------------------------
    virtual void addInt(const c8* name, s32 value) = 0;
    virtual void setInt(const c8* name, s32 value) = 0;
    virtual void setInt(s32 index, s32 value) = 0;
    virtual s32 getAsInt(const c8* name) const = 0;
    virtual s32 getAsInt(s32 index) const = 0;

    // ---- float --------------------------------------------------------------------------
    virtual void addFloat(const c8* name, f32 value) = 0;
    virtual void setFloat(const c8* name, f32 value) = 0;
    virtual void setFloat(s32 index, f32 value) = 0;
    virtual f32 getAsFloat(const c8* name) const = 0;
    virtual f32 getAsFloat(s32 index) const = 0;

    // ---- string (8-bit or wide); getters give the text form of any kind -----------------
    virtual void addString(const c8* name, const c8* value) = 0;
    virtual void addString(const c8* name, const wchar_t* value) = 0;
    virtual void setString(const c8* name, const c8* value) = 0;
    virtual void setString(const c8* name, const wchar_t* value) = 0;
    virtual void setString(s32 index, const c8* value) = 0;
    virtual void setString(s32 index, const wchar_t* value) = 0;
    virtual core::stringc getAsString(const c8* name) const = 0;
    virtual core::stringc getAsString(s32 index) const = 0;
    virtual core::stringw getAsStringW(const c8* name) const = 0;
    virtual core::stringw getAsStringW(s32 index) const = 0;

    // ---- bool ---------------------------------------------------------------------------
    virtual void addBool(const c8* name, bool value) = 0;
    virtual void setBool(const c8* name, bool value) = 0;
    virtual void setBool(s32 index, bool value) = 0;
    virtual bool getAsBool(const c8* name) const = 0;
    virtual bool getAsBool(s32 index) const = 0;

    // ---- enumeration: a literal and the null-terminated list of allowed literals ----------
    virtual void addEnum(const c8* name, const c8* literal, const c8* const* literals) = 0;
    // The literal at index in literals, or the empty literal when index is out of range.
    virtual void addEnum(const c8* name, s32 index, const c8* const* literals) = 0;
    // An existing enumeration takes the literal (and the list when one is given); any other
    // kind is set from the literal as text.
    virtual void setEnum(const c8* name, const c8* literal, const c8* const* literals) = 0;
    virtual void setEnum(s32 index, const c8* literal, const c8* const* literals) = 0;
    // The attribute's text form (the literal for an enumeration).
    virtual core::stringc getAsEnumeration(const c8* name) const = 0;
    virtual core::stringc getAsEnumeration(s32 index) const = 0;
    // Index in literals of the attribute's text form, compared exactly; -1 when the attribute
    // or the list is missing or nothing matches.
    virtual s32 getAsEnumeration(const c8* name, const c8* const* literals) const = 0;
    virtual s32 getAsEnumeration(s32 index, const c8* const* literals) const = 0;
    // The allowed literals of an enumeration (empty for other kinds and missing names).
    virtual void getEnumerationLiterals(const c8* name, core::array<core::stringc>& out) const = 0;
    virtual void getEnumerationLiterals(s32 index, core::array<core::stringc>& out) const = 0;

    // ---- color (32-bit ARGB) ------------------------------------------------------------
    virtual void addColor(const c8* name, core::SColor value) = 0;
    virtual void setColor(const c8* name, core::SColor value) = 0;
    virtual void setColor(s32 index, core::SColor value) = 0;
    virtual core::SColor getAsColor(const c8* name) const = 0;
    virtual core::SColor getAsColor(s32 index) const = 0;

    // ---- colorf (four floats) -----------------------------------------------------------
    virtual void addColorf(const c8* name, core::SColorf value) = 0;
    virtual void setColorf(const c8* name, core::SColorf value) = 0;
    virtual void setColorf(s32 index, core::SColorf value) = 0;
    virtual core::SColorf getAsColorf(const c8* name) const = 0;
    virtual core::SColorf getAsColorf(s32 index) const = 0;

    // ---- vector3d -----------------------------------------------------------------------
    virtual void addVector3d(const c8* name, const core::vector3df& value) = 0;
    virtual void setVector3d(const c8* name, const core::vector3df& value) = 0;
    virtual void setVector3d(s32 index, const core::vector3df& value) = 0;
    virtual core::vector3df getAsVector3d(const c8* name) const = 0;
    virtual core::vector3df getAsVector3d(s32 index) const = 0;

    // ---- position (2D integer) ----------------------------------------------------------
    virtual void addPosition2d(const c8* name, const core::position2di& value) = 0;
    virtual void setPosition2d(const c8* name, const core::position2di& value) = 0;
    virtual void setPosition2d(s32 index, const core::position2di& value) = 0;
    virtual core::position2di getAsPosition2d(const c8* name) const = 0;
    virtual core::position2di getAsPosition2d(s32 index) const = 0;

    // ---- rect (2D integer) --------------------------------------------------------------
    virtual void addRect(const c8* name, const core::recti& value) = 0;
    virtual void setRect(const c8* name, const core::recti& value) = 0;
    virtual void setRect(s32 index, const core::recti& value) = 0;
    virtual core::recti getAsRect(const c8* name) const = 0;
    virtual core::recti getAsRect(s32 index) const = 0;

    // ---- matrix -------------------------------------------------------------------------
    virtual void addMatrix(const c8* name, const core::matrix4& value) = 0;
    virtual void setMatrix(const c8* name, const core::matrix4& value) = 0;
    virtual void setMatrix(s32 index, const core::matrix4& value) = 0;
    virtual core::matrix4 getAsMatrix(const c8* name) const = 0;
    virtual core::matrix4 getAsMatrix(s32 index) const = 0;

    // ---- quaternion ---------------------------------------------------------------------
    virtual void addQuaternion(const c8* name, const core::quaternion& value) = 0;
    virtual void setQuaternion(const c8* name, const core::quaternion& value) = 0;
    virtual void setQuaternion(s32 index, const core::quaternion& value) = 0;
    virtual core::quaternion getAsQuaternion(const c8* name) const = 0;
    virtual core::quaternion getAsQuaternion(s32 index) const = 0;

    // ---- box3d --------------------------------------------------------------------------
    virtual void addBox3d(const c8* name, const core::aabbox3df& value) = 0;
    virtual void setBox3d(const c8* name, const core::aabbox3df& value) = 0;
    virtual void setBox3d(s32 index, const core::aabbox3df& value) = 0;
    virtual core::aabbox3df getAsBox3d(const c8* name) const = 0;
    virtual core::aabbox3df getAsBox3d(s32 index) const = 0;

    // ---- plane --------------------------------------------------------------------------
    virtual void addPlane3d(const c8* name, const core::plane3df& value) = 0;
    virtual void setPlane3d(const c8* name, const core::plane3df& value) = 0;
    virtual void setPlane3d(s32 index, const core::plane3df& value) = 0;
    virtual core::plane3df getAsPlane3d(const c8* name) const = 0;
    virtual core::plane3df getAsPlane3d(s32 index) const = 0;

    // ---- triangle -----------------------------------------------------------------------
    virtual void addTriangle3d(const c8* name, const core::triangle3df& value) = 0;
    virtual void setTriangle3d(const c8* name, const core::triangle3df& value) = 0;
    virtual void setTriangle3d(s32 index, const core::triangle3df& value) = 0;
    virtual core::triangle3df getAsTriangle3d(const c8* name) const = 0;
    virtual core::triangle3df getAsTriangle3d(s32 index) const = 0;

    // ---- line2d (2D integer) ------------------------------------------------------------
    virtual void addLine2d(const c8* name, const SLine2di& value) = 0;
    virtual void setLine2d(const c8* name, const SLine2di& value) = 0;
    virtual void setLine2d(s32 index, const SLine2di& value) = 0;
    virtual SLine2di getAsLine2d(const c8* name) const = 0;
    virtual SLine2di getAsLine2d(s32 index) const = 0;

    // ---- line3d -------------------------------------------------------------------------
    virtual void addLine3d(const c8* name, const core::line3df& value) = 0;
    virtual void setLine3d(const c8* name, const core::line3df& value) = 0;
    virtual void setLine3d(s32 index, const core::line3df& value) = 0;
    virtual core::line3df getAsLine3d(const c8* name) const = 0;
    virtual core::line3df getAsLine3d(s32 index) const = 0;

    // ---- stringwarray -------------------------------------------------------------------
    virtual void addArray(const c8* name, const core::array<core::stringw>& value) = 0;
    virtual void setArray(const c8* name, const core::array<core::stringw>& value) = 0;
    virtual void setArray(s32 index, const core::array<core::stringw>& value) = 0;
    virtual core::array<core::stringw> getAsArray(const c8* name) const = 0;
    virtual core::array<core::stringw> getAsArray(s32 index) const = 0;

    // ---- binary: length bytes from data --------------------------------------------------
    virtual void addBinary(const c8* name, const void* data, s32 length) = 0;
    virtual void setBinary(const c8* name, const void* data, s32 length) = 0;
    virtual void setBinary(s32 index, const void* data, s32 length) = 0;
    // Copies at most maxLength bytes into out and zero-fills the rest of out.
    virtual void getAsBinaryData(const c8* name, void* out, s32 maxLength) const = 0;
    virtual void getAsBinaryData(s32 index, void* out, s32 maxLength) const = 0;

    // ---- texture: grabbed while held; the text form is the texture's name, and setting a
    // name looks the texture up through the video driver ----------------------------------
    virtual void addTexture(const c8* name, video::ITexture* texture) = 0;
    virtual void setTexture(const c8* name, video::ITexture* texture) = 0;
    virtual void setTexture(s32 index, video::ITexture* texture) = 0;
    // Borrowed.
    virtual video::ITexture* getAsTexture(const c8* name) const = 0;
    virtual video::ITexture* getAsTexture(s32 index) const = 0;

    // ---- userPointer: opaque, not owned ---------------------------------------------------
    virtual void addUserPointer(const c8* name, void* pointer) = 0;
    virtual void setUserPointer(const c8* name, void* pointer) = 0;
    virtual void setUserPointer(s32 index, void* pointer) = 0;
    virtual void* getAsUserPointer(const c8* name) const = 0;
    virtual void* getAsUserPointer(s32 index) const = 0;

    // ---- userPointerRefCounted: grabbed while held ----------------------------------------
    virtual void addUserPointerRefCounted(const c8* name, IReferenceCounted* object) = 0;
    virtual void setUserPointerRefCounted(const c8* name, IReferenceCounted* object) = 0;
    virtual void setUserPointerRefCounted(s32 index, IReferenceCounted* object) = 0;
    // Borrowed.
    virtual IReferenceCounted* getAsUserPointerRefCounted(const c8* name) const = 0;
    virtual IReferenceCounted* getAsUserPointerRefCounted(s32 index) const = 0;
};

} // namespace io
} // namespace krx
