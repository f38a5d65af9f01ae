// For sanitizer builds: leaks are recorded with full stacks here, so that the suppression of
// Cairo's own loss inside cairo_pattern_destroy (app/leak_suppressions.cpp) can tell it from a
// pattern or surface these tests' code forgets. Only this binary pays for the slower unwinding.
// AddressSanitizer looks this hook up by name; in other builds nothing calls it.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
