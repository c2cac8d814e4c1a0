// qsscript — compiles and runs a Squirrel 2.2 script file (source, or compiled by
// writeclosuretofile): `qsscript FILE [ARGS...]`.
// print() writes to standard output; the arguments arrive in vargv and the global ARGS array.
// Compile and runtime errors are reported through the standard error handlers, followed by a line
// "Error [<message>]" when the error is a string; exit code 1.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "squirrel.h"
#ifdef QS_HAVE_SQSTDLIB
#include "sqstdlib.h"
#endif

namespace {

void printFunc(HSQUIRRELVM, const SQChar* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(stdout, fmt, ap);
  va_end(ap);
}

#ifndef QS_HAVE_SQSTDLIB
// SQInteger may be wider than int, so both positions are cast to match the %d conversions.
void compileError(HSQUIRRELVM, const SQChar* desc, const SQChar* source, SQInteger line, SQInteger column) {
  std::printf("%s line = (%d) column = (%d) : error %s\n", source, (int)line, (int)column, desc);
}
#endif

void usage(FILE* out) {
  std::fprintf(out,
               "usage: qsscript FILE [ARGS...]\n"
               "Runs the Squirrel 2.2 script FILE (source text, or a script compiled with\n"
               "writeclosuretofile). The arguments are passed to the\n"
               "script (vargc/vargv in the main chunk, and the global array ARGS).\n"
               "Exit code: 0 on success, 1 on a compile or runtime error (reported, then\n"
               "\"Error [<message>]\" when the error is a string).\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    usage(stderr);
    return 1;
  }
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    usage(stdout);
    return 0;
  }
  const char* path = argv[1];
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "qsscript: cannot open '%s'\n", path);
    return 1;
  }
  std::string src((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t skip = src.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;

  HSQUIRRELVM v = sq_open(1024);
  sq_setprintfunc(v, printFunc);
  sq_pushroottable(v);
#ifdef QS_HAVE_SQSTDLIB
  sqstd_register_bloblib(v);
  sqstd_register_iolib(v);
  sqstd_register_systemlib(v);
  sqstd_register_mathlib(v);
  sqstd_register_stringlib(v);
  sqstd_seterrorhandlers(v);
#else
  sq_setcompilererrorhandler(v, compileError);
#endif
  sq_pushstring(v, "ARGS", -1);
  sq_newarray(v, 0);
  for (int i = 2; i < argc; ++i) {
    sq_pushstring(v, argv[i], -1);
    sq_arrayappend(v, -2);
  }
  sq_newslot(v, -3, false);
  sq_pop(v, 1);

  int rc = 0;
  SQRESULT loaded;
#ifdef QS_HAVE_SQSTDLIB
  // Compiled scripts (written by writeclosuretofile) start with FA FA.
  if (src.size() >= 2 && static_cast<unsigned char>(src[0]) == 0xFA && static_cast<unsigned char>(src[1]) == 0xFA) {
    loaded = sqstd_loadfile(v, path, true);
    if (SQ_FAILED(loaded)) {
      const SQChar* message = "unknown error";
      sq_getlasterror(v);
      if (sq_gettype(v, -1) == OT_STRING)
        sq_getstring(v, -1, &message);
      std::fprintf(stderr, "qsscript: %s\n", message);
      sq_pop(v, 1);
    }
  } else
#endif
    loaded = sq_compilebuffer(v, src.data() + skip, (SQInteger)(src.size() - skip), path, true);
  if (SQ_FAILED(loaded)) {
    rc = 1;
  } else {
    sq_pushroottable(v);
    for (int i = 2; i < argc; ++i) sq_pushstring(v, argv[i], -1);
    if (SQ_FAILED(sq_call(v, argc - 1, false, true))) rc = 1;
  }
  if (rc != 0) {
    // As the stock interpreter does, a failed run ends with the error message when it is a string.
    sq_getlasterror(v);
    const SQChar* message = nullptr;
    if (sq_gettype(v, -1) == OT_STRING && SQ_SUCCEEDED(sq_getstring(v, -1, &message)))
      std::printf("Error [%s]\n", message);
    sq_pop(v, 1);
  }
  std::fflush(stdout);
  sq_close(v);
  return rc;
}
