// A typed value that scripts, the console and the menus read and write by
// name; the options implement it.
#pragma once

namespace game
{
class IScriptVariable
{
  public:
    virtual ~IScriptVariable() = default;
    // 1 bool, 2 int, 3 float, 4 string.
    virtual int getVariableType() = 0;
    virtual void setIntValue(int value) = 0;
    virtual void setBooleanValue(bool value) = 0;
    virtual void setFloatValue(float value) = 0;
    virtual void setStringValue(const char *value) = 0;
    virtual int getIntValue() = 0;
    virtual bool getBooleanValue() = 0;
    virtual float getFloatValue() = 0;
    virtual const char *getStringValue() = 0;
};
} // namespace game
