// Runs the game on a copy of the demo in a test's own directory, as
// scripts/play would, for the tests that play it as a process.
#pragma once
#include "../core/TestHelpers.h"

#include <string>
#include <sys/types.h>
#include <vector>

// The demo with what an earlier play left behind (log, options) left out.
void copyDemo(const TempDir &dir);
// The game started in the directory with the arguments and the environment
// settings ("NAME=value") over the test's own; -1 when it did not start.
pid_t startGame(const std::string &dir, std::vector<std::string> args, const std::vector<std::string> &settings);
// The exit code, or -1 when the program did not end in time (it is killed).
int waitForExit(pid_t pid, int seconds);
