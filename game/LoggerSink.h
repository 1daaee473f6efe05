// The engine writes into the game's log through this sink.
#pragma once
#include "platform/engine/IVrell3D.h"

class Logger;

class LoggerSink final : public IVrell3D_Logger
{
  public:
    explicit LoggerSink(Logger *logger) : logger(logger) {}
    void debug(const char *text) override;
    void info(const char *text) override;
    void warning(const char *text) override;
    void error(const char *text) override;

  private:
    Logger *logger; // not owned
};
