// The attribute kinds behind CAttributes and the text conversions they share. Private to the
// attribute set: other code reaches attributes only through IAttributes.
#pragma once

#include <initializer_list>
#include <vector>

#include "IAttribute.h"
#include "RefPtr.h"

namespace krx {
namespace video {
class IVideoDriver;
} // namespace video

namespace io {
namespace attr {

// Decimal prefix of text as the C library's atoi reads it (leading white space, one sign,
// digits); saturates at the s32 range; 0 when there is no number. Null reads as empty.
s32 textToInt(const c8* text);
s32 textToInt(const wchar_t* text);

// Decimal floating-point prefix of text (leading white space, sign, digits, point, digits,
// exponent); 0 when there is no number. Null reads as empty.
f32 textToFloat(const c8* text);
f32 textToFloat(const wchar_t* text);

// Truncates toward zero, saturating at the s32 range; NaN gives 0.
s32 truncateToInt(f64 value);

// Narrows to f32; magnitudes beyond the f32 range become infinities.
f32 toF32(f64 value);

// Reads one decimal floating-point number starting exactly at p (no white space skipped).
// Returns the end of the number, or p (with value untouched) when none starts there.
const c8* scanNumberAt(const c8* p, f64& value);

} // namespace attr

class CIntAttribute : public IAttribute {
public:
    CIntAttribute(const c8* name, s32 value) : IAttribute(name), Value(value) {}
    E_ATTRIBUTE_TYPE getType() const override { return EAT_INT; }
    s32 getInt() const override { return Value; }
    f32 getFloat() const override { return static_cast<f32>(Value); }
    bool getBool() const override { return Value != 0; }
    core::stringc getString() const override { return core::stringc(Value); }
    void setInt(s32 value) override { Value = value; }
    void setFloat(f32 value) override { Value = attr::truncateToInt(value); }
    void setString(const c8* text) override { Value = attr::textToInt(text); }

private:
    s32 Value;
};

class CFloatAttribute : public IAttribute {
public:
    CFloatAttribute(const c8* name, f32 value) : IAttribute(name), Value(value) {}
    E_ATTRIBUTE_TYPE getType() const override { return EAT_FLOAT; }
    s32 getInt() const override { return attr::truncateToInt(Value); }
    f32 getFloat() const override { return Value; }
    bool getBool() const override { return Value != 0.f; }
    core::stringc getString() const override { return core::stringc(Value); }
    void setInt(s32 value) override { Value = static_cast<f32>(value); }
    void setFloat(f32 value) override { Value = value; }
    void setString(const c8* text) override { Value = attr::textToFloat(text); }

private:
    f32 Value;
};

class CBoolAttribute : public IAttribute {
public:
    CBoolAttribute(const c8* name, bool value) : IAttribute(name), Value(value) {}
    E_ATTRIBUTE_TYPE getType() const override { return EAT_BOOL; }
    s32 getInt() const override { return Value ? 1 : 0; }
    f32 getFloat() const override { return Value ? 1.f : 0.f; }
    bool getBool() const override { return Value; }
    core::stringc getString() const override { return core::stringc(Value ? "true" : "false"); }
    void setInt(s32 value) override { Value = value != 0; }
    void setFloat(f32 value) override { Value = value != 0.f; }
    void setBool(bool value) override { Value = value; }
    // True exactly when the text is "true".
    void setString(const c8* text) override;

private:
    bool Value;
};

// 8-bit or wide text; the width chosen at creation is kept.
class CStringAttribute : public IAttribute {
public:
    CStringAttribute(const c8* name, const c8* value);
    CStringAttribute(const c8* name, const wchar_t* value);
    E_ATTRIBUTE_TYPE getType() const override { return EAT_STRING; }
    s32 getInt() const override;
    f32 getFloat() const override;
    // Equal to "true" ignoring ASCII case.
    bool getBool() const override;
    core::stringc getString() const override;
    core::stringw getStringW() const override;
    void setInt(s32 value) override;
    void setFloat(f32 value) override;
    void setBool(bool value) override;
    void setString(const c8* text) override;
    void setString(const wchar_t* text) override;

private:
    bool IsWide;
    core::stringc Value;
    core::stringw ValueW;
};

class CEnumAttribute : public IAttribute {
public:
    CEnumAttribute(const c8* name, const c8* literal, const c8* const* literals);
    E_ATTRIBUTE_TYPE getType() const override { return EAT_ENUM; }
    // Index of the literal in its own list ignoring ASCII case; -1 when it is not there.
    s32 getInt() const override;
    f32 getFloat() const override { return static_cast<f32>(getInt()); }
    bool getBool() const override { return getInt() != 0; }
    core::stringc getString() const override { return Value; }
    void getEnumLiterals(core::array<core::stringc>& out) const override;
    // The literal at that index, or the empty literal when out of range.
    void setInt(s32 value) override;
    void setString(const c8* text) override { Value = text; }
    void setEnum(const c8* literal, const c8* const* literals) override;

private:
    void setLiterals(const c8* const* literals);

    core::stringc Value;
    std::vector<core::stringc> Literals;
};

// The fixed-size number lists: colours, vectors, positions, rectangles, matrices, quaternions,
// boxes, planes, triangles and lines. Float kinds hold f32, integer kinds s32.
class CNumbersAttribute : public IAttribute {
public:
    // A list of the kind (one of EAT_COLOR ... EAT_LINE3D) with every number 0.
    CNumbersAttribute(const c8* name, E_ATTRIBUTE_TYPE type);

    E_ATTRIBUTE_TYPE getType() const override { return Type; }
    s32 getInt() const override { return attr::truncateToInt(number(0)); }
    f32 getFloat() const override { return static_cast<f32>(number(0)); }
    bool getBool() const override { return number(0) != 0.0; }
    // The numbers joined by ", " ("%08x" of the ARGB value for the color kind).
    core::stringc getString() const override;
    core::SColor getColor() const override;
    core::SColorf getColorf() const override;
    core::vector3df getVector() const override;
    core::position2di getPosition() const override;
    core::recti getRect() const override;
    core::matrix4 getMatrix() const override;
    core::quaternion getQuaternion() const override;
    core::aabbox3df getBox() const override;
    core::plane3df getPlane() const override;
    core::triangle3df getTriangle() const override;
    SLine2di getLine2d() const override;
    core::line3df getLine3d() const override;

    void setInt(s32 value) override { setAll(value); }
    void setFloat(f32 value) override { setAll(value); }
    // Numbers in order, each starting at a digit or '-'; numbers the text lacks become 0.
    // The color kind reads its hexadecimal form instead.
    void setString(const c8* text) override;
    void setColor(core::SColor value) override;
    void setColorf(core::SColorf value) override;
    void setVector(const core::vector3df& v) override { setNumbers({v.X, v.Y, v.Z}); }
    void setPosition(const core::position2di& p) override { setNumbers({f64(p.X), f64(p.Y)}); }
    void setRect(const core::recti& r) override;
    void setMatrix(const core::matrix4& m) override;
    void setQuaternion(const core::quaternion& q) override { setNumbers({q.X, q.Y, q.Z, q.W}); }
    void setBox(const core::aabbox3df& b) override;
    void setPlane(const core::plane3df& p) override;
    void setTriangle(const core::triangle3df& t) override;
    void setLine2d(const SLine2di& l) override;
    void setLine3d(const core::line3df& l) override;

    static constexpr u32 MaxCount = 16;

private:
    // Number i, 0 beyond the count.
    f64 number(u32 i) const;
    // Sets number i (ignored beyond the count); integer kinds truncate.
    void setNumber(u32 i, f64 value);
    void setAll(f64 value);
    // Sets the first numbers from values, leaving the rest unchanged.
    void setNumbers(std::initializer_list<f64> values);
    f32 floatNumber(u32 i) const { return static_cast<f32>(number(i)); }
    s32 intNumber(u32 i) const { return attr::truncateToInt(number(i)); }
    core::vector3df vectorAt(u32 first) const;

    E_ATTRIBUTE_TYPE Type;
    u32 Count;
    bool IsFloat;
    f32 ValueF[MaxCount] = {};
    s32 ValueI[MaxCount] = {};
};

class CStringWArrayAttribute : public IAttribute {
public:
    CStringWArrayAttribute(const c8* name, const core::array<core::stringw>& value)
        : IAttribute(name), Value(value) {}
    E_ATTRIBUTE_TYPE getType() const override { return EAT_STRINGWARRAY; }
    core::array<core::stringw> getArray() const override { return Value; }
    void setArray(const core::array<core::stringw>& value) override { Value = value; }

private:
    core::array<core::stringw> Value;
};

class CBinaryAttribute : public IAttribute {
public:
    CBinaryAttribute(const c8* name, const void* data, s32 length);
    E_ATTRIBUTE_TYPE getType() const override { return EAT_BINARY; }
    void getBinary(void* out, s32 maxLength) const override;
    void setBinary(const void* data, s32 length) override;

private:
    std::vector<u8> Value;
};

// A grabbed texture; its text form is the texture's name, and setting a name looks the
// texture up through the video driver (no driver, an empty name or an unknown name: none).
class CTextureAttribute : public IAttribute {
public:
    CTextureAttribute(const c8* name, video::ITexture* texture, video::IVideoDriver* driver);
    ~CTextureAttribute() override;
    E_ATTRIBUTE_TYPE getType() const override { return EAT_TEXTURE; }
    core::stringc getString() const override;
    video::ITexture* getTexture() const override { return Value.get(); }
    void setString(const c8* text) override;
    void setTexture(video::ITexture* texture) override;

private:
    RefPtr<video::ITexture> Value;
    RefPtr<video::IVideoDriver> Driver;
};

class CUserPointerAttribute : public IAttribute {
public:
    CUserPointerAttribute(const c8* name, void* value) : IAttribute(name), Value(value) {}
    E_ATTRIBUTE_TYPE getType() const override { return EAT_USER_POINTER; }
    void* getUserPointer() const override { return Value; }
    void setUserPointer(void* value) override { Value = value; }

private:
    void* Value;
};

class CUserPointerRefCountedAttribute : public IAttribute {
public:
    CUserPointerRefCountedAttribute(const c8* name, IReferenceCounted* value)
        : IAttribute(name), Value(RefPtr<IReferenceCounted>::grab(value)) {}
    E_ATTRIBUTE_TYPE getType() const override { return EAT_USER_POINTER_REFCOUNTED; }
    IReferenceCounted* getUserPointerRefCounted() const override { return Value.get(); }
    void setUserPointerRefCounted(IReferenceCounted* value) override { Value.resetGrab(value); }

private:
    RefPtr<IReferenceCounted> Value;
};

} // namespace io
} // namespace krx
