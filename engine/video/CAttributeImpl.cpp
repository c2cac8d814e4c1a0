// Attribute kinds: storage and the conversions between kinds and text forms.
#include "CAttributeImpl.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "ITexture.h"
#include "IVideoDriver.h"

namespace krx {
namespace io {

namespace attr {
namespace {

// Tests only the ASCII digits, whatever the locale, for both c8 and wchar_t text. The terminating
// zero is not a digit, so the loops built on this test stop at the end of the text.
template <class T> bool isDigit(T c) { return c >= T('0') && c <= T('9'); }

template <class T> bool isSpace(T c) {
    return c == T(' ') || c == T('\t') || c == T('\n') || c == T('\v') || c == T('\f') || c == T('\r');
}

// Needs a non-null, zero-terminated text; the terminator is not white space, so the walk ends
// there at the latest.
template <class T> const T* skipSpace(const T* p) {
    while (isSpace(*p))
        ++p;
    return p;
}

// Reads a decimal floating-point number at p (sign, digits, point, digits, exponent; at least
// one digit). Returns the end of the number, or p when there is none.
template <class T> const T* scanDecimal(const T* p, f64& out) {
    // The accepted characters are gathered in a narrow copy because std::from_chars reads only
    // char, while the text may be wide. A leading '+' is left out of the copy, since from_chars
    // does not accept one.
    std::string digits;
    const T* q = p;
    if (*q == T('-') || *q == T('+')) {
        if (*q == T('-'))
            digits += '-';
        ++q;
    }
    bool any = false;
    while (isDigit(*q)) {
        digits += static_cast<char>(*q++);
        any = true;
    }
    if (*q == T('.')) {
        const T* afterPoint = q + 1;
        // A point belongs to the number only with a digit on at least one side: "5." and ".5" are
        // taken, while a lone "." is not.
        if (any || isDigit(*afterPoint)) {
            digits += '.';
            q = afterPoint;
            while (isDigit(*q)) {
                digits += static_cast<char>(*q++);
                any = true;
            }
        }
    }
    // Leaving before out is written keeps the caller's value untouched; callers detect this case
    // by comparing the result with p.
    if (!any)
        return p;
    // The exponent is read ahead with its own pointer and joined only if a digit follows. "2e3" is
    // consumed whole, while "2em" gives 2 and ends at the 'e'.
    if (*q == T('e') || *q == T('E')) {
        const T* e = q + 1;
        std::string exponent = "e";
        if (*e == T('-') || *e == T('+')) {
            if (*e == T('-'))
                exponent += '-';
            ++e;
        }
        if (isDigit(*e)) {
            while (isDigit(*e))
                exponent += static_cast<char>(*e++);
            digits += exponent;
            q = e;
        }
    }
    const char* first = digits.data();
    const char* last = first + digits.size();
    f64 value = 0.0;
    // from_chars ignores the C locale, so the decimal separator is a point everywhere.
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    // On a range error from_chars leaves value unchanged, so overflow and underflow would both
    // read as 0. strtod tells them apart: "1e999" becomes HUGE_VAL, which toF32 later turns into
    // infinity.
    if (result.ec == std::errc::result_out_of_range)
        value = std::strtod(first, nullptr); // gives +-HUGE_VAL or a value near zero
    out = value;
    return q;
}

// Gathers the magnitude without its sign and applies the sign at the end. Reading stops at the
// first non-digit, so " -12px" gives -12 and "px" gives 0.
template <class T> s32 parseInt(const T* text) {
    if (!text)
        return 0;
    const T* p = skipSpace(text);
    bool negative = false;
    if (*p == T('-') || *p == T('+')) {
        negative = *p == T('-');
        ++p;
    }
    s64 value = 0;
    // The negative limit is one larger, 2147483648 against 2147483647, so that the smallest s32
    // can be reached.
    const s64 limit = negative ? -static_cast<s64>(std::numeric_limits<s32>::min())
                               : static_cast<s64>(std::numeric_limits<s32>::max());
    while (isDigit(*p)) {
        value = value * 10 + (*p - T('0'));
        // Clamping after each digit keeps the s64 from overflowing however long the digit run is.
        // For "3000000000" the last digit lifts 300000000 to 3000000000, which is cut to
        // 2147483647.
        if (value > limit)
            value = limit;
        ++p;
    }
    return static_cast<s32>(negative ? -value : value);
}

template <class T> f32 parseFloat(const T* text) {
    if (!text)
        return 0.f;
    f64 value = 0.0;
    const T* p = skipSpace(text);
    // An unmoved end pointer means that no number was found.
    if (scanDecimal(p, value) == p)
        return 0.f;
    return toF32(value);
}

} // namespace

// A null p comes straight back, which callers see as "no number here" because the result equals p.
const c8* scanNumberAt(const c8* p, f64& value) { return p ? scanDecimal(p, value) : p; }

s32 textToInt(const c8* text) { return parseInt(text); }
s32 textToInt(const wchar_t* text) { return parseInt(text); }
f32 textToFloat(const c8* text) { return parseFloat(text); }
f32 textToFloat(const wchar_t* text) { return parseFloat(text); }

s32 truncateToInt(f64 value) {
    // NaN is the one value that differs from itself; it has to be caught here because it would
    // fail both range tests and reach the cast.
    if (!(value == value))
        return 0;
    // The range tests come before the cast because converting a double outside the s32 range is
    // undefined. In between the cast drops the fraction, so -1.9 gives -1.
    if (value >= 2147483647.0)
        return std::numeric_limits<s32>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<s32>::min();
    return static_cast<s32>(value);
}

f32 toF32(f64 value) {
    const f64 big = static_cast<f64>(std::numeric_limits<f32>::max());
    // Narrowing a value outside the f32 range is undefined, hence the tests first. NaN fails both
    // comparisons and stays NaN through the cast.
    if (value > big)
        return std::numeric_limits<f32>::infinity();
    if (value < -big)
        return -std::numeric_limits<f32>::infinity();
    return static_cast<f32>(value);
}

} // namespace attr

// ---- IAttribute ------------------------------------------------------------------------

void IAttribute::getBinary(void* out, s32 maxLength) const {
    // Default for kinds that hold no bytes: the caller's buffer is zeroed, so it never keeps old
    // contents.
    if (out && maxLength > 0)
        std::memset(out, 0, static_cast<size_t>(maxLength));
}

// ---- bool ------------------------------------------------------------------------------

void CBoolAttribute::setString(const c8* text) { Value = text && std::strcmp(text, "true") == 0; }

// ---- string ----------------------------------------------------------------------------

CStringAttribute::CStringAttribute(const c8* name, const c8* value) : IAttribute(name), IsWide(false), Value(value) {}

// Only ValueW is filled here; IsWide then directs every read and write to it, and Value stays
// empty.
CStringAttribute::CStringAttribute(const c8* name, const wchar_t* value)
    : IAttribute(name), IsWide(true), ValueW(value) {}

// The number is parsed from the text on each call and nothing is cached, so it follows any later
// setString.
s32 CStringAttribute::getInt() const {
    return IsWide ? attr::textToInt(ValueW.charData()) : attr::textToInt(Value.charData());
}

f32 CStringAttribute::getFloat() const {
    return IsWide ? attr::textToFloat(ValueW.charData()) : attr::textToFloat(Value.charData());
}

// Only the word itself counts: "TRUE" is true, but "1" and "yes" are false.
// CBoolAttribute::setString, by contrast, is case-sensitive.
bool CStringAttribute::getBool() const {
    if (IsWide)
        return ValueW.equalsIgnoringCase(core::stringw(L"true"));
    return Value.equalsIgnoringCase(core::stringc("true"));
}

core::stringc CStringAttribute::getString() const { return IsWide ? core::stringc(ValueW) : Value; }

core::stringw CStringAttribute::getStringW() const { return IsWide ? ValueW : core::stringw(Value); }

// Numbers are stored as text through setString, which picks the active width; the attribute
// remains a string.
void CStringAttribute::setInt(s32 value) { setString(core::stringc(value).charData()); }

void CStringAttribute::setFloat(f32 value) { setString(core::stringc(value).charData()); }

void CStringAttribute::setBool(bool value) { setString(value ? "true" : "false"); }

// The text is converted to the width fixed at construction, so a narrow text given to a wide
// attribute lands in ValueW.
void CStringAttribute::setString(const c8* text) {
    if (IsWide)
        ValueW = text;
    else
        Value = text;
}

void CStringAttribute::setString(const wchar_t* text) {
    if (IsWide)
        ValueW = text;
    else
        Value = text;
}

// ---- enumeration -----------------------------------------------------------------------

CEnumAttribute::CEnumAttribute(const c8* name, const c8* literal, const c8* const* literals)
    : IAttribute(name), Value(literal) {
    // The literal is not checked against the list; one that is missing from it is kept as text,
    // and getInt then gives -1.
    setLiterals(literals);
}

// The array must end with a null pointer, which is the only mark of its length. A null array
// leaves the list empty.
void CEnumAttribute::setLiterals(const c8* const* literals) {
    Literals.clear();
    if (!literals)
        return;
    for (u32 i = 0; literals[i]; ++i)
        Literals.emplace_back(literals[i]);
}

// The first match wins, so of two literals that differ only in case the lower index is returned.
s32 CEnumAttribute::getInt() const {
    for (size_t i = 0; i < Literals.size(); ++i)
        if (Value.equalsIgnoringCase(Literals[i]))
            return static_cast<s32>(i);
    return -1;
}

// The output is emptied first and filled in list order, so a position in it equals the index that
// getInt and setInt use.
void CEnumAttribute::getEnumLiterals(core::array<core::stringc>& out) const {
    out.clear();
    for (const core::stringc& literal : Literals)
        out.push_back(literal);
}

void CEnumAttribute::setInt(s32 value) {
    if (value >= 0 && static_cast<size_t>(value) < Literals.size())
        Value = Literals[static_cast<size_t>(value)];
    else
        Value = "";
}

// Passing null for literals changes the value alone and keeps the stored list.
void CEnumAttribute::setEnum(const c8* literal, const c8* const* literals) {
    Value = literal;
    if (literals)
        setLiterals(literals);
}

// ---- number lists ----------------------------------------------------------------------

namespace {

// How many numbers each kind uses, which bounds every access in CNumbersAttribute. No count may
// exceed MaxCount, the size of its arrays; the matrix uses all 16. A kind not named here gets 0,
// so its reads give 0 and its writes are dropped.
u32 numberCount(E_ATTRIBUTE_TYPE type) {
    switch (type) {
    case EAT_COLOR: return 4;
    case EAT_COLORF: return 4;
    case EAT_VECTOR3D: return 3;
    case EAT_POSITION2D: return 2;
    case EAT_RECT: return 4;
    case EAT_MATRIX: return 16;
    case EAT_QUATERNION: return 4;
    case EAT_BBOX: return 6;
    case EAT_PLANE: return 4;
    case EAT_TRIANGLE3D: return 9;
    case EAT_LINE2D: return 4;
    case EAT_LINE3D: return 6;
    default: return 0;
    }
}

// These kinds live in ValueI, the others in ValueF. EAT_COLOR holds integer channels of 0 to 255,
// while EAT_COLORF is a float kind.
bool isIntegerList(E_ATTRIBUTE_TYPE type) {
    return type == EAT_COLOR || type == EAT_POSITION2D || type == EAT_RECT || type == EAT_LINE2D;
}

u32 toByte(f64 value) {
    // Written as a negated comparison so that NaN also gives 0. Above that the fraction is
    // dropped: 254.9 gives 254, and 300 is held at 255.
    if (!(value > 0.0))
        return 0;
    return value >= 255.0 ? 255u : static_cast<u32>(value);
}

template <class T> bool isHexDigit(T c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The caller must have checked isHexDigit, since anything outside the first two ranges is treated
// as a capital letter. 'C' gives 2 + 10 = 12.
template <class T> u32 hexValue(T c) {
    if (c >= '0' && c <= '9')
        return static_cast<u32>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<u32>(c - 'a' + 10);
    return static_cast<u32>(c - 'A' + 10);
}

// The form "%08x" writes: hexadecimal digits after optional white space and "0x"; only the last
// eight digits count.
u32 parseHexColor(const c8* text) {
    if (!text)
        return 0;
    const c8* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
        ++p;
    // The prefix is skipped only when a hexadecimal digit follows it; a bare "0x" is read as the
    // digit 0 and ends at the 'x'.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && isHexDigit(p[2]))
        p += 2;
    u32 value = 0;
    // Each digit shifts the earlier ones up by four bits and the oldest fall off the top, so
    // "123456789" gives 0x23456789.
    while (isHexDigit(*p))
        value = (value << 4) | hexValue(*p++);
    return value;
}

} // namespace

// Type, Count and IsFloat are settled here and not changed by any setter, so an attribute keeps
// its kind for life. Both arrays start at zero through their initializers in the class.
CNumbersAttribute::CNumbersAttribute(const c8* name, E_ATTRIBUTE_TYPE type)
    : IAttribute(name), Type(type), Count(numberCount(type)), IsFloat(!isIntegerList(type)) {}

// The bound is Count, not the array size, which lets any getter be used on any list kind: a
// rectangle read from a position attribute has 0 for its last two numbers.
f64 CNumbersAttribute::number(u32 i) const {
    if (i >= Count)
        return 0.0;
    return IsFloat ? static_cast<f64>(ValueF[i]) : static_cast<f64>(ValueI[i]);
}

// Surplus numbers are dropped silently, so setters may offer more values than the kind holds.
// Integer kinds saturate: 3e9 is stored as 2147483647.
void CNumbersAttribute::setNumber(u32 i, f64 value) {
    if (i >= Count)
        return;
    if (IsFloat)
        ValueF[i] = attr::toF32(value);
    else
        ValueI[i] = attr::truncateToInt(value);
}

void CNumbersAttribute::setAll(f64 value) {
    for (u32 i = 0; i < Count; ++i)
        setNumber(i, value);
}

// A short list touches only the front: setVector on a matrix attribute changes numbers 0 to 2 and
// keeps the other 13.
void CNumbersAttribute::setNumbers(std::initializer_list<f64> values) {
    u32 i = 0;
    for (f64 v : values)
        setNumber(i++, v);
}

core::vector3df CNumbersAttribute::vectorAt(u32 first) const {
    return core::vector3df(floatNumber(first), floatNumber(first + 1), floatNumber(first + 2));
}

core::stringc CNumbersAttribute::getString() const {
    // Eight hexadecimal digits and the terminator fit the buffer, and parseHexColor reads this
    // form back.
    if (Type == EAT_COLOR) {
        c8 buffer[16];
        std::snprintf(buffer, sizeof(buffer), "%08x", static_cast<unsigned>(getColor().color));
        return core::stringc(buffer);
    }
    core::stringc text;
    for (u32 i = 0; i < Count; ++i) {
        if (i > 0)
            text += ", ";
        if (IsFloat)
            text += ValueF[i];
        else
            text += ValueI[i];
    }
    return text;
}

// Numbers are stored red, green, blue, alpha, but SColor takes alpha first, hence index 3 in
// front. The integer path clamps each channel, so a stored 300 comes out as 255.
core::SColor CNumbersAttribute::getColor() const {
    if (IsFloat)
        return getColorf().toSColor();
    return core::SColor(toByte(number(3)), toByte(number(0)), toByte(number(1)), toByte(number(2)));
}

// Integer channels are scaled from 0..255 to 0..1, the reverse of what setColor does for float
// kinds.
core::SColorf CNumbersAttribute::getColorf() const {
    if (IsFloat)
        return core::SColorf(floatNumber(0), floatNumber(1), floatNumber(2), floatNumber(3));
    return core::SColorf(floatNumber(0) / 255.f, floatNumber(1) / 255.f, floatNumber(2) / 255.f,
                         floatNumber(3) / 255.f);
}

core::vector3df CNumbersAttribute::getVector() const { return vectorAt(0); }

core::position2di CNumbersAttribute::getPosition() const { return core::position2di(intNumber(0), intNumber(1)); }

core::recti CNumbersAttribute::getRect() const {
    return core::recti(intNumber(0), intNumber(1), intNumber(2), intNumber(3));
}

// Elements keep their storage order, as in setMatrix. On a shorter kind the remaining elements
// become 0, not those of an identity matrix.
core::matrix4 CNumbersAttribute::getMatrix() const {
    core::matrix4 m;
    for (u32 i = 0; i < 16; ++i)
        m[i] = floatNumber(i);
    return m;
}

core::quaternion CNumbersAttribute::getQuaternion() const {
    return core::quaternion(floatNumber(0), floatNumber(1), floatNumber(2), floatNumber(3));
}

core::aabbox3df CNumbersAttribute::getBox() const { return core::aabbox3df(vectorAt(0), vectorAt(3)); }

core::plane3df CNumbersAttribute::getPlane() const { return core::plane3df(vectorAt(0), floatNumber(3)); }

// The corners start at numbers 0, 3 and 6, the layout that setTriangle writes.
core::triangle3df CNumbersAttribute::getTriangle() const {
    return core::triangle3df(vectorAt(0), vectorAt(3), vectorAt(6));
}

SLine2di CNumbersAttribute::getLine2d() const {
    SLine2di line;
    line.start = core::position2di(intNumber(0), intNumber(1));
    line.end = core::position2di(intNumber(2), intNumber(3));
    return line;
}

core::line3df CNumbersAttribute::getLine3d() const { return core::line3df(vectorAt(0), vectorAt(3)); }

void CNumbersAttribute::setString(const c8* text) {
    if (Type == EAT_COLOR) {
        setColor(core::SColor(parseHexColor(text)));
        return;
    }
    // Clearing first makes absent numbers 0: "1, 2" set on a vector gives 1, 2, 0 whatever it held
    // before.
    setAll(0.0);
    if (!text)
        return;
    const c8* p = text;
    u32 i = 0;
    while (i < Count && *p) {
        // Any character that cannot start a number acts as a separator, even letters and '+'.
        // Looking at p[1] is within the text because *p is not the terminator. "1.5;-2 x3" gives
        // 1.5, -2 and 3.
        const bool starts = *p == '-' || (*p >= '0' && *p <= '9') || (*p == '.' && p[1] >= '0' && p[1] <= '9');
        if (!starts) {
            ++p;
            continue;
        }
        f64 value = 0.0;
        const c8* end = attr::scanNumberAt(p, value);
        // A '-' with no number behind it passes the test above but scans as nothing; stepping over
        // it keeps the loop from standing still.
        if (end == p) {
            ++p;
            continue;
        }
        setNumber(i++, value);
        p = end;
    }
}

// Float kinds store the channels as fractions, so 255 becomes 1.0 and 51 becomes 0.2.
void CNumbersAttribute::setColor(core::SColor c) {
    if (IsFloat)
        setNumbers({c.getRed() / 255.0, c.getGreen() / 255.0, c.getBlue() / 255.0, c.getAlpha() / 255.0});
    else
        setNumbers({f64(c.getRed()), f64(c.getGreen()), f64(c.getBlue()), f64(c.getAlpha())});
}

// The call to setColor cannot come back here, because it stores the numbers itself for either
// kind.
void CNumbersAttribute::setColorf(core::SColorf c) {
    if (IsFloat)
        setNumbers({c.r, c.g, c.b, c.a});
    else
        setColor(c.toSColor());
}

void CNumbersAttribute::setRect(const core::recti& r) {
    setNumbers({f64(r.UpperLeftCorner.X), f64(r.UpperLeftCorner.Y), f64(r.LowerRightCorner.X),
                f64(r.LowerRightCorner.Y)});
}

// All 16 elements are offered; setNumber drops those a shorter kind has no room for.
void CNumbersAttribute::setMatrix(const core::matrix4& m) {
    for (u32 i = 0; i < 16; ++i)
        setNumber(i, m[i]);
}

// The smaller corner goes first, matching getBox, which reads it from number 0 and the larger from
// number 3.
void CNumbersAttribute::setBox(const core::aabbox3df& b) {
    setNumbers({b.MinEdge.X, b.MinEdge.Y, b.MinEdge.Z, b.MaxEdge.X, b.MaxEdge.Y, b.MaxEdge.Z});
}

void CNumbersAttribute::setPlane(const core::plane3df& p) { setNumbers({p.Normal.X, p.Normal.Y, p.Normal.Z, p.D}); }

void CNumbersAttribute::setTriangle(const core::triangle3df& t) {
    setNumbers({t.pointA.X, t.pointA.Y, t.pointA.Z, t.pointB.X, t.pointB.Y, t.pointB.Z, t.pointC.X, t.pointC.Y,
                t.pointC.Z});
}

void CNumbersAttribute::setLine2d(const SLine2di& l) {
    setNumbers({f64(l.start.X), f64(l.start.Y), f64(l.end.X), f64(l.end.Y)});
}

void CNumbersAttribute::setLine3d(const core::line3df& l) {
    setNumbers({l.start.X, l.start.Y, l.start.Z, l.end.X, l.end.Y, l.end.Z});
}

// ---- binary ----------------------------------------------------------------------------

CBinaryAttribute::CBinaryAttribute(const c8* name, const void* data, s32 length) : IAttribute(name) {
    // Uses the setter so that null data or a length of 0 or less gives an empty attribute here
    // too. A virtual call in a constructor runs this class's own version.
    setBinary(data, length);
}

void CBinaryAttribute::getBinary(void* out, s32 maxLength) const {
    if (!out || maxLength <= 0)
        return;
    const size_t room = static_cast<size_t>(maxLength);
    // Copies what fits and zeroes the rest: 3 stored bytes read into 8 leave 5 zeros, while 10
    // read into 4 give the first 4. The stored length is not reported.
    const size_t copied = Value.size() < room ? Value.size() : room;
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (copied)
        std::memcpy(out, Value.data(), copied);
    std::memset(static_cast<u8*>(out) + copied, 0, room - copied);
}

void CBinaryAttribute::setBinary(const void* data, s32 length) {
    if (!data || length <= 0) {
        Value.clear();
        return;
    }
    const u8* bytes = static_cast<const u8*>(data);
    Value.assign(bytes, bytes + length);
}

// ---- texture ---------------------------------------------------------------------------

CTextureAttribute::CTextureAttribute(const c8* name, video::ITexture* texture, video::IVideoDriver* driver)
    : IAttribute(name), Value(RefPtr<video::ITexture>::grab(texture)),
      Driver(RefPtr<video::IVideoDriver>::grab(driver)) {}

// Defined here because the header only forward-declares IVideoDriver, and releasing the references
// needs the full types.
CTextureAttribute::~CTextureAttribute() = default;

core::stringc CTextureAttribute::getString() const {
    if (!Value)
        return core::stringc();
    return core::stringc(Value->getName());
}

void CTextureAttribute::setString(const c8* text) {
    if (!text || !*text || !Driver) {
        Value.reset();
        return;
    }
    // The texture from the driver is grabbed, so the attribute holds a reference of its own. The
    // previous texture is replaced even when the lookup finds nothing.
    Value.resetGrab(Driver->getTexture(text));
}

void CTextureAttribute::setTexture(video::ITexture* texture) { Value.resetGrab(texture); }

} // namespace io
} // namespace krx
