// Pushes option values into the running services.
#pragma once

class OptionApplier
{
  public:
    // The logger's file and console thresholds from "loglevel" and
    // "console_loglevel", each clamped to 0..4; then the lines kept from
    // before (Logger::releaseEarlyLines) that they accept.
    static void applyLoggerOptions();
};
