/*
 * Picks the questions of a finished run worth asking again, names the review drill, and gives the
 * ghost race its key counts. reviewQuestions walks each asked question's keys through run.keysOf,
 * marks any question with a miss, then ranks the rest by milliseconds per hit and adds the slowest
 * fifth. GhostRace keeps only the times of hits, in record order, so keysAt can count them with a
 * binary search.
 */
#include "progress/review.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace lk {

namespace {
constexpr std::u16string_view kReviewSuffix = u"（復習）";
}

std::vector<std::size_t> reviewQuestions(const RunRecord& run) {
  const std::vector<RunQuestion>& asked = run.asked;
  std::vector<bool> pick(asked.size(), false);
  std::vector<std::pair<double, std::size_t>> pace;  // ms per key, question
  for (std::size_t q = 0; q < asked.size(); ++q) {
    const auto [first, end] = run.keysOf(q);
    if (first >= end) continue;
    int hits = 0;
    for (std::size_t i = first; i < end; ++i) {
      if (!run.keys[i].hit) pick[q] = true;
      else ++hits;
    }
    // The question ends at its last key, hit or miss, but the time is divided by hits only: shown
    // at 1000 ms, last key at 4000 ms with 6 hits gives 500 ms per key.
    const std::int32_t doneMs = run.keys[end - 1].ms;
    if (hits > 0) pace.push_back({static_cast<double>(doneMs - asked[q].shownMs) / hits, q});
  }
  // The slowest fifth, rounded up so that a short run still names its slowest question.
  std::stable_sort(pace.begin(), pace.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  // Rounding up: 1 to 5 timed questions pick 1, 6 to 10 pick 2.
  const std::size_t slow = (pace.size() + 4) / 5;
  for (std::size_t i = 0; i < slow; ++i) pick[pace[i].second] = true;
  std::vector<std::size_t> out;
  for (std::size_t q = 0; q < asked.size(); ++q) {
    if (pick[q]) out.push_back(q);
  }
  return out;
}

std::u16string reviewTitle(std::u16string_view title) {
  std::u16string t(title);
  // A review of a review keeps one suffix, not two.
  if (!t.ends_with(kReviewSuffix)) t += kReviewSuffix;
  return t;
}

// Builds a GhostRace on each call, so every call scans all of the run's keys.
int keysTypedAt(const RunRecord& run, std::int32_t ms) { return GhostRace(run).keysAt(ms); }

GhostRace::GhostRace(const RunRecord& best) {
  for (const Keystroke& k : best.keys) {
    if (k.hit) hitMs_.push_back(k.ms);
  }
}

int GhostRace::keysAt(std::int32_t ms) const {
  // Keys come in time order: the count is where `ms` falls among the hits.
  return static_cast<int>(std::upper_bound(hitMs_.begin(), hitMs_.end(), ms) - hitMs_.begin());
}

std::optional<std::int64_t> bestRunId(std::span<const RunSummary> runs) {
  const RunSummary* best = nullptr;
  for (const RunSummary& r : runs) {
    // The strict comparison keeps the first run of equal speeds.
    if (!best || r.speed > best->speed) best = &r;
  }
  return best ? std::optional<std::int64_t>(best->id) : std::nullopt;
}

std::u16string ghostLead(int own, int ghost) {
  const int d = own - ghost;
  // own 7 against ghost 12 gives d = −5, written as the sign and then 5, so "−5".
  std::u16string s = d > 0 ? u"+" : d < 0 ? u"−" : u"±";
  for (char c : std::to_string(d < 0 ? -d : d)) s.push_back(static_cast<char16_t>(c));
  return s;
}

}  // namespace lk
