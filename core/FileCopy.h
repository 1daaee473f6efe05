// Copies a file found through the packages to a plain file on disk, byte for
// byte, written whole or not at all. A source that no package has gives an
// empty destination. False, with a log line, when the destination could not
// be written.
#pragma once
#include <string>

bool copyFile(const std::string &source, const std::string &destination);
