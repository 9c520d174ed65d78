// Under LeakSanitizer: fontconfig (used by librsvg and cairo for text) keeps its caches for the
// life of the process by design; that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libpango\nleak:libharfbuzz\nleak:libglib-2.0.so\n";
}

extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
