// Stopwatch: measures elapsed time on the platform's monotonic clock.
#pragma once

namespace engine {

class Stopwatch {
public:
    void Start();  // starts or resumes
    void Stop();   // pauses; Elapsed keeps its value
    void Reset()
    {
        elapsed_ = 0.0;
        running_ = false;
    }
    bool IsRunning() const { return running_; }
    double ElapsedSeconds() const;  // seconds measured so far (while running: up to now)

private:
    double elapsed_ = 0.0;
    double startedAt_ = 0.0;
    bool running_ = false;
};

}  // namespace engine
