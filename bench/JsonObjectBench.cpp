// One JSON object of 10,000 to 199,999 member names (the most one request may hold) read as the
// server reads a request body and as the desktop reads a reply, the names distinct and chosen to
// share one value of the library's string hash: each name should cost the same however many there
// are, and whatever they are. Looked up among the members already placed, 100,000 names once took
// some ten seconds; looked up in a table on that hash, 100,000 names chosen to collide took 47.
#include "common/MachineLoad.h"
#include "common/RatioReporter.h"
#include "common/ShuffledRuns.h"
#include "server/JsonBody.h"
#include "services/clients/ServerCall.h"
#include "support/CollidingNames.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr std::int64_t kMost = qv::JsonBody::kMaxValues - 1;  // the object itself is a value

// {"key-0":0,"key-1":1,...}
std::string distinctObject(std::int64_t members) {
    std::string text = "{";
    for (std::int64_t i = 0; i < members; ++i) {
        text += (i ? ",\"key-" : "\"key-") + std::to_string(i) + "\":" + std::to_string(i);
    }
    return text + "}";
}

// The same count of names that share one hash value; empty when they do not (another library).
std::string collidingObject(std::int64_t members) {
    const auto names = qv::CollidingNames::make(static_cast<std::size_t>(members));
    const std::hash<std::string_view> hash;
    for (const std::string& name : names) {
        if (hash(name) != hash(names.front())) return {};
    }
    return qv::CollidingNames::objectOf(names);
}

const std::string& objectOf(bool colliding, std::int64_t members) {
    static std::map<std::pair<bool, std::int64_t>, std::string> made;
    std::string& text = made[{colliding, members}];
    if (text.empty()) text = colliding ? collidingObject(members) : distinctObject(members);
    return text;
}

void timeReads(benchmark::State& state, bool colliding, const std::function<qv::Json(const std::string&)>& read) {
    const std::string& text = objectOf(colliding, state.range(0));
    if (text.empty()) {
        state.SkipWithError("the names made do not share one hash value here");
        return;
    }
    for (auto _ : state) {
        const qv::Json object = read(text);
        if (object.size() != static_cast<std::size_t>(state.range(0))) {
            state.SkipWithError("the object read is not the object written");
            break;
        }
    }
}

void registerReads(const char* name, bool colliding, std::function<qv::Json(const std::string&)> read) {
    const auto reads = [colliding, read](benchmark::State& state) { timeReads(state, colliding, read); };
    benchmark::RegisterBenchmark(name, reads)
        ->ArgName("names")
        ->Arg(10000)
        ->Arg(40000)
        ->Arg(100000)
        ->Arg(kMost)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

std::string run(const char* series, std::int64_t names) {
    return std::string(series) + "/names:" + std::to_string(names) + "/real_time";
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("one object of 10,000 to %lld names, distinct and sharing one hash value, read by the server and "
                "by the desktop; load at start %s\n",
                static_cast<long long>(kMost), qv::bench::machineLoad().c_str());
    const auto server = [](const std::string& text) { return qv::JsonBody::parse(text); };
    const auto desktop = [](const std::string& text) { return qv::ServerCall::parseJson(text); };
    registerReads("server/distinct", false, server);
    registerReads("server/colliding", true, server);
    registerReads("desktop/distinct", false, desktop);
    registerReads("desktop/colliding", true, desktop);
    if (!qv::bench::initializeShuffledRuns(argc, argv, 3)) return 1;
    qv::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Twenty times the names: a cost in proportion reads 1.0 per name, one that grows as n log n
    // about 1.3; a margin for the larger object's tables outgrowing the caches.
    const double per = static_cast<double>(kMost) / 10000;
    std::vector<qv::bench::RatioReporter::Target> targets;
    for (const char* series : {"server/distinct", "server/colliding", "desktop/distinct", "desktop/colliding"}) {
        targets.push_back({std::string(series) + " names, " + std::to_string(kMost) + " against 10,000, per name",
                           run(series, kMost), run(series, 10000), 2.0, per});
    }
    reporter.printTargets(targets);
    std::printf("load at the end %s\n", qv::bench::machineLoad().c_str());
    benchmark::Shutdown();
    return 0;
}
