// Files the game writes are written whole or not at all: into a temporary
// file beside the target, flushed to the disk, then renamed over the old one.
#pragma once
#include <string>
#include <string_view>

// False, with a log line naming the file, when any step fails; the old file
// (if any) is then left as it was and no temporary file stays behind. The
// directory is not created.
bool writeFileAtomically(const std::string &path, std::string_view data);
