// A library loaded at run time with a thread-local value: the C library gives
// each thread that reads it a block of its own from the heap.
thread_local int threadValue;

extern "C" __attribute__((visibility("default"))) int *threadValueAddress()
{
    return &threadValue;
}
