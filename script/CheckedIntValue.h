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
