// SdlRuntime: SDL and its image library (fonts are FontLibrary's), initialised for the lifetime of this object
// (the first thing main makes, the last it destroys). Signals stay ours (QuitSignals.h).
#pragma once

namespace engine {

class SdlRuntime {
public:
    SdlRuntime();
    ~SdlRuntime();
    SdlRuntime(const SdlRuntime&) = delete;
    SdlRuntime& operator=(const SdlRuntime&) = delete;
    bool Ok() const { return ok_; }

private:
    bool ok_ = false;
};

}  // namespace engine
