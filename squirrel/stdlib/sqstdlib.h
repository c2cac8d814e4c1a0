// sqstdlib.h — the Squirrel standard libraries (math, blob, system, string, io) and the auxiliary
// error handlers. Each register function adds its globals to the table on top of the VM stack
// (normally the root table) and leaves the stack as it was. Register blob before io.
#pragma once

#include "squirrel.h"

// math: abs fabs sqrt sin cos tan asin acos atan atan2 exp log log10 pow floor ceil rand srand,
// PI and RAND_MAX.
SQRESULT sqstd_register_mathlib(HSQUIRRELVM v);
// blob: the class `blob` (a growable byte stream) and castf2i casti2f swap2 swap4 swapfloat.
SQRESULT sqstd_register_bloblib(HSQUIRRELVM v);
// system: getenv system clock time date remove rename.
SQRESULT sqstd_register_systemlib(HSQUIRRELVM v);
// string: format strip lstrip rstrip split and the class `regexp`.
SQRESULT sqstd_register_stringlib(HSQUIRRELVM v);
// io: the class `file`, stdin stdout stderr, dofile loadfile writeclosuretofile.
SQRESULT sqstd_register_iolib(HSQUIRRELVM v);
// io without file writing: `file` opens only for reading ("r", "rb", "rt"), no writeclosuretofile.
SQRESULT sqstd_register_iolib_readonly(HSQUIRRELVM v);

// Compiles the file `filename` and pushes the resulting function. A file starting with the bytes
// FA FA is a compiled script (see sqstd_writeclosuretofile) and is read, not compiled.
SQRESULT sqstd_loadfile(HSQUIRRELVM v, const SQChar* filename, SQBool printerror);
// Writes the script closure on top of the stack (not popped) to `filename` as a compiled script;
// a closure that cannot be written raises an error and leaves any existing file untouched.
SQRESULT sqstd_writeclosuretofile(HSQUIRRELVM v, const SQChar* filename);
// Compiles and runs `filename` with the value on top of the stack as `this`; pushes the result
// when `retval` is set.
SQRESULT sqstd_dofile(HSQUIRRELVM v, const SQChar* filename, SQBool retval, SQBool printerror);

// Installs the compiler error handler (prints "<source> line = (<l>) column = (<c>) : error <msg>")
// and the runtime error handler (prints "AN ERROR HAS OCCURED [<msg>]" and the call stack) on `v`.
void sqstd_seterrorhandlers(HSQUIRRELVM v);
// Prints the call stack and the locals of each frame through the VM's print function, starting
// one level above the caller (the native function that calls it).
void sqstd_printcallstack(HSQUIRRELVM v);
