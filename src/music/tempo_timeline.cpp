/*
 * Lays a problem set's lines out on a beat grid, one beat per space-separated note group, each
 * line starting where the previous one ended and the first at beat 0; BeatGrid turns beat numbers
 * into milliseconds and back.
 */
#include "music/tempo_timeline.h"

#include <algorithm>

#include "music/melody.h"

namespace lk {

int noteGroupCount(std::u16string_view reading) {
  int groups = 0;
  bool inGroup = false;
  for (char16_t c : reading) {
    const bool space = c == u' ' || c == u'\u3000';
    if (!space && !inGroup) ++groups;
    inGroup = !space;
  }
  // An empty or all-space reading still counts one group.
  return std::max(groups, 1);
}

BeatGrid::BeatGrid(int bpm, int percent)
    : bpm_(std::max(bpm, 1)), percent_(std::clamp(percent, kTempoPercentMin, kTempoPercentMax)) {}

std::int64_t BeatGrid::beatMs(std::int64_t k) const {
  if (k < 0) return -beatMs(-k);
  // k beats of 60000 ms / (bpm × percent / 100), rounded half up.
  const std::int64_t d = static_cast<std::int64_t>(bpm_) * percent_;
  // Half a beat is added in doubled units before dividing: at 96 bpm and 150 %, d = 14400, and k =
  // 1 gives 12014400 / 28800 = 417, the exact 416.67 rounded.
  return (2 * k * 6000000 + d) / (2 * d);
}

std::int64_t BeatGrid::beatAt(std::int64_t ms) const {
  const std::int64_t d = static_cast<std::int64_t>(bpm_) * percent_;
  const std::int64_t num = ms * d;
  std::int64_t k = num / 6000000;
  // Integer division truncates towards zero, so negative products are floored here; the loops then
  // settle the guess against beatMs's rounding.
  if (num % 6000000 != 0 && num < 0) --k;  // towards minus infinity
  while (beatMs(k + 1) <= ms) ++k;
  while (beatMs(k) > ms) --k;
  return k;
}

std::vector<TimelineLine> tempoTimeline(const ProblemSet& set, const BeatGrid& grid, const KeySettings& keys) {
  const int count = std::clamp(set.count, 0, static_cast<int>(set.romaji.size()));
  std::vector<TimelineLine> lines;
  lines.reserve(static_cast<std::size_t>(count));
  int beat = 0;
  for (int i = 0; i < count; ++i) {
    const auto idx = static_cast<std::size_t>(i);
    TimelineLine l;
    l.firstBeat = beat;
    l.groups = noteGroupCount(idx < set.reading.size() ? std::u16string_view(set.reading[idx]) : u"");
    const std::u16string_view melody = idx < set.melody.size() ? std::u16string_view(set.melody[idx]) : u"";
    l.keys = static_cast<int>(prepare_line(set.romaji[idx], melody, keys).romaji.size());
    l.startMs = grid.beatMs(beat);
    beat += l.groups;
    l.endMs = grid.beatMs(beat);
    lines.push_back(l);
  }
  return lines;
}

}  // namespace lk
