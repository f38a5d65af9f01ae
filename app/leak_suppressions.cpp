// For sanitizer builds: memory that system libraries keep for the life of the process (the
// D-Bus connection SDL opens, Xlib's and SDL's process-wide caches, fontconfig's font cache
// behind the motif sheet's labels and the frame-rate plate) is not ours to free, and would
// otherwise fail every run of the window or the sheet under LeakSanitizer. Cairo 1.16 also
// loses a little memory it allocates while destroying a pattern's snapshot in its vector
// surfaces: only allocations made inside cairo_pattern_destroy are let go, so a pattern or
// surface we forget still counts. The tests link this file too. LeakSanitizer looks this hook
// up by name; in other builds nothing calls it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libSDL2\n"
           "leak:libX11.so\n"
           "leak:libfontconfig.so\n"
           "leak:cairo_pattern_destroy\n";
}
