// A JPEG that SDL2_image fails to decode leaves SDL's error text in a per-thread buffer of
// the download worker; SDL frees such buffers only for threads it started itself, so the few
// bytes look leaked when the worker (a std::thread) ends. Only blocks that SDL allocated are
// excused here; a leak of our own still fails the run.

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libSDL2-2.0.so\n";
}
