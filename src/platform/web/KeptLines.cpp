/*
 * Appends first, then moves an offset past whole lines at the front until the rest fits, and cuts
 * once.
 */
#include "platform/web/KeptLines.h"

namespace engine {

std::string KeepNewestLines(std::string kept, const std::string& line, size_t cap)
{
    if (line.size() + 1 > cap) return kept;
    kept += line;
    kept += '\n';
    size_t drop = 0;
    while (kept.size() - drop > cap) {
        const size_t end = kept.find('\n', drop);
        drop = end == std::string::npos ? kept.size() : end + 1;
    }
    return kept.substr(drop);
}

}  // namespace engine
