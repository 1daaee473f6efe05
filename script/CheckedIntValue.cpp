// Checked integer register: every operation checks the operand its label names.
#include "script/CheckedIntValue.h"

#include "core/Logger.h"
#include "script/ScriptProcess.h"

#include <string>

namespace
{
void reportText(const std::string &text)
{
    ScriptProcess *process = ScriptProcess::getCurrent();
    if (process)
        process->warning(text.c_str());
    else
        Logger::getInstance()->warning(text);
}
} // namespace

// A script may read a value it never set on every tick: the line is built
// only when the log takes warnings.
void CheckedIntValue::reportUninitialized(const char *label)
{
    if (!Logger::getInstance()->accepts(2))
        return;
    reportText(std::string("CheckedIntValue - use of unitialized value (") + label + ").");
}

void CheckedIntValue::reportDivisionByZero(const char *label)
{
    if (!Logger::getInstance()->accepts(2))
        return;
    reportText(std::string("CheckedIntValue - division by zero (") + label + ").");
}
