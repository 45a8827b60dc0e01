#include <benchmark/benchmark.h>

// The benchmarks of every subsystem link into one binary; this is its entry point.
BENCHMARK_MAIN();
