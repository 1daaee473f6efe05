/*
 * Reduces raw proxy output to plain message commands and wraps them in a generated script.
 * scriptForReceived() runs the steps in order: control sequences are blanked, the texts between
 * markers are cut out, each one is checked, and those that pass go to buildScript(). No state is
 * kept between calls; the caller supplies the counter.
 */
#include "scripting/ChatReception.h"

#include "core/Logger.h"

namespace game::chat
{

namespace
{
const std::string startMarker = "{KXC_S}";
const std::string endMarker = "{KXC_E}";

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
} // namespace

std::string blankControlSequences(const std::string &text)
{
    std::string result = text;
    for (size_t i = 0; i + 1 < result.size(); ++i)
    {
        if (result[i] != '\x1b' || result[i + 1] != '[')
            continue;
        // For ESC[31m at i = 0 the scan passes '3' and '1' and stops on 'm' at index 4. Positions
        // 0 to 4 become blanks and the length stays the same.
        size_t end = i + 2;
        while (end < result.size() && !isLetter(result[end]))
            ++end;
        if (end >= result.size())
            break;
        for (size_t k = i; k <= end; ++k)
            result[k] = ' ';
        i = end;
    }
    return result;
}

std::vector<std::string> extractCommands(const std::string &text)
{
    std::vector<std::string> commands;
    size_t at = 0;
    for (;;)
    {
        const size_t start = text.find(startMarker, at);
        if (start == std::string::npos)
            break;
        const size_t from = start + startMarker.size();
        const size_t end = text.find(endMarker, from);
        if (end == std::string::npos)
            break;
        commands.push_back(text.substr(from, end - from));
        at = end + endMarker.size();
    }
    return commands;
}

bool isSafeCommand(const std::string &command)
{
    const std::string word = "message ";
    if (command.size() <= word.size() || command.compare(0, word.size(), word) != 0)
        return false;
    // A line break is below 0x20, so a command cannot add a second script line. Bytes from 0x80 up
    // fail whether char is signed or not.
    for (const char c : command)
        if (c < 0x20 || c > 0x7e || c == ';' || c == '"')
            return false;
    return true;
}

std::string buildScript(const std::vector<std::string> &commands, int counter)
{
    // With counter 100, chat_recv_100 loops until chat_recv_101 is loaded and then starts it.
    const std::string next = "chat_recv_" + std::to_string(counter + 1);
    std::string script = "#!krs -nopp\nscript chat_recv_" + std::to_string(counter) +
                         "\nsub main\nexternInclude chat_timer:recvwait\n";
    for (const std::string &command : commands)
        script += command + "\n";
    script += "loop\nif\nisScriptLoaded " + next + "\nthen\nbreakLoop\nendif\nwaitTick\nendLoop\n";
    script += "startScriptProcess " + next + "\nendSub\nendScript\n";
    return script;
}

std::string scriptForReceived(const std::string &text, int counter)
{
    std::vector<std::string> safe;
    // Blanking comes first because isSafeCommand() refuses the escape character, so a coloured
    // message would otherwise be lost.
    for (const std::string &command : extractCommands(blankControlSequences(text)))
    {
        if (isSafeCommand(command))
            safe.push_back(command);
        else
            Logger::getInstance()->warning("ChatClient::onReceive - refused a received command that is not a plain "
                                           "message.");
    }
    return safe.empty() ? std::string() : buildScript(safe, counter);
}

} // namespace game::chat
