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

void CheckedIntValue::reportUninitialized(const char *label)
{
    reportText(std::string("CheckedIntValue - use of unitialized value (") + label + ").");
}

void CheckedIntValue::reportDivisionByZero(const char *label)
{
    reportText(std::string("CheckedIntValue - division by zero (") + label + ").");
}
