// Checked integer register: every operation checks the operand its label names.
#include "script/CheckedIntValue.h"

#include "core/Logger.h"
#include "script/ScriptProcess.h"

#include <string>

namespace
{
// 32-bit wrap-around without signed overflow.
int32_t wrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t wrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
int32_t wrapMul(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// INT_MIN / -1 traps on x86; it wraps to INT_MIN like the other operations.
int32_t wrapDiv(int32_t a, int32_t b)
{
    return (b == -1) ? wrapSub(0, a) : a / b;
}
int32_t wrapMod(int32_t a, int32_t b)
{
    return (b == -1) ? 0 : a % b;
}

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

CheckedIntValue::CheckedIntValue(const CheckedIntValue &other) : value(other.value), initialized(true)
{
    other.check("copy");
}

CheckedIntValue &CheckedIntValue::operator=(const CheckedIntValue &other)
{
    other.check("= CheckedIntValue");
    value = other.value;
    initialized = true;
    return *this;
}

CheckedIntValue CheckedIntValue::operator++(int)
{
    check("++");
    CheckedIntValue old(*this);
    value = wrapAdd(value, 1);
    return old;
}

CheckedIntValue &CheckedIntValue::operator+=(int n)
{
    check("+ int");
    value = wrapAdd(value, n);
    return *this;
}

CheckedIntValue &CheckedIntValue::operator+=(const CheckedIntValue &w)
{
    check("+ CheckedIntValue");
    value = wrapAdd(value, w.value);
    return *this;
}

CheckedIntValue &CheckedIntValue::operator-=(int n)
{
    check("- int");
    value = wrapSub(value, n);
    return *this;
}

CheckedIntValue &CheckedIntValue::operator-=(const CheckedIntValue &w)
{
    check("- CheckedIntValue");
    value = wrapSub(value, w.value);
    return *this;
}

CheckedIntValue &CheckedIntValue::operator*=(int n)
{
    check("* int");
    value = wrapMul(value, n);
    return *this;
}

CheckedIntValue &CheckedIntValue::operator*=(const CheckedIntValue &w)
{
    check("* CheckedIntValue");
    value = wrapMul(value, w.value);
    return *this;
}

CheckedIntValue &CheckedIntValue::operator/=(int n)
{
    check("/ int");
    if (n == 0)
        reportDivisionByZero("/ int");
    else
        value = wrapDiv(value, n);
    return *this;
}

CheckedIntValue &CheckedIntValue::operator/=(const CheckedIntValue &w)
{
    check("/ CheckedIntValue");
    if (w.value == 0)
        reportDivisionByZero("/ CheckedIntValue");
    else
        value = wrapDiv(value, w.value);
    return *this;
}

CheckedIntValue &CheckedIntValue::operator%=(int n)
{
    check("% int");
    if (n == 0)
        reportDivisionByZero("% int");
    else
        value = wrapMod(value, n);
    return *this;
}

bool CheckedIntValue::operator==(int n) const
{
    check("CheckedIntValue == int");
    return value == n;
}

bool CheckedIntValue::operator!=(int n) const
{
    check("CheckedIntValue != int");
    return value != n;
}

bool CheckedIntValue::operator>=(int n) const
{
    check("CheckedIntValue >= int");
    return value >= n;
}

bool CheckedIntValue::operator<=(int n) const
{
    check("CheckedIntValue <= int");
    return value <= n;
}

int CheckedIntValue::operator+(int n) const
{
    check("CheckedIntValue + int");
    return wrapAdd(value, n);
}

int CheckedIntValue::operator*(int n) const
{
    check("CheckedIntValue * int");
    return wrapMul(value, n);
}

int CheckedIntValue::operator/(int n) const
{
    check("CheckedIntValue / int");
    if (n == 0)
    {
        reportDivisionByZero("CheckedIntValue / int");
        return 0;
    }
    return wrapDiv(value, n);
}

intptr_t CheckedIntValue::toWord() const
{
    check("-> void*");
    return value;
}

bool operator==(int n, const CheckedIntValue &v)
{
    v.check("int == CheckedIntValue");
    return n == v.getStoredValue();
}

bool operator>=(int n, const CheckedIntValue &v)
{
    v.check("int >= CheckedIntValue");
    return n >= v.getStoredValue();
}

bool operator<=(int n, const CheckedIntValue &v)
{
    v.check("int <= CheckedIntValue");
    return n <= v.getStoredValue();
}

int operator+(int n, const CheckedIntValue &v)
{
    v.check("int + CheckedIntValue");
    return wrapAdd(n, v.getStoredValue());
}

int operator-(int n, const CheckedIntValue &v)
{
    v.check("int - CheckedIntValue");
    return wrapSub(n, v.getStoredValue());
}
