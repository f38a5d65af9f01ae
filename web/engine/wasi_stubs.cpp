// This build has no C++ exception support (WASI's libc++ has no unwinder): a throw ends the
// call in a trap, which the page sees as a WebAssembly RuntimeError. The C API checks its
// inputs so the engine's own checks never throw in practice.
#include <cstddef>
#include <cstdlib>

extern "C" {
void* __cxa_allocate_exception(std::size_t size) { return std::malloc(size); }
[[noreturn]] void __cxa_throw(void*, void*, void (*)(void*)) { __builtin_trap(); }
}
