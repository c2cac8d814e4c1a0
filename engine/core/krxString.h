// string<T>: a growable, zero-terminated character string (stringc for 8-bit text, stringw for
// wide text holding 16-bit units). The used count includes the terminating zero, so an empty
// string has used 1. Case folding touches only 'A'..'Z'; narrow/wide conversion works byte by
// byte (narrow->wide sign-extends each byte to 16 bits, wide->narrow keeps the low 8 bits).
#pragma once

#include "krxAllocator.h"
#include "krxTypes.h"

namespace krx {
namespace core {

namespace detail {
// Number formatting shared by every string type (implemented in krxCore.cpp).
// Each writes a zero-terminated text into buffer and returns its length.
u32 formatSigned(s64 value, c8 (&buffer)[24]);
u32 formatUnsigned(u64 value, c8 (&buffer)[24]);
// "%0.6f" formatting; returns the full length even when it exceeds capacity (the text is then
// cut, as snprintf does), so callers can retry with a bigger buffer.
u32 formatFloat(f64 value, c8* buffer, u32 capacity);

// Character conversions between the element types.
inline c8 convertChar(c8 c, c8*) { return c; }
inline wchar_t convertChar(wchar_t c, wchar_t*) { return c; }
inline wchar_t convertChar(c8 c, wchar_t*) {
    return static_cast<wchar_t>(static_cast<u16>(static_cast<s16>(static_cast<s8>(c))));
}
inline c8 convertChar(wchar_t c, c8*) { return static_cast<c8>(static_cast<u8>(static_cast<u32>(c) & 0xFFu)); }

// Value used by ordering: 8-bit characters compare as signed bytes.
inline s32 orderValue(c8 c) { return static_cast<s8>(c); }
inline s32 orderValue(wchar_t c) { return static_cast<s32>(c); }

template <typename T> inline T foldLower(T c) { return (c >= T('A') && c <= T('Z')) ? static_cast<T>(c + (T('a') - T('A'))) : c; }
template <typename T> inline T foldUpper(T c) { return (c >= T('a') && c <= T('z')) ? static_cast<T>(c - (T('a') - T('A'))) : c; }

template <typename B> inline u32 textLength(const B* text) {
    u32 n = 0;
    while (text[n])
        ++n;
    return n;
}
} // namespace detail

template <typename T, typename TAlloc = krxAllocator<T>> class string {
public:
    // Empty string (size 0, used 1).
    string() {
        data_ = allocator_.allocate(1);
        data_[0] = 0;
        allocated_ = 1;
        used_ = 1;
    }

    string(const string& other) { copyFrom(other.data_, other.used_); }

    template <class B, class A> string(const string<B, A>& other) { copyFrom(other.charData(), other.size() + 1); }

    // From a zero-terminated text; null gives the empty string.
    template <class B> string(const B* const text) { *this = text; }

    // From the first length characters of text.
    template <class B> string(const B* const text, u32 length) { assign(text, length); }

    // Decimal forms of integers; "%0.6f" forms of floating-point numbers.
    explicit string(s32 number) : string() { appendSigned(number); }
    explicit string(u32 number) : string() { appendUnsigned(number); }
    explicit string(s64 number) : string() { appendSigned(number); }
    explicit string(u64 number) : string() { appendUnsigned(number); }
    explicit string(f64 number) : string() { appendFloat(number); }
    explicit string(f32 number) : string() { appendFloat(number); }

    ~string() { allocator_.deallocate(data_); }

    string& operator=(const string& other) {
        if (this == &other)
            return *this;
        copyFrom(other.data_, other.used_);
        return *this;
    }

    template <class B, class A> string& operator=(const string<B, A>& other) {
        copyFrom(other.charData(), other.size() + 1);
        return *this;
    }

    template <class B> string& operator=(const B* const text) {
        if (!text) {
            copyFrom(static_cast<const T*>(nullptr), 0);
            return *this;
        }
        copyFrom(text, detail::textLength(text) + 1);
        return *this;
    }

    // Replaces the content by the first length characters of text.
    template <class B> string& assign(const B* const text, u32 length) {
        if (!text)
            length = 0;
        T* fresh = allocator_.allocate(static_cast<size_t>(length) + 1);
        for (u32 i = 0; i < length; ++i)
            fresh[i] = detail::convertChar(text[i], static_cast<T*>(nullptr));
        fresh[length] = 0;
        replaceBuffer(fresh, length + 1, length + 1);
        return *this;
    }

    // Zero-terminated content; never null.
    const T* charData() const { return data_; }

    // Number of visible characters (used - 1).
    u32 size() const { return used_ - 1; }
    bool empty() const { return used_ <= 1; }
    u32 allocatedSize() const { return allocated_; }

    T& operator[](u32 index) { return data_[index]; }
    const T& operator[](u32 index) const { return data_[index]; }

    // Last visible character, 0 for the empty string.
    T lastChar() const { return used_ > 1 ? data_[used_ - 2] : T(0); }

    // ---- appending ---------------------------------------------------------------------
    string& append(T character) {
        if (used_ + 1 > allocated_)
            reallocate(used_ + 1);
        data_[used_ - 1] = character;
        data_[used_] = 0;
        ++used_;
        return *this;
    }

    string& append(const T* const text) {
        if (!text)
            return *this;
        return appendRange(text, detail::textLength(text));
    }

    string& append(const string& other) { return appendRange(other.data_, other.size()); }

    // Appends at most length characters of other.
    string& append(const string& other, u32 length) {
        return appendRange(other.data_, length < other.size() ? length : other.size());
    }

    string& operator+=(T c) { return append(c); }
    string& operator+=(const T* const text) { return append(text); }
    string& operator+=(const string& other) { return append(other); }
    string& operator+=(s32 n) { return appendSigned(n); }
    string& operator+=(u32 n) { return appendUnsigned(n); }
    string& operator+=(s64 n) { return appendSigned(n); }
    string& operator+=(u64 n) { return appendUnsigned(n); }
    string& operator+=(f64 n) { return appendFloat(n); }
    string& operator+=(f32 n) { return appendFloat(n); }

    string operator+(const string& other) const { return string(*this).append(other); }
    string operator+(const T* const text) const { return string(*this).append(text); }
    string operator+(T c) const { return string(*this).append(c); }
    string operator+(s32 n) const { return string(*this) += n; }
    string operator+(u32 n) const { return string(*this) += n; }
    string operator+(s64 n) const { return string(*this) += n; }
    string operator+(u64 n) const { return string(*this) += n; }
    string operator+(f64 n) const { return string(*this) += n; }
    string operator+(f32 n) const { return string(*this) += n; }

    // ---- comparison --------------------------------------------------------------------
    bool operator==(const string& other) const {
        for (u32 i = 0; data_[i] && other.data_[i]; ++i)
            if (data_[i] != other.data_[i])
                return false;
        return used_ == other.used_;
    }

    bool operator==(const T* const text) const {
        if (!text)
            return false;
        u32 i = 0;
        for (; data_[i] && text[i]; ++i)
            if (data_[i] != text[i])
                return false;
        return !data_[i] && !text[i];
    }

    bool operator!=(const string& other) const { return !(*this == other); }
    bool operator!=(const T* const text) const { return !(*this == text); }

    // Byte order (8-bit characters signed) up to the first difference; a prefix is less.
    bool operator<(const string& other) const {
        for (u32 i = 0; data_[i] && other.data_[i]; ++i) {
            const s32 diff = detail::orderValue(data_[i]) - detail::orderValue(other.data_[i]);
            if (diff)
                return diff < 0;
        }
        return used_ < other.used_;
    }

    bool operator>(const string& other) const { return other < *this; }
    bool operator<=(const string& other) const { return !(other < *this); }
    bool operator>=(const string& other) const { return !(*this < other); }

    bool equalsIgnoringCase(const string& other) const {
        for (u32 i = 0; data_[i] && other.data_[i]; ++i)
            if (detail::foldLower(data_[i]) != detail::foldLower(other.data_[i]))
                return false;
        return used_ == other.used_;
    }

    bool lessIgnoringCase(const string& other) const {
        for (u32 i = 0; data_[i] && other.data_[i]; ++i) {
            const s32 diff = detail::orderValue(detail::foldLower(data_[i])) -
                             detail::orderValue(detail::foldLower(other.data_[i]));
            if (diff)
                return diff < 0;
        }
        return used_ < other.used_;
    }

    // ---- case ----------------------------------------------------------------------------
    // Folds 'A'..'Z' to lower case in place; other characters are untouched.
    string& toLowerCase() {
        for (u32 i = 0; i + 1 < used_; ++i)
            data_[i] = detail::foldLower(data_[i]);
        return *this;
    }

    // Folds 'a'..'z' to upper case in place.
    string& toUpperCase() {
        for (u32 i = 0; i + 1 < used_; ++i)
            data_[i] = detail::foldUpper(data_[i]);
        return *this;
    }

    // ---- searching -----------------------------------------------------------------------
    // Position of the first occurrence of text at or after start; -1 if none or text is empty.
    s32 find(const T* const text, s32 start = 0) const {
        if (!text || !text[0] || start < 0)
            return -1;
        const u32 len = detail::textLength(text);
        if (len > size())
            return -1;
        for (u32 i = static_cast<u32>(start); i + len <= size(); ++i) {
            u32 j = 0;
            while (text[j] && data_[i + j] == text[j])
                ++j;
            if (!text[j])
                return static_cast<s32>(i);
        }
        return -1;
    }

    s32 find(const string& text, s32 start = 0) const { return find(text.charData(), start); }

    // First position of character c; -1 if none.
    s32 findFirst(T c) const { return findNext(c, 0); }

    // First position of c at or after start; -1 if none.
    s32 findNext(T c, s32 start) const {
        if (start < 0)
            start = 0;
        for (u32 i = static_cast<u32>(start); i < size(); ++i)
            if (data_[i] == c)
                return static_cast<s32>(i);
        return -1;
    }

    // Searches backwards from start (from the last character when start is negative or
    // beyond the end); -1 if not found.
    s32 findLast(T c, s32 start = -1) const {
        const s32 last = static_cast<s32>(size()) - 1;
        if (start < 0 || start > last)
            start = last;
        for (s32 i = start; i >= 0; --i)
            if (data_[i] == c)
                return i;
        return -1;
    }

    // First position whose character is none of the count characters in list; -1 if none.
    s32 findFirstNotOf(const T* const list, u32 count) const {
        for (u32 i = 0; i < size(); ++i)
            if (!inList(data_[i], list, count))
                return static_cast<s32>(i);
        return -1;
    }

    // Last position whose character is none of the count characters in list; -1 if none.
    s32 findLastNotOf(const T* const list, u32 count) const {
        for (s32 i = static_cast<s32>(size()) - 1; i >= 0; --i)
            if (!inList(data_[i], list, count))
                return i;
        return -1;
    }

    // First position whose character is one of the count characters in list; -1 if none.
    s32 findFirstOf(const T* const list, u32 count) const {
        for (u32 i = 0; i < size(); ++i)
            if (inList(data_[i], list, count))
                return static_cast<s32>(i);
        return -1;
    }

    // Last position whose character is one of the count characters in list; -1 if none.
    s32 findLastOf(const T* const list, u32 count) const {
        for (s32 i = static_cast<s32>(size()) - 1; i >= 0; --i)
            if (inList(data_[i], list, count))
                return i;
        return -1;
    }

    // ---- editing -------------------------------------------------------------------------
    // length characters from begin, clipped to the end; empty when length <= 0 or begin is
    // outside the string.
    string substring(s32 begin, s32 length) const {
        if (length <= 0 || begin < 0 || static_cast<u32>(begin) >= size())
            return string();
        const u32 b = static_cast<u32>(begin);
        u32 n = static_cast<u32>(length);
        if (n > size() - b)
            n = size() - b;
        return string(data_ + b, n);
    }

    // Keeps the range from the first to the last character not in set.
    string& trim(const T* const set = defaultWhitespace()) {
        if (used_ <= 1 || !set)
            return *this;
        const u32 count = detail::textLength(set);
        const s32 begin = findFirstNotOf(set, count);
        if (begin == -1)
            return *this = string();
        const s32 end = findLastNotOf(set, count);
        return *this = substring(begin, end + 1 - begin);
    }

    // Removes the character at index; an index outside the string is ignored.
    string& erase(u32 index) {
        if (index >= size())
            return *this;
        for (u32 i = index + 1; i < used_; ++i)
            data_[i - 1] = data_[i];
        --used_;
        return *this;
    }

    // Replaces every occurrence of from by to.
    string& replace(T from, T to) {
        for (u32 i = 0; i + 1 < used_; ++i)
            if (data_[i] == from)
                data_[i] = to;
        return *this;
    }

    // New buffer of exactly n characters (at least 1); keeps min(used, n) characters and stays
    // zero-terminated.
    void reallocate(u32 n) {
        if (n < 1)
            n = 1;
        T* fresh = allocator_.allocate(n);
        const u32 keep = used_ < n ? used_ : n;
        for (u32 i = 0; i < keep; ++i)
            fresh[i] = data_[i];
        allocator_.deallocate(data_);
        data_ = fresh;
        allocated_ = n;
        if (used_ > n) {
            used_ = n;
            data_[used_ - 1] = 0;
        }
    }

private:
    static const T* defaultWhitespace() {
        static const T ws[] = {T(' '), T('\t'), T('\n'), T('\r'), T(0)};
        return ws;
    }

    static bool inList(T c, const T* list, u32 count) {
        for (u32 j = 0; j < count; ++j)
            if (list[j] == c)
                return true;
        return false;
    }

    // Copies count characters (the last being the terminator) from text into a new buffer of
    // exactly that capacity; text may point into the current buffer.
    template <class B> void copyFrom(const B* text, u32 count) {
        if (!text || count == 0) {
            T* fresh = allocator_.allocate(1);
            fresh[0] = 0;
            replaceBuffer(fresh, 1, 1);
            return;
        }
        T* fresh = allocator_.allocate(count);
        for (u32 i = 0; i + 1 < count; ++i)
            fresh[i] = detail::convertChar(text[i], static_cast<T*>(nullptr));
        fresh[count - 1] = 0;
        replaceBuffer(fresh, count, count);
    }

    void replaceBuffer(T* fresh, u32 allocated, u32 used) {
        allocator_.deallocate(data_);
        data_ = fresh;
        allocated_ = allocated;
        used_ = used;
    }

    // Appends length characters of text, growing to exactly the needed size; text may point
    // into the current buffer.
    string& appendRange(const T* text, u32 length) {
        if (length == 0)
            return *this;
        const u32 needed = used_ + length;
        if (needed > allocated_) {
            T* fresh = allocator_.allocate(needed);
            for (u32 i = 0; i + 1 < used_; ++i)
                fresh[i] = data_[i];
            for (u32 i = 0; i < length; ++i)
                fresh[used_ - 1 + i] = text[i];
            fresh[needed - 1] = 0;
            allocator_.deallocate(data_);
            data_ = fresh;
            allocated_ = needed;
        } else {
            for (u32 i = 0; i < length; ++i)
                data_[used_ - 1 + i] = text[i];
            data_[needed - 1] = 0;
        }
        used_ = needed;
        return *this;
    }

    string& appendNarrow(const c8* text, u32 length) {
        if (length == 0)
            return *this;
        const u32 needed = used_ + length;
        if (needed > allocated_)
            reallocate(needed);
        for (u32 i = 0; i < length; ++i)
            data_[used_ - 1 + i] = detail::convertChar(text[i], static_cast<T*>(nullptr));
        data_[needed - 1] = 0;
        used_ = needed;
        return *this;
    }

    string& appendSigned(s64 n) {
        c8 buffer[24];
        const u32 len = detail::formatSigned(n, buffer);
        return appendNarrow(buffer, len);
    }

    string& appendUnsigned(u64 n) {
        c8 buffer[24];
        const u32 len = detail::formatUnsigned(n, buffer);
        return appendNarrow(buffer, len);
    }

    string& appendFloat(f64 n) {
        c8 buffer[256];
        const u32 len = detail::formatFloat(n, buffer, sizeof(buffer));
        if (len < sizeof(buffer))
            return appendNarrow(buffer, len);
        // Very large magnitudes: format again into a buffer of the exact size.
        c8* big = new c8[static_cast<size_t>(len) + 1];
        detail::formatFloat(n, big, len + 1);
        appendNarrow(big, len);
        delete[] big;
        return *this;
    }

    T* data_ = nullptr;
    u32 allocated_ = 0;
    u32 used_ = 0;
    TAlloc allocator_;
};

template <typename T, typename A> bool operator==(const T* const text, const string<T, A>& s) { return s == text; }
template <typename T, typename A> bool operator!=(const T* const text, const string<T, A>& s) { return !(s == text); }

template <typename T, typename A> string<T, A> operator+(const T* const text, const string<T, A>& s) {
    return string<T, A>(text).append(s);
}

// 8-bit text.
using stringc = string<c8>;
// Wide text of 16-bit units, held in wchar_t elements.
using stringw = string<wchar_t>;

} // namespace core
} // namespace krx
