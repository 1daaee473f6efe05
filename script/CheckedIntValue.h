// The integer value register of script processes: plain 32-bit arithmetic that
// reports, without stopping anything, use before assignment and division by zero.
#pragma once
#include <cstdint>

class CheckedIntValue
{
  public:
    // 0, not initialised.
    CheckedIntValue() = default;
    // The copy is initialised; an uninitialised source is reported as "copy".
    CheckedIntValue(const CheckedIntValue &other);

    CheckedIntValue &operator=(const CheckedIntValue &other);
    CheckedIntValue &operator=(int n)
    {
        value = n;
        initialized = true;
        return *this;
    }

    // Returns the old value marked initialised; the stored flag is unchanged.
    CheckedIntValue operator++(int);

    CheckedIntValue &operator+=(int n);
    CheckedIntValue &operator+=(const CheckedIntValue &w);
    CheckedIntValue &operator-=(int n);
    CheckedIntValue &operator-=(const CheckedIntValue &w);
    CheckedIntValue &operator*=(int n);
    CheckedIntValue &operator*=(const CheckedIntValue &w);
    // A zero divisor is reported and leaves the value unchanged.
    CheckedIntValue &operator/=(int n);
    CheckedIntValue &operator/=(const CheckedIntValue &w);
    CheckedIntValue &operator%=(int n);

    bool operator==(int n) const;
    bool operator!=(int n) const;
    bool operator>=(int n) const;
    bool operator<=(int n) const;
    int operator+(int n) const;
    int operator*(int n) const;
    // A zero divisor is reported and gives 0.
    int operator/(int n) const;

    // The stored value as a raw word, for stacks and command handlers.
    intptr_t toWord() const;

    bool isInitialized() const { return initialized; }
    void setUninitialized() { initialized = false; }
    // The stored value without any check (listings).
    int getStoredValue() const { return value; }

    // Both report through the running process when there is one, else the log.
    static void reportUninitialized(const char *label);
    static void reportDivisionByZero(const char *label);

    // Unchecked helpers for the int-on-the-left operators.
    void check(const char *label) const
    {
        if (!initialized)
            reportUninitialized(label);
    }

  private:
    int32_t value = 0;
    bool initialized = false;
};

bool operator==(int n, const CheckedIntValue &v);
bool operator>=(int n, const CheckedIntValue &v);
bool operator<=(int n, const CheckedIntValue &v);
int operator+(int n, const CheckedIntValue &v);
int operator-(int n, const CheckedIntValue &v);

// [SECTION] inline operations: the interpreter's hot path; reports stay out of line.

namespace checkedint
{
// 32-bit wrap-around without signed overflow.
inline int32_t wrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t wrapMul(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// INT_MIN / -1 traps on x86; it wraps to INT_MIN like the other operations.
inline int32_t wrapDiv(int32_t a, int32_t b)
{
    return (b == -1) ? wrapSub(0, a) : a / b;
}
inline int32_t wrapMod(int32_t a, int32_t b)
{
    return (b == -1) ? 0 : a % b;
}
} // namespace checkedint

inline CheckedIntValue::CheckedIntValue(const CheckedIntValue &other) : value(other.value), initialized(true)
{
    other.check("copy");
}

inline CheckedIntValue &CheckedIntValue::operator=(const CheckedIntValue &other)
{
    other.check("= CheckedIntValue");
    value = other.value;
    initialized = true;
    return *this;
}

inline CheckedIntValue CheckedIntValue::operator++(int)
{
    check("++");
    CheckedIntValue old(*this);
    value = checkedint::wrapAdd(value, 1);
    return old;
}

inline CheckedIntValue &CheckedIntValue::operator+=(int n)
{
    check("+ int");
    value = checkedint::wrapAdd(value, n);
    return *this;
}

inline CheckedIntValue &CheckedIntValue::operator+=(const CheckedIntValue &w)
{
    check("+ CheckedIntValue");
    value = checkedint::wrapAdd(value, w.value);
    return *this;
}

inline CheckedIntValue &CheckedIntValue::operator-=(int n)
{
    check("- int");
    value = checkedint::wrapSub(value, n);
    return *this;
}

inline CheckedIntValue &CheckedIntValue::operator-=(const CheckedIntValue &w)
{
    check("- CheckedIntValue");
    value = checkedint::wrapSub(value, w.value);
    return *this;
}

inline CheckedIntValue &CheckedIntValue::operator*=(int n)
{
    check("* int");
    value = checkedint::wrapMul(value, n);
    return *this;
}

inline CheckedIntValue &CheckedIntValue::operator*=(const CheckedIntValue &w)
{
    check("* CheckedIntValue");
    value = checkedint::wrapMul(value, w.value);
    return *this;
}

inline CheckedIntValue &CheckedIntValue::operator/=(int n)
{
    check("/ int");
    if (n == 0)
        reportDivisionByZero("/ int");
    else
        value = checkedint::wrapDiv(value, n);
    return *this;
}

inline CheckedIntValue &CheckedIntValue::operator/=(const CheckedIntValue &w)
{
    check("/ CheckedIntValue");
    if (w.value == 0)
        reportDivisionByZero("/ CheckedIntValue");
    else
        value = checkedint::wrapDiv(value, w.value);
    return *this;
}

inline CheckedIntValue &CheckedIntValue::operator%=(int n)
{
    check("% int");
    if (n == 0)
        reportDivisionByZero("% int");
    else
        value = checkedint::wrapMod(value, n);
    return *this;
}

inline bool CheckedIntValue::operator==(int n) const
{
    check("CheckedIntValue == int");
    return value == n;
}

inline bool CheckedIntValue::operator!=(int n) const
{
    check("CheckedIntValue != int");
    return value != n;
}

inline bool CheckedIntValue::operator>=(int n) const
{
    check("CheckedIntValue >= int");
    return value >= n;
}

inline bool CheckedIntValue::operator<=(int n) const
{
    check("CheckedIntValue <= int");
    return value <= n;
}

inline int CheckedIntValue::operator+(int n) const
{
    check("CheckedIntValue + int");
    return checkedint::wrapAdd(value, n);
}

inline int CheckedIntValue::operator*(int n) const
{
    check("CheckedIntValue * int");
    return checkedint::wrapMul(value, n);
}

inline int CheckedIntValue::operator/(int n) const
{
    check("CheckedIntValue / int");
    if (n == 0)
    {
        reportDivisionByZero("CheckedIntValue / int");
        return 0;
    }
    return checkedint::wrapDiv(value, n);
}

inline intptr_t CheckedIntValue::toWord() const
{
    check("-> void*");
    return value;
}

inline bool operator==(int n, const CheckedIntValue &v)
{
    v.check("int == CheckedIntValue");
    return n == v.getStoredValue();
}

inline bool operator>=(int n, const CheckedIntValue &v)
{
    v.check("int >= CheckedIntValue");
    return n >= v.getStoredValue();
}

inline bool operator<=(int n, const CheckedIntValue &v)
{
    v.check("int <= CheckedIntValue");
    return n <= v.getStoredValue();
}

inline int operator+(int n, const CheckedIntValue &v)
{
    v.check("int + CheckedIntValue");
    return checkedint::wrapAdd(n, v.getStoredValue());
}

inline int operator-(int n, const CheckedIntValue &v)
{
    v.check("int - CheckedIntValue");
    return checkedint::wrapSub(n, v.getStoredValue());
}
