// ConsoleLogSink: the log on the web is the browser's console (errors as console.error, the
// rest as console.info), each line marked "velkaro:".
#pragma once

#include "platform/Log.h"

namespace engine {

class ConsoleLogSink : public LogSink {
public:
    void Write(LogLevel level, std::string_view message) override;
};

}  // namespace engine
