// What every benchmark run ends with.  A run that measured nothing (a
// filter that matches no benchmark, a benchmark that could not measure)
// says why and exits non-zero: its empty table must not read as a run that
// met its goals.  Each benchmark names its goal in its label, beside its
// figures.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <string>

namespace bench {

// Why benchmarks of this run measured nothing (a deque: the library may
// keep the text it was handed).
inline std::deque<std::string>& Unmeasured() {
    static std::deque<std::string> reasons;
    return reasons;
}

// Ends the benchmark of `state` without a figure, for the reason `why`.
inline void MeasuredNothing(benchmark::State& state, const std::string& why) {
    Unmeasured().push_back(why);
    state.SkipWithError(Unmeasured().back().c_str());
}

// The benchmarks the command line asks for; non-zero when one of them, or
// all for want of any, measured nothing.
inline int RunBenchmarks(const char* name, int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    const std::size_t ran = benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (ran == 0) {
        std::fprintf(stderr, "%s: nothing measured: no benchmark matches --benchmark_filter\n", name);
        return 1;
    }
    for (const std::string& why : Unmeasured()) std::fprintf(stderr, "%s: nothing measured: %s\n", name, why.c_str());
    return Unmeasured().empty() ? 0 : 1;
}

}  // namespace bench

#define KORVANE_BENCHMARK_MAIN(name) \
    int main(int argc, char** argv) { return bench::RunBenchmarks(name, argc, argv); }
