// IAttribute: one named, typed value of an attribute set. Each kind stores its value in its own
// form and converts on access; a getter that a kind does not support returns the same neutral
// value as a missing attribute, and a setter it does not support changes nothing.
#pragma once

#include "CMatrix4.h"
#include "EAttributes.h"
#include "IReferenceCounted.h"
#include "SColor.h"
#include "aabbox3d.h"
#include "krxArray.h"
#include "krxString.h"
#include "line3d.h"
#include "plane3d.h"
#include "quaternion.h"
#include "rect.h"
#include "triangle3d.h"
#include "vector2d.h"
#include "vector3d.h"

namespace krx {
namespace video {
class ITexture;
} // namespace video

namespace io {

// A 2D integer segment: the value of "line2d" attributes.
struct SLine2di {
    core::position2di start;
    core::position2di end;

    bool operator==(const SLine2di& o) const { return start == o.start && end == o.end; }
    bool operator!=(const SLine2di& o) const { return !(*this == o); }
};

class IAttribute : public virtual IReferenceCounted {
public:
    explicit IAttribute(const c8* name) : Name(name) {}

    const core::stringc& getName() const { return Name; }
    void setName(const c8* name) { Name = name; }

    virtual E_ATTRIBUTE_TYPE getType() const = 0;
    // The kind's type name ("int", "float", ...).
    const c8* getTypeString() const { return getAttributeTypeName(getType()); }

    // ---- reading -----------------------------------------------------------------------
    virtual s32 getInt() const { return 0; }
    virtual f32 getFloat() const { return 0.f; }
    virtual bool getBool() const { return false; }
    // The text form.
    virtual core::stringc getString() const { return core::stringc(); }
    // The text form as wide text (each byte widened).
    virtual core::stringw getStringW() const { return core::stringw(getString()); }
    // Enumerations: the allowed literals; empty for every other kind.
    virtual void getEnumLiterals(core::array<core::stringc>& out) const { out.clear(); }
    virtual core::SColor getColor() const { return core::SColor(0); }
    virtual core::SColorf getColorf() const { return core::SColorf(0.f, 0.f, 0.f, 1.f); }
    virtual core::vector3df getVector() const { return core::vector3df(0.f, 0.f, 0.f); }
    virtual core::position2di getPosition() const { return core::position2di(0, 0); }
    virtual core::recti getRect() const { return core::recti(0, 0, 0, 0); }
    virtual core::matrix4 getMatrix() const { return core::matrix4(); }
    virtual core::quaternion getQuaternion() const { return core::quaternion(); }
    virtual core::aabbox3df getBox() const { return core::aabbox3df(0.f, 0.f, 0.f, 0.f, 0.f, 0.f); }
    virtual core::plane3df getPlane() const { return core::plane3df(0.f, 0.f, 0.f, 0.f); }
    virtual core::triangle3df getTriangle() const { return core::triangle3df(); }
    virtual SLine2di getLine2d() const { return SLine2di(); }
    virtual core::line3df getLine3d() const { return core::line3df(0.f, 0.f, 0.f, 0.f, 0.f, 0.f); }
    virtual core::array<core::stringw> getArray() const { return core::array<core::stringw>(); }
    // Copies at most maxLength bytes of the value into out and zero-fills the rest of out.
    virtual void getBinary(void* out, s32 maxLength) const;
    // Borrowed; null when there is none.
    virtual video::ITexture* getTexture() const { return nullptr; }
    virtual void* getUserPointer() const { return nullptr; }
    // Borrowed; null when there is none.
    virtual IReferenceCounted* getUserPointerRefCounted() const { return nullptr; }

    // ---- writing -----------------------------------------------------------------------
    virtual void setInt(s32) {}
    virtual void setFloat(f32) {}
    // By default the same as setting 1 or 0.
    virtual void setBool(bool value) { setInt(value ? 1 : 0); }
    // Sets the value from its text form; null counts as the empty text.
    virtual void setString(const c8*) {}
    // By default the text is narrowed byte by byte and set as 8-bit text.
    virtual void setString(const wchar_t* text) { setString(core::stringc(text).charData()); }
    // By default the literal is set as text; enumerations also take the list when given.
    virtual void setEnum(const c8* literal, const c8* const* /*literals*/) { setString(literal); }
    virtual void setColor(core::SColor) {}
    virtual void setColorf(core::SColorf) {}
    virtual void setVector(const core::vector3df&) {}
    virtual void setPosition(const core::position2di&) {}
    virtual void setRect(const core::recti&) {}
    virtual void setMatrix(const core::matrix4&) {}
    virtual void setQuaternion(const core::quaternion&) {}
    virtual void setBox(const core::aabbox3df&) {}
    virtual void setPlane(const core::plane3df&) {}
    virtual void setTriangle(const core::triangle3df&) {}
    virtual void setLine2d(const SLine2di&) {}
    virtual void setLine3d(const core::line3df&) {}
    virtual void setArray(const core::array<core::stringw>&) {}
    // length bytes from data (null or a negative length set no bytes).
    virtual void setBinary(const void* /*data*/, s32 /*length*/) {}
    // Grabs the new texture, drops the old one.
    virtual void setTexture(video::ITexture*) {}
    virtual void setUserPointer(void*) {}
    // Grabs the new object, drops the old one.
    virtual void setUserPointerRefCounted(IReferenceCounted*) {}

protected:
    core::stringc Name;
};

} // namespace io
} // namespace krx
