// KeptLines: a bounded log of text lines kept in one stored entry (the web's analytics events):
// the newest line is appended and the oldest go until the whole fits the cap. Pure, so it is
// tested natively.
#pragma once

#include <string>

namespace engine {

// `kept` (lines, each ending in '\n') with `line` appended, the oldest lines dropped so that the
// result is at most `cap` bytes. A line that could never fit (longer than cap - 1) is dropped
// and `kept` returned as it was.
std::string KeepNewestLines(std::string kept, const std::string& line, size_t cap);

}  // namespace engine
