// Linked into every test program: LeakSanitizer asks the program for these suppressions.
// With a display present, SDL loads D-Bus (for the screen saver and input methods), whose
// one-off allocations are never freed. Our own code is still checked in full.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
