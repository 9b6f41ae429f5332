// The sanitizer runtime's defaults for every program of the sanitizers'
// build (CMake links this file into each of them; ASAN_OPTIONS still
// overrides what is set here).
//
// intercept_tls_get_addr=0: the runtime keeps a list of each thread's
// dynamic TLS blocks (those of libraries opened at run time, such as the GL
// driver's code generator) for the leak checker to scan. When a block
// starts 16 bytes past a page boundary, the runtime takes the 16 bytes
// before it for the header an older C library put there and reads the
// block's start and size from them; here those bytes are the heap's own
// record of the block, so the leak checker's tracer scans a range that
// does not exist and faults at the exit check ("Tracer caught signal 11",
// then "LeakSanitizer has encountered a fatal error"). A 24-byte block
// lands there once in 256. Without that list nothing is lost: the C
// library allocates these blocks from the dynamic linker, whose heap
// blocks the leak checker scans as reachable anyway.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

// The leak checker's suppressions for every program: libdbus, which SDL's
// video subsystem opens for the window and keeps for the life of the
// process (a client in a window would otherwise end every run with status
// 1 and a report inside it). The test suite's own list (tests/lsan.supp,
// through LSAN_OPTIONS) adds the GL drivers' and the page windows' caches.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
