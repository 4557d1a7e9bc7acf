#pragma once

// 演奏: the music drill on the song's clock. The lines come one after the
// other at the beat (tempo_timeline.h); a key counts only while its line's
// window is open, a line not finished in time loses its remaining keys, and
// a score, a combo and a rank say how the run went. The screen and the
// tool drive the same TempoRun: it is fed clock times (from the clock
// service) with each key and on the screen's timer, and it sounds the
// metronome through the MIDI output itself.
//
// Each line is judged and sounded by a MusicDrill, the same code as the
// drill without a clock ("練習"), so the exact and the flexible judgement
// and the notes behave alike in both.

#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/key_settings.h"
#include "music/midi_output.h"
#include "music/music_drill.h"
#include "music/tempo_timeline.h"
#include "records/app_options.h"  // the range of the latency offset
#include "records/drill_result.h"
#include "records/problem_set.h"

namespace lk {

class KeystrokeRecorder;
class MessageBoxes;


// Points: a key in time, a miss; a finished line adds its time left in
// tenths of a second.
inline constexpr int kPointsPerKey = 10;
inline constexpr int kPointsPerMiss = -5;

// The metronome: a soft side stick on the General MIDI percussion channel,
// a little louder in the count-in.
inline constexpr std::uint8_t kPercussionNoteOn = 0x99;  // Note On, channel 10
inline constexpr std::uint8_t kTickKey = 37;             // side stick
inline constexpr std::uint8_t kTickVelocity = 40;
inline constexpr std::uint8_t kCountInVelocity = 64;

struct TempoSettings {
  int bpm = kProblemFileBpm;
  int percent = kTempoPercentDefault;
  bool repeatLine = false;  // 行をくり返す: a line not finished starts again
  // Positive when the sound lags: the keys are judged this much earlier.
  int offsetMs = 0;
  bool flexible = false;  // どの綴りでも
};

enum class TempoRank { S, A, B, C, D, E };
// "S" … "E".
std::string_view tempoRankName(TempoRank rank);
// By the share of the song's keys typed in time (in time against in time
// plus lost): S all of them and no miss, A 95 %, B 85 %, C 70 %, D 50 %.
TempoRank tempoRank(int inTime, int lost, int misses);

// One window of a line as it closed (with 行をくり返す a line may have several).
struct TempoLineResult {
  int line = 0;
  bool finished = false;
  std::int64_t timeLeftMs = 0;  // finished: from the last key to the window's end
  int lost = 0;                 // not finished: its keys not typed
};

class TempoRun {
 public:
  enum class Phase { CountIn, Open, Finished, Ended };
  enum class Verdict { Ignored, Hit, Miss };
  struct KeyResult {
    Verdict verdict = Verdict::Ignored;
    bool lineFinished = false;
    bool ended = false;
  };

  // Prepares every line of `set` (which it rewrites in place, as the drill
  // does) and opens the MIDI output; without one loaded() is false.
  // `set`, `midi` and `recorder` must outlive the run.
  TempoRun(ProblemSet& set, const KeySettings& keys, MidiOutput* midi, MessageBoxes* messages,
           const TempoSettings& settings, KeystrokeRecorder* recorder = nullptr);
  ~TempoRun();
  TempoRun(const TempoRun&) = delete;
  TempoRun& operator=(const TempoRun&) = delete;

  bool loaded() const { return drill_->loaded(); }

  // The count-in starts now: the origin (the first line's start) is four
  // beats later. Sounds the first tick.
  void start(std::int64_t nowMs);
  bool started() const { return started_; }

  // Sounds the tick that is due and closes the windows that have ended by
  // `nowMs`. True when the line on screen changed or the run ended.
  bool advance(std::int64_t nowMs);
  // One typed key at `nowMs` (advances first).
  KeyResult type(std::int64_t nowMs, char16_t k);
  // Clock time of the next tick or window change (max when there is none).
  std::int64_t nextEventMs() const;
  // Clock time at which the current line's window closes.
  std::int64_t windowEndMs() const;

  // Ends the last tick, silences the notes and closes the output.
  void close();

  Phase phase() const;
  bool ended() const { return ended_; }
  // The line whose window it is (in the count-in: the first line).
  int windowLine() const { return windowLine_; }
  int lineCount() const { return static_cast<int>(timeline_.size()); }
  const std::vector<TimelineLine>& timeline() const { return timeline_; }
  const BeatGrid& grid() const { return grid_; }
  std::int64_t originMs() const { return origin_; }

  // Beats of the count-in still to come (4 … 1), 0 once the first line is open.
  int countInLeft(std::int64_t nowMs) const;
  // How far the current window has run, 0 … 1.
  double windowFraction(std::int64_t nowMs) const;
  // The note group of the beat under `nowMs` within the current window, -1 before it opens.
  int currentGroup(std::int64_t nowMs) const;

  std::u16string_view title() const { return drill_->title(); }
  std::u16string_view lineText(int line) const;
  std::u16string_view reading(int line) const;  // single half-width spaces
  // Keys typed on the current line so far, and what is left to type.
  std::u16string_view typed() const { return typed_; }
  std::u16string_view remaining() const;

  int score() const { return score_; }
  int combo() const { return combo_; }
  int maxCombo() const { return maxCombo_; }
  int inTime() const { return inTime_; }
  int lost() const { return lost_; }
  int misses() const { return misses_; }
  TempoRank rank() const { return tempoRank(inTime_, lost_, misses_); }
  const std::vector<TempoLineResult>& lineResults() const { return results_; }
  const TempoSettings& settings() const { return settings_; }
  const MusicDrill& drill() const { return *drill_; }

 private:
  std::int64_t tau(std::int64_t nowMs) const { return nowMs - origin_ - settings_.offsetMs; }
  std::int64_t windowEndBeat() const;
  void closeWindow();
  void openWindow();
  void sendTick(std::int64_t beat);
  std::int64_t tickLimit() const;

  TempoSettings settings_;
  BeatGrid grid_;
  std::vector<TimelineLine> timeline_;
  DrillResult result_;
  std::unique_ptr<MusicDrill> drill_;
  MidiOutput* midi_;

  bool started_ = false;
  bool ended_ = false;
  std::int64_t origin_ = 0;
  std::int64_t nextTick_ = -kCountInBeats;
  bool tickSounding_ = false;
  int windowLine_ = 0;
  std::int64_t windowStart_ = 0;  // beat
  bool windowFinished_ = false;
  bool opened_ = false;  // the first line's window has opened
  std::u16string typed_;

  int score_ = 0;
  int combo_ = 0;
  int maxCombo_ = 0;
  int inTime_ = 0;
  int lost_ = 0;
  int misses_ = 0;
  std::vector<TempoLineResult> results_;
};

// A key of a scripted run, its time counted from the first line's start.
struct TimedKey {
  std::int64_t ms = 0;
  char16_t key = 0;
};

// Plays a key log on a fresh run: the count-in before 0, each key at its
// time (in order), then the rest of the song. Without 行をくり返す the run
// ends with the song; with it, the run stops at the end of the window the
// log ends in (as the learner leaves with メニューへ).
void playKeyLog(TempoRun& run, std::span<const TimedKey> keys);

}  // namespace lk
