// Stopwatch: measures elapsed time on the platform's monotonic clock.
#pragma once

namespace engine {

class Stopwatch {
public:
    void Start();  // starts or resumes
    void Stop();   // pauses; Elapsed keeps its value
    void Reset()
    {
        elapsed = 0.0;
        running = false;
    }
    bool IsRunning() const { return running; }
    double ElapsedSeconds() const;  // seconds measured so far (while running: up to now)

private:
    double elapsed = 0.0;
    double startedAt = 0.0;
    bool running = false;
};

}  // namespace engine
