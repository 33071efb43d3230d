// Built into every program of the sanitizer build.
//
// The leak check at exit must not follow the dynamic-TLS records that this compiler's
// sanitizer keeps by intercepting __tls_get_addr: once a loaded module's TLS block has gone
// (a driver or plug-in unloaded), a stale record sends LeakSanitizer's tracer to a wild
// address and it dies ("Tracer caught signal 11") after a program has run correctly. Leaks
// are still found: the thread's own TLS is scanned as before. ASAN_OPTIONS still overrides.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
