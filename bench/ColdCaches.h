// Before a measured pass over units made just before: the caches as a
// combat end finds them, when the units were made long ago and a tick's
// other work has passed since. Without it a small game's units are still in
// the caches from their making and a large one's are not, and the time per
// unit tells the cache sizes, not the work. VARN_BENCH_WARM=1 leaves the
// caches as they are.
#pragma once
#include <cstdlib>
#include <vector>

namespace bench
{

inline void coolCaches()
{
    static const bool warm = [] {
        const char *value = std::getenv("VARN_BENCH_WARM");
        return value != nullptr && value[0] == '1';
    }();
    if (warm)
        return;
    // Twice the last-level cache of the machines the game is measured on.
    static std::vector<unsigned char> other(size_t(64) << 20, 1);
    for (size_t at = 0; at < other.size(); at += 64)
        other[at] = static_cast<unsigned char>(other[at] + 1);
    asm volatile("" : : "r"(other.data()) : "memory");
}

} // namespace bench
