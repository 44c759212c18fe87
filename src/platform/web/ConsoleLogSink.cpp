/*
 * Passes each message to the page as a zero-terminated copy, with 1 for an error.
 */
#include "platform/web/ConsoleLogSink.h"

#include <string>

#include "platform/web/Browser.h"

namespace engine {

void ConsoleLogSink::Write(LogLevel level, std::string_view message)
{
    const std::string line(message);
    vk_console(level == LogLevel::Error ? 1 : 0, line.c_str());
}

}  // namespace engine
