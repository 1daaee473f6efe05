// OpenAL Soft plays into its null output in these tests: never a sound card,
// whoever starts the program.
#include <cstdlib>

namespace
{
const bool nullOutput = (setenv("ALSOFT_DRIVERS", "null", 0), true);
} // namespace
