// One JSON object of 10,000 and of 100,000 distinct member names read as the server reads a
// request body and as the desktop reads a reply: ten times the members should cost ten times the
// time. Looked up among the members already placed, 100,000 names once took some ten seconds.
#include "common/MachineLoad.h"
#include "common/RatioReporter.h"
#include "common/ShuffledRuns.h"
#include "server/JsonBody.h"
#include "services/clients/ServerCall.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace {

// {"key-0":0,"key-1":1,...}: as many values as the server takes in one request.
const std::string& objectOf(std::int64_t members) {
    static std::map<std::int64_t, std::string> made;
    std::string& text = made[members];
    if (text.empty()) {
        text = "{";
        for (std::int64_t i = 0; i < members; ++i) {
            text += (i ? ",\"key-" : "\"key-") + std::to_string(i) + "\":" + std::to_string(i);
        }
        text += "}";
    }
    return text;
}

void timeReads(benchmark::State& state, const std::function<qv::Json(const std::string&)>& read) {
    const std::string& text = objectOf(state.range(0));
    for (auto _ : state) {
        const qv::Json object = read(text);
        if (object.size() != static_cast<std::size_t>(state.range(0))) {
            state.SkipWithError("the object read is not the object written");
            break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("one object of 10,000 and 100,000 names read by the server and by the desktop; load at start %s\n",
                qv::bench::machineLoad().c_str());
    benchmark::RegisterBenchmark("server", [](benchmark::State& state) {
        timeReads(state, [](const std::string& text) { return qv::JsonBody::parse(text); });
    })->ArgName("names")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("desktop", [](benchmark::State& state) {
        timeReads(state, [](const std::string& text) { return qv::ServerCall::parseJson(text); });
    })->ArgName("names")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
    if (!qv::bench::initializeShuffledRuns(argc, argv, 3)) return 1;
    qv::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Ten times the names: a cost in proportion reads 1.0 per name; a margin for the larger
    // object's tables outgrowing the caches.
    reporter.printTargets({
        {"the server reading 100,000 names against 10,000, per name", "server/names:100000/real_time",
         "server/names:10000/real_time", 2.0, 10},
        {"the desktop reading 100,000 names against 10,000, per name", "desktop/names:100000/real_time",
         "desktop/names:10000/real_time", 2.0, 10},
    });
    std::printf("load at the end %s\n", qv::bench::machineLoad().c_str());
    benchmark::Shutdown();
    return 0;
}
