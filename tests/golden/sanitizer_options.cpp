// Sanitizer settings for programs that draw with Mesa's llvmpipe in process. Mesa keeps
// allocations it never frees and is unloaded before the leak check, so its leaks cannot be told
// apart from ours; and the slow unwinder that could still name their callers deadlocks inside
// llvmpipe's shader compiler. Leak checking is therefore off here (the player's own allocations
// are leak-checked by the tests that run it over the null driver); addresses and undefined
// behaviour are still checked.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
