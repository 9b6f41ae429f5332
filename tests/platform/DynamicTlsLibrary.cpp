// A library opened at run time with a thread-local block: each thread gets
// its block from the heap at its first use.
thread_local char g_block[24];

extern "C" char* dynamicTlsBlock() { return g_block; }
