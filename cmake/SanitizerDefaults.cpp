// Defaults of every program of the sanitizer build; options given in
// ASAN_OPTIONS at the start come after these, so they win.
//
// The runtime guesses the bounds of a loaded library's thread-local block
// (the GL driver's LLVM has one) from the sixteen bytes in front of it when
// the block starts sixteen bytes into a page. Here such blocks are blocks of
// the sanitizer's own heap, so the guess reads a heap block's header, and the
// leak checker's scan of the range made of it crashes at exit ("Tracer caught
// signal 11") whenever a block happens to land there. The leak checker scans
// those blocks as heap blocks anyway (the thread's table of them holds them):
// nothing is lost with the guess off.
extern "C" __attribute__((visibility("default"), used)) const char *__asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
