// Paired rounds for the benchmarks: each round measures the program and its
// peer one right after the other (the order turning each round), and the
// figure is the median of the rounds' ratios, so that a slow spell of the
// shared machine slows both sides of a pair alike.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace bench {

struct Spread {
  double median = 0, lowQuartile = 0, highQuartile = 0, lowest = 0, highest = 0;
};

// The quantiles of `values`, linearly interpolated.
inline Spread SpreadOf(std::vector<double> values) {
  Spread spread;
  if (values.empty()) return spread;
  std::sort(values.begin(), values.end());
  auto quantile = [&](double q) {
    const double at = static_cast<double>(values.size() - 1) * q;
    const std::size_t low = static_cast<std::size_t>(at);
    if (low + 1 >= values.size()) return values.back();
    return values[low] + (at - static_cast<double>(low)) * (values[low + 1] - values[low]);
  };
  spread = {quantile(0.5), quantile(0.25), quantile(0.75), values.front(), values.back()};
  return spread;
}

inline double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Pairs {
  std::vector<double> ours, peer, ratios;
};

// Runs `rounds` rounds of `ours` and `peer` (each returns false on failure,
// which ends the measuring) and collects the times in seconds.
template <typename Ours, typename Peer>
bool RunPairs(int rounds, Ours&& ours, Peer&& peer, Pairs& pairs) {
  for (int round = 0; round < rounds; ++round) {
    double oursTime = 0, peerTime = 0;
    for (int side = 0; side < 2; ++side) {
      const bool oursNow = (side == 0) == (round % 2 == 0);
      const auto start = std::chrono::steady_clock::now();
      if (!(oursNow ? ours(round) : peer(round))) return false;
      (oursNow ? oursTime : peerTime) = Seconds(start);
    }
    pairs.ours.push_back(oursTime);
    pairs.peer.push_back(peerTime);
    pairs.ratios.push_back(oursTime / peerTime);
  }
  return true;
}

inline void PrintPairs(const char* ours, const char* peer, const Pairs& pairs, const char* goal) {
  const Spread a = SpreadOf(pairs.ours), b = SpreadOf(pairs.peer), r = SpreadOf(pairs.ratios);
  std::printf("  %zu pairs\n  %-28s %10.3f ms median\n  %-28s %10.3f ms median\n", pairs.ratios.size(), ours,
              a.median * 1e3, peer, b.median * 1e3);
  std::printf("  ratio of each pair: median %.3f  (quartiles %.3f-%.3f, range %.3f-%.3f)%s%s\n", r.median,
              r.lowQuartile, r.highQuartile, r.lowest, r.highest, goal[0] ? "   goal: " : "", goal);
}

}  // namespace bench
