// The game's command line: the switches "windowed" and "compileonly" and
// option values, each after a dash, an option as "-name=value" or
// "-name value".
#pragma once
#include <string>
#include <vector>

// The words of the command line, as the program received them. A value is
// never read as a switch, so a value holding " -x=y" sets nothing more.
// Sets windowed and compileOnly only to true; other names that are options
// set them (after GameOptionManager::load).
void parseCommandLine(const std::vector<std::string> &words, bool &windowed, bool &compileOnly);
