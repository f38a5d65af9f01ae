// Sanitizer builds only: leaks are recorded with full stacks here, so that the suppression of
// Cairo's own loss inside cairo_pattern_destroy (app/leak_suppressions.cpp) can tell it from a
// pattern or surface these tests' code forgets. Only this binary pays for the slower unwinding.
#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(ORVANE_ADDRESS_SANITIZER)
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
#endif
