// Two implementations timed on the same work in the same run: each sample runs both, in alternating order
// (so neither always gets the warmer cache), each timed by the same clock around the same span of work. The
// benchmark reports both medians and means and their ratios itself.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// A side's timed part returns its elapsed seconds, so set-up and tear-down can stay outside the clock.
using TimedRun = std::function<double()>;

inline double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

inline void SideBySide(benchmark::State& state, const std::string& ours, const TimedRun& runOurs,
                       const std::string& theirs, const TimedRun& runTheirs) {
    std::vector<double> a, b;
    for (auto _ : state) {
        const bool oursFirst = a.size() % 2 == 0;
        double ta = 0, tb = 0;
        if (oursFirst) ta = runOurs(), tb = runTheirs();
        else tb = runTheirs(), ta = runOurs();
        a.push_back(ta);
        b.push_back(tb);
        state.SetIterationTime(ta + tb);
    }
    if (a.empty()) return;
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
    };
    auto mean = [](const std::vector<double>& v) {
        double s = 0;
        for (double x : v) s += x;
        return s / static_cast<double>(v.size());
    };
    const double ma = median(a), mb = median(b);
    state.counters[ours + "_median_us"] = ma * 1e6;
    state.counters[theirs + "_median_us"] = mb * 1e6;
    state.counters[ours + "_mean_us"] = mean(a) * 1e6;
    state.counters[theirs + "_mean_us"] = mean(b) * 1e6;
    // Named without a slash, so a figures template can name them.
    state.counters[theirs + "_over_" + ours + "_median"] = mb / ma;
    state.counters[theirs + "_over_" + ours + "_mean"] = mean(b) / mean(a);
    state.counters["samples"] = static_cast<double>(a.size());
}

}  // namespace bench
