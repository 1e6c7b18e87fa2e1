// The few summaries the benchmark prints: mean, median, percentile and maximum of a sample.
#pragma once

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace ravenmoor::bench {

inline double mean(const std::vector<double>& values) {
  if (values.empty()) return NAN;
  return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// The smallest value that at least fraction of the sample does not exceed (nearest rank).
inline double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  const double rank = std::ceil(fraction * static_cast<double>(values.size()));
  const auto index = static_cast<std::size_t>(std::max(rank, 1.0)) - 1;
  return values[std::min(index, values.size() - 1)];
}

inline double median(const std::vector<double>& values) { return percentile(values, 0.5); }

inline double maximum(const std::vector<double>& values) {
  if (values.empty()) return NAN;
  return *std::max_element(values.begin(), values.end());
}

}  // namespace ravenmoor::bench
