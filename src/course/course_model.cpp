/*
 * Builds the course from the history: it orders reading units for introduction, replays recorded
 * runs into each unit's speed, misses and inclusion, and forecasts when a unit will reach the
 * target. forEachOccurrence splits a run's keystrokes into unit occurrences. CourseReplay::add
 * feeds each occurrence into a unit's smoothed time, recent-miss window and per-lesson curve, and
 * may include one more unit after a course run. state() then marks the included units and the
 * focus in place. lessonsLeft fits a quadratic to a unit's recent curve and extends it.
 */
#include "course/course_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "progress/keystroke_stats.h"

namespace lk {

namespace {

constexpr std::array<std::u16string_view, 5> kVowels = {u"あ", u"い", u"う", u"え", u"お"};
// lessonsLeft fits at most this many of a unit's latest lesson values. A fit with r² below kMinR2
// gives no forecast, and the search stops after kForecastHorizon lessons.
constexpr std::size_t kFitSamples = 30;
constexpr double kMinR2 = 0.5;
constexpr int kForecastHorizon = 100;

}  // namespace

std::vector<std::u16string> introductionOrder(std::span<const CourseWord> words) {
  std::vector<std::vector<std::u16string>> units;
  units.reserve(words.size());
  for (const CourseWord& w : words) units.push_back(w.units.empty() ? readingUnits(w.reading) : w.units);
  return introductionOrder(units);
}

// Each appearance of a unit adds 1/(rank+1), so a unit in words 0 and 3 scores 1 + 1/4 = 1.25. The
// five vowels lead in fixed order even when no word uses them; the rest follow by score, ties by
// string.
std::vector<std::u16string> introductionOrder(std::span<const std::vector<std::u16string>> units) {
  std::unordered_map<std::u16string, double> weight;
  for (std::size_t rank = 0; rank < units.size(); ++rank) {
    for (const std::u16string& u : units[rank]) weight[u] += 1.0 / static_cast<double>(rank + 1);
  }
  std::vector<std::u16string> out(kVowels.begin(), kVowels.end());
  std::vector<std::pair<std::u16string, double>> rest;
  for (auto& [u, w] : weight) {
    if (std::find(out.begin(), out.end(), u) == out.end()) rest.emplace_back(u, w);
  }
  std::sort(rest.begin(), rest.end(),
            [](const auto& a, const auto& b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
  for (auto& [u, w] : rest) out.push_back(u);
  return out;
}

namespace {

// An occurrence by the run's unit number: replaying thousands of runs
// should not copy a string per unit typed.
struct Occurrence {
  std::uint16_t unit = 0;
  int keys = 0;
  std::int32_t ms = 0;
  bool timed = false;
  bool missed = false;
};

template <typename F>
void forEachOccurrence(const RunRecord& run, F&& f) {
  Occurrence o;
  bool open = false;  // o may still take keys
  std::int32_t startMs = 0;
  auto flush = [&] {
    // An occurrence that typed nothing (a miss, then the run ended) carries no time.
    if (o.keys == 0) o.timed = false;
    f(o);
  };
  for (std::size_t i = 0; i < run.keys.size(); ++i) {
    const Keystroke& k = run.keys[i];
    // A key at a unit's first place starts a new occurrence (a miss there
    // opens the one it waited for), unless the open one has no hit yet.
    const bool continues = open && k.unit == o.unit && (k.unitPos > 0 || o.keys == 0);
    if (!continues) {
      if (open) flush();
      o = Occurrence{k.unit, 0, 0, false, false};
      open = true;
      // From the key before: the run's first key and a key after a pause time a wait.
      o.timed = i > 0 && !k.afterPause;
      startMs = i > 0 ? run.keys[i - 1].ms : k.ms;
    }
    if (k.hit) {
      ++o.keys;
      o.ms = k.ms - startMs;
    } else {
      o.missed = true;
    }
  }
  if (open) flush();
}

}  // namespace

std::vector<UnitOccurrence> unitOccurrences(const RunRecord& run) {
  std::vector<UnitOccurrence> out;
  forEachOccurrence(run, [&](const Occurrence& o) {
    out.push_back({std::u16string(o.unit < run.units.size() ? std::u16string_view(run.units[o.unit]) : std::u16string_view()),
                   o.keys, o.ms, o.timed, o.missed});
  });
  return out;
}

void CourseReplay::Recent::push(bool m) {
  // A ring of missed.size() flags: once it is full, the overwritten oldest flag leaves the count
  // before the new one enters.
  if (size == missed.size()) {
    misses -= missed[next] ? 1 : 0;
  } else {
    ++size;
  }
  missed[next] = m;
  misses += m ? 1 : 0;
  next = (next + 1) % missed.size();
}

// The target is kept clamped; targetMs_ is the time per key it means, so 300 keys a minute gives
// 200 ms.
CourseReplay::CourseReplay(const std::vector<std::u16string>& order, int targetKpm)
    : targetKpm_(std::clamp(targetKpm, kCourseMinTarget, kCourseMaxTarget)), targetMs_(60000.0 / targetKpm_) {
  st_.units.resize(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    st_.units[i].unit = order[i];
    index_[order[i]] = i;
  }
  recent_.resize(order.size());
  perRun_.resize(order.size());
  st_.includedCount = std::min(kCourseFirstUnits, order.size());
}

void CourseReplay::add(const RunRecord& run) {
  const std::size_t none = st_.units.size();
  std::vector<std::size_t> place(run.units.size(), none);  // the run's units in the course order
  for (std::size_t i = 0; i < run.units.size(); ++i) {
    auto it = index_.find(run.units[i]);
    if (it != index_.end()) place[i] = it->second;
  }
  forEachOccurrence(run, [&](const Occurrence& o) {
    // Units the course order does not know, and unit numbers past the run's list, are skipped.
    if (o.unit >= place.size() || place[o.unit] == none) return;
    const std::size_t at = place[o.unit];
    UnitProgress& u = st_.units[at];
    Recent& r = recent_[at];
    // Every occurrence counts toward the recent misses, but only timed ones with a hit change the
    // speed.
    r.push(o.missed);
    if (o.timed && o.keys > 0) {
      const double perKey = static_cast<double>(o.ms) / o.keys;
      u.smoothedMsPerKey = u.samples == 0 ? perKey : u.smoothedMsPerKey + kCourseSmoothing * (perKey - u.smoothedMsPerKey);
      ++u.samples;
      auto& pr = perRun_[at];
      // perRun_ sums this run's ms and keys per unit; touched_ lists each unit once so that its
      // sums can be closed after the run.
      if (pr.second == 0) touched_.push_back(at);
      pr.first += o.ms;
      pr.second += o.keys;
    }
    // Confidence is target time over the unit's own time: a 200 ms target against 250 ms smoothed
    // gives 0.8. Reached also needs the recent misses to stay within kCourseMaxMissRate of the
    // window.
    u.confidence = u.smoothedMsPerKey > 0 ? targetMs_ / u.smoothedMsPerKey : 0;
    u.best = std::max(u.best, u.confidence);
    u.recentCount = static_cast<int>(r.size);
    u.missesRecent = static_cast<int>(r.misses);
    u.reached = u.best >= 1.0 && static_cast<double>(r.misses) <= kCourseMaxMissRate * static_cast<double>(r.size);
  });
  // In course order, as the units come in a lesson's curve.
  std::sort(touched_.begin(), touched_.end());
  for (std::size_t i : touched_) {
    st_.units[i].lessonMsPerKey.push_back(perRun_[i].first / perRun_[i].second);
    perRun_[i] = {0, 0};
  }
  touched_.clear();
  // Runs of other modes train units but never change which are included. A course run adds at most
  // one unit, the next in order, once every included unit is reached.
  if (run.mode != DrillMode::Course) return;
  st_.lastIncluded.reset();
  const bool allReached = std::all_of(st_.units.begin(), st_.units.begin() + static_cast<std::ptrdiff_t>(st_.includedCount),
                                      [](const UnitProgress& u) { return u.reached; });
  if (allReached && st_.includedCount < st_.units.size()) {
    st_.lastIncluded = st_.units[st_.includedCount].unit;
    ++st_.includedCount;
  }
}

const CourseState& CourseReplay::state() {
  // Set in place: a copy would carry every unit's curve over all the runs.
  CourseState& st = st_;
  st.focus.reset();
  for (std::size_t i = 0; i < st.units.size(); ++i) {
    st.units[i].included = i < st.includedCount;
    st.units[i].focus = false;
  }
  for (std::size_t i = 0; i < st.includedCount; ++i) {
    // Lowest confidence; a tie goes to the unit included last.
    if (!st.focus || st.units[i].confidence <= st.units[*st.focus].confidence) st.focus = i;
  }
  if (st.focus) st.units[*st.focus].focus = true;
  return st;
}

CourseState computeCourse(std::span<const RunRecord> runs, const std::vector<std::u16string>& order, int targetKpm) {
  CourseReplay replay(order, targetKpm);
  for (const RunRecord& run : runs) replay.add(run);
  return replay.state();
}

std::optional<Fit> fitQuadratic(std::span<const double> ys) {
  const std::size_t n = ys.size();
  if (n < 3) return std::nullopt;
  // Normal equations of least squares for 1, x, x², x = 0..n-1.
  double s[5] = {0, 0, 0, 0, 0}, t[3] = {0, 0, 0};
  // s[k] sums x^k and t[k] sums x^k·y, the entries of the 3×3 normal system.
  for (std::size_t i = 0; i < n; ++i) {
    const double x = static_cast<double>(i);
    double p = 1;
    for (int k = 0; k < 5; ++k) {
      s[k] += p;
      if (k < 3) t[k] += p * ys[i];
      p *= x;
    }
  }
  double m[3][4] = {{s[0], s[1], s[2], t[0]}, {s[1], s[2], s[3], t[1]}, {s[2], s[3], s[4], t[2]}};
  // Gauss–Jordan elimination with row pivoting clears every off-diagonal entry, so each
  // coefficient is its row's right side over its diagonal. A near-zero pivot means there is no
  // unique fit.
  for (int c = 0; c < 3; ++c) {
    int piv = c;
    for (int r = c + 1; r < 3; ++r) {
      if (std::abs(m[r][c]) > std::abs(m[piv][c])) piv = r;
    }
    if (std::abs(m[piv][c]) < 1e-12) return std::nullopt;
    std::swap(m[c], m[piv]);
    for (int r = 0; r < 3; ++r) {
      if (r == c) continue;
      const double f = m[r][c] / m[c][c];
      for (int k = c; k < 4; ++k) m[r][k] -= f * m[c][k];
    }
  }
  Fit fit{m[0][3] / m[0][0], m[1][3] / m[1][1], m[2][3] / m[2][2], 0};
  double mean = 0;
  for (double y : ys) mean += y;
  mean /= static_cast<double>(n);
  double ssRes = 0, ssTot = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double x = static_cast<double>(i);
    const double e = ys[i] - (fit.a + fit.b * x + fit.c * x * x);
    ssRes += e * e;
    ssTot += (ys[i] - mean) * (ys[i] - mean);
  }
  // A flat series explains nothing: no trend to extend.
  fit.r2 = ssTot > 0 ? 1.0 - ssRes / ssTot : 0;
  return fit;
}

std::optional<int> lessonsLeft(const UnitProgress& unit, int targetKpm) {
  const auto& all = unit.lessonMsPerKey;
  const std::size_t from = all.size() > kFitSamples ? all.size() - kFitSamples : 0;
  std::vector<double> speeds;  // keys per minute, which grow as the learner does
  // Speeds come from the last 30 lessons at most; a non-positive time counts as 0 keys a minute.
  for (std::size_t i = from; i < all.size(); ++i) speeds.push_back(all[i] > 0 ? 60000.0 / all[i] : 0);
  const auto fit = fitQuadratic(speeds);
  if (!fit || fit->r2 < kMinR2) return std::nullopt;
  const double last = static_cast<double>(speeds.size() - 1);
  // Example: speeds 200, 220, 240 fit a = 200, b = 20, c = 0. With a target of 300 the curve
  // reaches 300 at x = 5, so k = 3. The answer is at least 1 even when the last lesson already
  // meets the target.
  for (int k = 1; k <= kForecastHorizon; ++k) {
    const double x = last + k;
    if (fit->a + fit->b * x + fit->c * x * x >= targetKpm) return k;
  }
  return std::nullopt;
}

}  // namespace lk
