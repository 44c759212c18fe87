// AnalyticsLine: one analytics event as one line of JSON, the format every front end keeps its
// events in (a file on the desktop, the browser's storage on the web):
//
//   {"time":"2026-03-05T14:07:09.123","name":"level_complete","parameters":[
//     {"key":"level_index","type":"integer","value":12}, ... ]}          (on one line)
//
// "time" is the local wall clock (no time zone) when the event was sent; "parameters" keeps the
// order in which they were added; "type" is "integer", "boolean" or "string".
#pragma once

#include <string>

#include "platform/LocalDateTime.h"
#include "platform/services/AnalyticsService.h"

namespace engine {

// The JSON line of one event, without the newline. Text that is not UTF-8 is replaced.
std::string AnalyticsJsonLine(const AnalyticsEvent& event, const std::string& time);
// "yyyy-MM-ddTHH:mm:ss.mmm"
std::string AnalyticsTimeText(const LocalDateTime& time);

}  // namespace engine
