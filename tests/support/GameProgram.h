// The game as a program, started by a test: in a directory of the test's
// own, with settings in place of the environment's, waited for and ended.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

// Starts the game with the arguments in the directory; the settings
// ("NAME=value") replace the environment's of that name. -1 when it did not
// start.
pid_t startGame(const std::string &dir, std::vector<std::string> args, const std::vector<std::string> &settings = {});

// The exit code (128 + the signal for a killed one), or -1 when the program
// did not end in time: then it is killed.
int waitForExit(pid_t pid, int seconds);

// Runs the game to its end.
int runGame(const std::string &dir, std::vector<std::string> args, int seconds = 120);

bool stillRunning(pid_t pid);

// Waits until the program catches SIGTERM (its first step), as its "SigCgt"
// mask in /proc shows: a signal sent before that ends it at once.
bool waitUntilCatchingTermination(pid_t pid, int seconds);

// Waits until the program holds its instance lock (an abstract local socket
// named "varn-instance-…" among its open files): a copy started before that
// would not see it.
bool waitUntilHoldingInstanceLock(pid_t pid, int seconds);

// The log's lines that begin with "ERROR".
std::vector<std::string> errorLines(const std::string &log);
