// What the chat proxy prints, turned into a generated chat script. Peers
// never get to run script code: only a plain message passes.
#pragma once
#include <string>
#include <vector>

namespace game::chat
{

// Every escape + '[' sequence up to and including its letter becomes blanks;
// one without a letter stays.
std::string blankControlSequences(const std::string &text);
// The texts between each start marker and the end marker after it, in order;
// a start marker without an end stops the search.
std::vector<std::string> extractCommands(const std::string &text);
// "message " and a text of printable characters without ';' or '"'.
bool isSafeCommand(const std::string &command);
// The script named "chat_recv_<counter>" that runs the commands and then
// starts the next one once it is loaded.
std::string buildScript(const std::vector<std::string> &commands, int counter);

// The received text handled whole: the safe commands (refused ones logged)
// and, when any is left, the script text; empty when nothing is written.
std::string scriptForReceived(const std::string &text, int counter);

} // namespace game::chat
