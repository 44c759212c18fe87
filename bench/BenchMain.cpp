// The benchmark program's entry: Google Benchmark's flags and reporters, with two changes. The
// game's Info lines stay out of the table (its Error lines still reach standard error), and a run
// in which any benchmark stopped with an error exits non-zero, so a benchmark that no longer
// reaches what it measures fails loudly instead of printing a figure for something else.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Log.h"

namespace {

class ErrorsOnlySink : public engine::LogSink {
public:
    void Write(engine::LogLevel level, std::string_view message) override
    {
        if (level == engine::LogLevel::Error)
            std::fprintf(stderr, "[error] %.*s\n", static_cast<int>(message.size()), message.data());
    }
};

// Forwards to the chosen reporter and remembers whether any run ended in an error.
class ErrorCountingReporter : public benchmark::BenchmarkReporter {
public:
    explicit ErrorCountingReporter(benchmark::BenchmarkReporter* inner) : theInner(inner) {}
    bool ReportContext(const Context& context) override { return theInner->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.error_occurred) ++errors;
        theInner->ReportRuns(runs);
    }
    void Finalize() override { theInner->Finalize(); }
    int Errors() const { return errors; }

private:
    benchmark::BenchmarkReporter* theInner;
    int errors = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    engine::Log::SetStandardErrorEnabled(false);
    engine::Log::AddSink(std::make_shared<ErrorsOnlySink>());

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    const int colour = ::isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color : 0;
    benchmark::ConsoleReporter console(
        static_cast<benchmark::ConsoleReporter::OutputOptions>(benchmark::ConsoleReporter::OO_Tabular | colour));
    ErrorCountingReporter reporter(&console);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.Errors() > 0) {
        std::fprintf(stderr, "%d benchmark(s) stopped with an error\n", reporter.Errors());
        return 1;
    }
    return 0;
}
