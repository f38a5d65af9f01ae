// Sanitizer builds only: memory that system libraries keep for the life of the process (the
// D-Bus connection SDL opens, Xlib's and SDL's process-wide caches, fontconfig's font cache
// behind the motif sheet's labels) is not ours to free, and would otherwise fail every run of
// the window or the sheet under LeakSanitizer.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libSDL2\n"
           "leak:libX11.so\n"
           "leak:libfontconfig.so\n";
}
#endif
