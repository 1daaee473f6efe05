/*
 * Forwards the engine's four kinds of message to the logger methods of the same names.
 */
#include "game/LoggerSink.h"

#include "core/Logger.h"

void LoggerSink::debug(const char *text)
{
    logger->debug(text);
}
void LoggerSink::info(const char *text)
{
    logger->info(text);
}
void LoggerSink::warning(const char *text)
{
    logger->warning(text);
}
void LoggerSink::error(const char *text)
{
    logger->error(text);
}
