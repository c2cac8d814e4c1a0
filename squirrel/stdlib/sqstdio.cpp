// sqstdio.cpp — the io library: class `file` (a C stream with the shared stream methods, closed
// when the object goes away), the stdin/stdout/stderr objects, and loading and running script
// files (dofile, loadfile), source or compiled, and writing compiled ones (writeclosuretofile).
#include <cstdio>
#include <cstring>
#include <string>

#include "sqstd_local.h"
#include "sqstdlib.h"

namespace sqstd {

// The address of this constant, not its value, is the type tag of file instances. It must remain a
// single object with external linkage so that each user compares the same address.
const int kFileTag = 0;

namespace {

class CFileStream final : public CStream {
public:
  // `owned` decides whether the destructor closes the FILE. Files opened by the constructor are
  // owned; the standard streams are not, and stay open when their script object goes.
  CFileStream(std::FILE* file, bool owned) : m_file(file), m_owned(owned) {}
  ~CFileStream() override {
    if (m_owned && m_file)
      std::fclose(m_file);
  }
  // A copy would share the FILE pointer and close it a second time, so copying is ruled out.
  CFileStream(const CFileStream&) = delete;
  CFileStream& operator=(const CFileStream&) = delete;

  SQInteger read(void* buffer, SQInteger size) override {
    // A negative size is stopped here, since the cast to size_t would turn it into a huge count.
    return size > 0 ? static_cast<SQInteger>(std::fread(buffer, 1, static_cast<size_t>(size), m_file)) : 0;
  }
  SQInteger write(const void* buffer, SQInteger size) override {
    return size > 0 ? static_cast<SQInteger>(std::fwrite(buffer, 1, static_cast<size_t>(size), m_file)) : 0;
  }
  bool flush() override { return std::fflush(m_file) == 0; }
  SQInteger tell() override { return static_cast<SQInteger>(std::ftell(m_file)); }
  // Measures by seeking to the end and then back to the saved position. Returns -1 when the stream
  // cannot report a position or seek, as with a pipe.
  SQInteger len() override {
    const long here = std::ftell(m_file);
    if (here < 0 || std::fseek(m_file, 0, SEEK_END) != 0)
      return -1;
    const long size = std::ftell(m_file);
    std::fseek(m_file, here, SEEK_SET);
    return static_cast<SQInteger>(size);
  }
  bool seek(SQInteger offset, int origin) override {
    // Any origin other than 'c' or 'e' counts as the beginning.
    const int whence = origin == 'c' ? SEEK_CUR : origin == 'e' ? SEEK_END : SEEK_SET;
    return std::fseek(m_file, offset, whence) == 0;
  }
  // feof becomes true only after a read has run into the end, so a file whose last byte was just
  // read still answers false. CBlob compares positions and answers true at that point.
  bool eos() override { return std::feof(m_file) != 0; }
  bool isValid() override { return m_file != nullptr; }

private:
  std::FILE* m_file;
  bool m_owned;
};

SQInteger releaseFile(void* p, SQInteger) {
  // The pointer was stored as a CStream*, so it must be cast back to exactly that type; the
  // virtual destructor then closes an owned file.
  delete static_cast<CStream*>(p);
  return 1;
}

// fopen modes: r, w or a, then any of '+', 'b', 't'.
bool validMode(const std::string& mode) {
  // At most four characters: the access letter and up to three modifiers. "r+b" passes, while "rw"
  // fails because 'w' is not a modifier.
  if (mode.empty() || mode.size() > 4 || std::strchr("rwa", mode[0]) == nullptr)
    return false;
  for (size_t i = 1; i < mode.size(); ++i)
    if (std::strchr("+bt", mode[i]) == nullptr)
      return false;
  return true;
}

SQInteger fileConstructor(HSQUIRRELVM v) {
  void* old = nullptr;
  // A pointer already present means that the constructor was called again on a live object; going
  // on would lose the first stream without closing it.
  if (SQ_FAILED(sq_getinstanceup(v, 1, &old, const_cast<int*>(&kFileTag))) || old)
    return sq_throwerror(v, "invalid file object");
  const SQChar* path = "";
  const SQChar* mode = "";
  sq_getstring(v, 2, &path);
  sq_getstring(v, 3, &mode);
  if (!validMode(mode))
    return throwErrorf(v, "invalid file mode '%s'", mode);
  std::FILE* f = std::fopen(path, mode);
  if (!f)
    return throwErrorf(v, "cannot open file '%s'", path);
  // The cast to CStream* matters because the instance keeps an untyped pointer and releaseFile
  // reads it back as that type. The instance owns the stream from here on, and the hook frees it.
  sq_setinstanceup(v, 1, static_cast<CStream*>(new CFileStream(f, true)));
  sq_setreleasehook(v, 1, releaseFile);
  return 0;
}

// The constructor of the read-only library: modes that write are refused.
SQInteger fileConstructorReadOnly(HSQUIRRELVM v) {
  const SQChar* mode = "";
  sq_getstring(v, 3, &mode);
  // The mode is checked before the shared constructor runs, because fopen with "w" would already
  // have emptied the file. "r+" is refused as well, since it permits writing.
  if (mode[0] != 'r' || std::strchr(mode, '+') != nullptr)
    return throwErrorf(v, "file writing is disabled (mode '%s')", mode);
  return fileConstructor(v);
}

SQInteger fileTypeof(HSQUIRRELVM v) {
  sq_pushstring(v, "file", -1);
  return 1;
}

SQInteger ioDofile(HSQUIRRELVM v) {
  const SQChar* path = "";
  sq_getstring(v, 2, &path);
  SQBool raise = false;
  if (sq_gettop(v) > 2)
    sq_getbool(v, 3, &raise);
  // sqstd_dofile expects the `this` of the script on top of the stack, so scripts started here run
  // against the root table.
  sq_pushroottable(v);
  if (SQ_FAILED(sqstd_dofile(v, path, true, raise)))
    return SQ_ERROR;
  return 1;
}

SQInteger ioLoadfile(HSQUIRRELVM v) {
  const SQChar* path = "";
  sq_getstring(v, 2, &path);
  SQBool raise = false;
  if (sq_gettop(v) > 2)
    sq_getbool(v, 3, &raise);
  if (SQ_FAILED(sqstd_loadfile(v, path, raise)))
    return SQ_ERROR;
  return 1;
}

SQInteger ioWriteclosuretofile(HSQUIRRELVM v) {
  const SQChar* path = "";
  sq_getstring(v, 2, &path);
  // The writer looks for the closure on top of the stack, so the argument is copied there and the
  // copy is popped whether or not writing succeeded.
  sq_push(v, 3);
  const SQRESULT r = sqstd_writeclosuretofile(v, path);
  sq_pop(v, 1);
  return SQ_FAILED(r) ? SQ_ERROR : 0;
}

// A read callback over the bytes of a file already in memory.
struct SMemoryInput {
  // A reference, not a copy: the string must outlive the reader. loadCompiled keeps both within
  // one call.
  const std::string& bytes;
  size_t pos;
};

SQInteger readMemory(SQUserPointer up, SQUserPointer buffer, SQInteger size) {
  SMemoryInput& in = *static_cast<SMemoryInput*>(up);
  const size_t left = in.bytes.size() - in.pos;
  // The count is limited to what is left: with 10 bytes, pos 8 and a request for 4, it copies 2.
  // The short count tells the caller that the input has ended.
  const size_t n = size > 0 && static_cast<size_t>(size) < left ? static_cast<size_t>(size) : left;
  std::memcpy(buffer, in.bytes.data() + in.pos, n);
  in.pos += n;
  return static_cast<SQInteger>(n);
}

SQInteger appendToString(SQUserPointer up, SQUserPointer buffer, SQInteger size) {
  if (size > 0)
    static_cast<std::string*>(up)->append(static_cast<const char*>(buffer), static_cast<size_t>(size));
  return size;
}

// Reads the compiled script `bytes` of the file `filename` and pushes its closure; the stream must
// fill the whole file.
SQRESULT loadCompiled(HSQUIRRELVM v, const SQChar* filename, const std::string& bytes) {
  SMemoryInput in{bytes, 0};
  if (SQ_SUCCEEDED(sq_readclosure(v, readMemory, &in))) {
    // The whole file must be consumed. If bytes remain, the closure just pushed is popped again so
    // that the error leaves nothing behind on the stack.
    if (in.pos == bytes.size())
      return SQ_OK;
    sq_pop(v, 1);
    return throwErrorf(v, "'%s': unexpected bytes after the compiled script", filename);
  }
  sq_getlasterror(v);
  const SQChar* why = "";
  sq_getstring(v, -1, &why);
  // The text is copied before the pop, because the pointer belongs to the string value on the
  // stack and may not outlive it.
  const std::string message = why;
  sq_pop(v, 1);
  return throwErrorf(v, "'%s': %s", filename, message.c_str());
}

// The mask "xss" stands for an instance and two strings, so fileConstructor reads its arguments
// without testing for failure. The row with a null name ends the table.
const SRegFunction kFileMethods[] = {
    {"constructor", fileConstructor, 3, "xss"},
    {"_typeof", fileTypeof, 1, "x"},
    {nullptr, nullptr, 0, nullptr}};

const SRegFunction kReadOnlyFileMethods[] = {
    {"constructor", fileConstructorReadOnly, 3, "xss"},
    {"_typeof", fileTypeof, 1, "x"},
    {nullptr, nullptr, 0, nullptr}};

// The negative count makes the last argument optional: at least `this` and a path, with a bool
// allowed after them. The writing function appears only in the full table below.
const SRegFunction kReadOnlyIoFunctions[] = {
    {"dofile", ioDofile, -2, ".sb"},
    {"loadfile", ioLoadfile, -2, ".sb"},
    {nullptr, nullptr, 0, nullptr}};

const SRegFunction kIoFunctions[] = {
    {"dofile", ioDofile, -2, ".sb"},
    {"loadfile", ioLoadfile, -2, ".sb"},
    {"writeclosuretofile", ioWriteclosuretofile, 3, ".sc"},
    {nullptr, nullptr, 0, nullptr}};

// Adds `name` = a file object wrapping the standard stream `f` (not closed on release).
void addStdStream(HSQUIRRELVM v, const SQChar* name, std::FILE* f) {
  // Expects the target table on top. The name, the class and the instance are pushed, and the
  // class is removed from between them, which leaves the name and value that sq_newslot stores in
  // the table at -3.
  sq_pushstring(v, name, -1);
  pushRegistryValue(v, "std_file");
  sq_createinstance(v, -1);
  sq_remove(v, -2);
  sq_setinstanceup(v, -1, static_cast<CStream*>(new CFileStream(f, false)));
  sq_setreleasehook(v, -1, releaseFile);
  sq_newslot(v, -3, false);
}

} // namespace

} // namespace sqstd

using namespace sqstd;

// Reads the whole file into memory, then lets its first bytes choose between source text and a
// compiled script. On success the closure is left on the stack.
SQRESULT sqstd_loadfile(HSQUIRRELVM v, const SQChar* filename, SQBool printerror) {
  std::FILE* f = std::fopen(filename, "rb");
  if (!f)
    return throwErrorf(v, "cannot open the file '%s'", filename);
  std::string text;
  char chunk[8192];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
    text.append(chunk, got);
  // The error flag must be read before fclose, after which the FILE is no longer valid.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed)
    return throwErrorf(v, "cannot read the file '%s'", filename);
  size_t skip = 0;
  const auto starts = [&](const char* marker, size_t n) { return text.size() >= n && text.compare(0, n, marker, n) == 0; };
  // A UTF-8 byte order mark is skipped so that the compiler does not see it, while either UTF-16
  // mark is refused. The length test in `starts` lets files shorter than a marker fall through to
  // the compiler.
  if (starts("\xEF\xBB\xBF", 3))
    skip = 3;
  else if (starts("\xFF\xFE", 2) || starts("\xFE\xFF", 2))
    return throwErrorf(v, "'%s': unicode source files are not supported", filename);
  else if (starts("\xFA\xFA", 2))
    return loadCompiled(v, filename, text);
  return sq_compilebuffer(v, text.data() + skip, static_cast<SQInteger>(text.size() - skip), filename,
                          printerror);
}

SQRESULT sqstd_dofile(HSQUIRRELVM v, const SQChar* filename, SQBool retval, SQBool printerror) {
  if (SQ_FAILED(sqstd_loadfile(v, filename, printerror)))
    return SQ_ERROR;
  // The stack holds `this` and the closure. `this` is copied to the top as the call's single
  // argument, and the call consumes that copy but leaves the closure.
  sq_push(v, -2);
  if (SQ_FAILED(sq_call(v, 1, retval, printerror))) {
    sq_pop(v, 1);
    return SQ_ERROR;
  }
  // The leftover closure lies below the result when one was asked for, and on top otherwise. The
  // caller's own `this` stays on the stack in both cases.
  sq_remove(v, retval ? -2 : -1);
  return SQ_OK;
}

SQRESULT sqstd_writeclosuretofile(HSQUIRRELVM v, const SQChar* filename) {
  if (sq_gettop(v) < 1 || sq_gettype(v, -1) != OT_CLOSURE)
    return throwErrorf(v, "'%s': only script closures can be written", filename);
  // The closure is serialized into memory first, so a closure that cannot be written never touches
  // an existing file of that name.
  std::string bytes;
  if (SQ_FAILED(sq_writeclosure(v, appendToString, &bytes)))
    return SQ_ERROR;
  std::FILE* f = std::fopen(filename, "wb");
  if (!f)
    return throwErrorf(v, "cannot open the file '%s'", filename);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the test so that it runs even after a short write. Its result counts
  // too, because buffered data may fail to reach the disk only then. A partial file is deleted.
  if (std::fclose(f) != 0 || !written) {
    std::remove(filename);
    return throwErrorf(v, "cannot write the file '%s'", filename);
  }
  return SQ_OK;
}

namespace {

// Expects the table to fill on top of the stack. The name "file" is pushed early and stays below
// the class until sq_newslot pairs them.
SQRESULT registerIo(HSQUIRRELVM v, bool readOnly) {
  sq_pushstring(v, "file", -1);
  pushStreamClass(v);
  if (SQ_FAILED(sq_newclass(v, true))) {
    sq_pop(v, 1);
    return SQ_ERROR;
  }
  sq_settypetag(v, -1, const_cast<int*>(&kFileTag));
  registerFunctions(v, readOnly ? kReadOnlyFileMethods : kFileMethods);
  // setRegistryValue pops what it stores, so a second reference is pushed and the original is left
  // for the slot below. The registry entry must exist before addStdStream, which creates its
  // instances from it.
  sq_push(v, -1);
  setRegistryValue(v, "std_file");
  sq_newslot(v, -3, false);
  addStdStream(v, "stdin", stdin);
  addStdStream(v, "stdout", stdout);
  addStdStream(v, "stderr", stderr);
  registerFunctions(v, readOnly ? kReadOnlyIoFunctions : kIoFunctions);
  return SQ_OK;
}

} // namespace

SQRESULT sqstd_register_iolib(HSQUIRRELVM v) { return registerIo(v, false); }

SQRESULT sqstd_register_iolib_readonly(HSQUIRRELVM v) { return registerIo(v, true); }
