#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace qv::bench {

// Starts Google Benchmark with each case run `repetitions` times for at least two seconds, the runs
// of all cases shuffled together and only their medians shown, unless the command line says
// otherwise: a shared machine has slow spells of minutes, which would otherwise fall on one side of
// a ratio only. False when the command line holds a flag the library does not know.
inline bool initializeShuffledRuns(int argc, char** argv, int repetitions) {
    static std::string repetitionsFlag;
    repetitionsFlag = "--benchmark_repetitions=" + std::to_string(repetitions);
    static char minTime[] = "--benchmark_min_time=2";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    static char mediansOnly[] = "--benchmark_display_aggregates_only=true";
    static std::vector<char*> args;
    args.assign(argv, argv + argc);
    const auto defaultUnlessGiven = [](char* setting) {
        const std::size_t nameLength = std::strchr(setting, '=') - setting;
        const auto gives = [&](const char* arg) { return std::strncmp(arg, setting, nameLength) == 0; };
        if (std::none_of(args.begin() + 1, args.end(), gives)) args.insert(args.begin() + 1, setting);
    };
    for (char* setting : {minTime, repetitionsFlag.data(), interleaving, mediansOnly}) defaultUnlessGiven(setting);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

}  // namespace qv::bench
