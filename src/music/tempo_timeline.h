#pragma once

// The time of a song in 演奏: one note group of a line's reading per beat,
// four count-in beats before the first line, and each line's window its
// groups × the beat, one line straight after the other. Times are in
// milliseconds from the origin, the first beat after the count-in; the
// count-in beats have negative times.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/key_settings.h"
#include "records/problem_set.h"

namespace lk {

inline constexpr int kCountInBeats = 4;
// A music problem file has no tempo of its own.
inline constexpr int kProblemFileBpm = 96;
inline constexpr int kTempoPercentMin = 50;
inline constexpr int kTempoPercentMax = 150;
inline constexpr int kTempoPercentDefault = 100;

// Note groups of a reading: the runs between spaces (half- or full-width).
// A line with no group still gets one beat, so every window has a length.
int noteGroupCount(std::u16string_view reading);

class BeatGrid {
 public:
  // `percent` is clamped to 50..150, `bpm` to at least 1.
  BeatGrid(int bpm, int percent);

  // Time of beat `k` (negative k: the count-in), each rounded on its own
  // from the exact beat, so rounding never adds up over a song.
  std::int64_t beatMs(std::int64_t k) const;
  // The beat under `ms`: the last beat at or before it.
  std::int64_t beatAt(std::int64_t ms) const;
  double beatLengthMs() const { return 60000.0 * 100.0 / (static_cast<double>(bpm_) * percent_); }
  int bpm() const { return bpm_; }
  int percent() const { return percent_; }

 private:
  int bpm_;
  int percent_;
};

struct TimelineLine {
  int firstBeat = 0;
  int groups = 0;
  int keys = 0;  // the keys the exact judgement expects
  std::int64_t startMs = 0;
  std::int64_t endMs = 0;
};

// The windows of every line of `set` (its count, bounded by its romaji) at
// `bpm` × `percent` %, with the keys of each line as the drill prepares it
// under `keys`.
std::vector<TimelineLine> tempoTimeline(const ProblemSet& set, const BeatGrid& grid, const KeySettings& keys);

}  // namespace lk
