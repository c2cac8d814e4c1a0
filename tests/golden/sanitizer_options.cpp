// Leak checking for a program that opens OpenGL windows: the Mesa driver that SDL loads keeps
// allocations it never frees and is unloaded before the leak check runs, so its frames can only
// be recognised through the libraries that called into it. Full stack unwinding lets the
// suppressions see those callers.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGLdispatch.so\n"
           "leak:libSDL2-2.0.so\n"
           "leak:libEGL_mesa.so\n";
}
