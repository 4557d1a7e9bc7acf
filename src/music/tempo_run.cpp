/*
 * Runs a MusicDrill against a beat grid to play 演奏. start sets the origin kCountInBeats beats
 * ahead. advance, fed clock times, then sounds the due metronome tick and opens and closes each
 * line's window, and type advances first and passes a key to the drill only while a window is
 * open. Ticks use the plain time since the origin, while windows use tau, which also subtracts the
 * latency offset. windowLine_ and windowStart_ (in beats) track the current window, and playKeyLog
 * drives the same object from a scripted key list.
 */
#include "music/tempo_run.h"

#include <algorithm>

namespace lk {

std::string_view tempoRankName(TempoRank rank) {
  static constexpr std::string_view kNames[] = {"S", "A", "B", "C", "D", "E"};
  return kNames[static_cast<int>(rank)];
}

// Compares the keys typed in time with the keys typed in time plus those lost. For example, 90 in
// time and 10 lost gives 9000 ≥ 8500 but not ≥ 9500, so the rank is B. 64-bit arithmetic keeps in
// * 100 from overflowing.
TempoRank tempoRank(int inTime, int lost, int misses) {
  const std::int64_t all = static_cast<std::int64_t>(inTime) + lost;
  // A song with no key to type was typed whole.
  const std::int64_t in = all == 0 ? 1 : inTime;
  const std::int64_t total = all == 0 ? 1 : all;
  // S needs every key in time and zero misses; with any miss, a full run still ranks A.
  if (in == total && misses == 0) return TempoRank::S;
  if (in * 100 >= total * 95) return TempoRank::A;
  if (in * 100 >= total * 85) return TempoRank::B;
  if (in * 100 >= total * 70) return TempoRank::C;
  if (in * 100 >= total * 50) return TempoRank::D;
  return TempoRank::E;
}

TempoRun::TempoRun(ProblemSet& set, const KeySettings& keys, MidiOutput* midi, MessageBoxes* messages,
                   const TempoSettings& settings, KeystrokeRecorder* recorder)
    : settings_(settings), grid_(settings.bpm, settings.percent), midi_(midi) {
  // The offset is clamped to the allowed latency range, and bpm and percent are read back from the
  // grid, so settings_ holds the values the grid actually uses.
  settings_.offsetMs = std::clamp(settings_.offsetMs, kLatencyOffsetMinMs, kLatencyOffsetMaxMs);
  settings_.percent = grid_.percent();
  settings_.bpm = grid_.bpm();
  // The windows come from the set as stored; the drill then rewrites it.
  timeline_ = tempoTimeline(set, grid_, keys);
  drill_ = std::make_unique<MusicDrill>(set, keys, result_, midi, messages, settings.flexible, recorder);
  // The timeline is cut to the shorter of the drill's line count and its own length, so every
  // windowLine_ indexes both.
  timeline_.resize(static_cast<std::size_t>(std::min<int>(drill_->lineCount(), lineCount())));
  // A run that loaded but has no lines is ended from the start; one without MIDI output stays
  // unended and unloaded.
  if (timeline_.empty()) ended_ = drill_->loaded();
}

TempoRun::~TempoRun() { close(); }

void TempoRun::close() {
  // A Note On with velocity 0 ends the sounding tick.
  if (tickSounding_ && midi_) midi_->send(ShortMessage{kPercussionNoteOn, kTickKey, 0});
  tickSounding_ = false;
  drill_->close();
}

void TempoRun::start(std::int64_t nowMs) {
  if (!loaded() || started_) return;
  started_ = true;
  // nextTick_ starts at -kCountInBeats, so the advance call below sounds the first count-in beat
  // at once.
  origin_ = nowMs + grid_.beatMs(kCountInBeats);
  nextTick_ = -kCountInBeats;
  windowLine_ = 0;
  windowStart_ = 0;
  advance(nowMs);
}

std::int64_t TempoRun::tickLimit() const {
  // With 行をくり返す the song can run on as long as a line is repeated.
  if (settings_.repeatLine) return std::numeric_limits<std::int64_t>::max();
  // Ticks stop after the beat at which the last line's window ends; for example, a last line
  // starting at beat 20 with 6 groups allows ticks up to beat 25.
  return timeline_.empty() ? 0 : timeline_.back().firstBeat + timeline_.back().groups;
}

void TempoRun::sendTick(std::int64_t beat) {
  if (!midi_) return;
  // The previous tick is ended before each new one, so at most one tick note is sounding at a
  // time.
  if (tickSounding_) midi_->send(ShortMessage{kPercussionNoteOn, kTickKey, 0});
  midi_->send(ShortMessage{kPercussionNoteOn, kTickKey, beat < 0 ? kCountInVelocity : kTickVelocity});
  tickSounding_ = true;
}

std::int64_t TempoRun::windowEndBeat() const {
  return windowStart_ + timeline_[static_cast<std::size_t>(windowLine_)].groups;
}

void TempoRun::openWindow() {
  opened_ = true;
  windowFinished_ = false;
  typed_.clear();
  // A line the drill skipped (no key can type it) or one with nothing to
  // type is done the moment it opens.
  if (drill_->currentLine() != windowLine_ || drill_->remainingKeys() == 0) windowFinished_ = true;
}

void TempoRun::closeWindow() {
  const std::int64_t end = windowEndBeat();
  if (!windowFinished_) {
    TempoLineResult r;
    r.line = windowLine_;
    // The lost keys add to lost_ and break the combo only when something was left.
    r.lost = drill_->remainingKeys();
    lost_ += r.lost;
    if (r.lost > 0) combo_ = 0;
    results_.push_back(r);
    // With 行をくり返す the same line restarts in the next span of beats; windowLine_ stays put and the
    // run never reaches its end this way.
    if (settings_.repeatLine) {
      drill_->restartLine();
      windowStart_ = end;
      openWindow();
      return;
    }
    drill_->leaveLine();
  }
  windowStart_ = end;
  ++windowLine_;
  if (windowLine_ >= lineCount()) {
    ended_ = true;
    // windowLine_ is held at the last line, so windowEndBeat and the text accessors stay in range
    // after the end.
    windowLine_ = lineCount() - 1;
    return;
  }
  openWindow();
}

bool TempoRun::advance(std::int64_t nowMs) {
  if (!started_ || ended_) return false;
  const std::int64_t due = grid_.beatAt(nowMs - origin_);
  if (due >= nextTick_) {
    // After a stall only the latest beat sounds: a burst of old ticks would be no beat at all.
    if (due < tickLimit()) sendTick(due);
    nextTick_ = due + 1;
  }
  bool changed = false;
  // The first window opens only once tau reaches its start beat; until then the phase is CountIn.
  if (!opened_ && tau(nowMs) >= grid_.beatMs(windowStart_)) {
    openWindow();
    changed = true;
  }
  // A loop rather than an if, so a large time jump closes every window that ended in between.
  while (!ended_ && tau(nowMs) >= grid_.beatMs(windowEndBeat())) {
    closeWindow();
    changed = true;
  }
  if (ended_ && tickSounding_ && midi_) {
    midi_->send(ShortMessage{kPercussionNoteOn, kTickKey, 0});
    tickSounding_ = false;
  }
  return changed;
}

TempoRun::KeyResult TempoRun::type(std::int64_t nowMs, char16_t k) {
  KeyResult r;
  if (!started_ || ended_) return r;
  advance(nowMs);
  r.ended = ended_;
  // Before the line opens, or after it is done, a key is neither in time nor a miss.
  if (ended_ || phase() != Phase::Open) return r;

  const MusicDrill::KeyResult d = drill_->type(k);
  switch (d.verdict) {
    case MusicDrill::Verdict::Ignored:
      return r;
    case MusicDrill::Verdict::Miss:
      r.verdict = Verdict::Miss;
      ++misses_;
      // A miss costs 5 points, resets the combo and leaves the window open.
      score_ += kPointsPerMiss;
      combo_ = 0;
      return r;
    case MusicDrill::Verdict::Hit:
      break;
  }
  r.verdict = Verdict::Hit;
  ++inTime_;
  score_ += kPointsPerKey;
  // combo_ is incremented before the comparison, so maxCombo_ includes this key.
  maxCombo_ = std::max(maxCombo_, ++combo_);
  typed_.push_back(k);
  if (d.lineDone) {
    r.lineFinished = true;
    windowFinished_ = true;
    TempoLineResult line;
    line.line = windowLine_;
    line.finished = true;
    line.timeLeftMs = std::max<std::int64_t>(0, grid_.beatMs(windowEndBeat()) - tau(nowMs));
    // Time left adds one point per full 100 ms; for example, 1234 ms left gives 12 points.
    score_ += static_cast<int>(line.timeLeftMs / 100);
    results_.push_back(line);
    // The last line finished ends the song; there is nothing to wait for.
    if (windowLine_ + 1 >= lineCount()) {
      ended_ = true;
      if (tickSounding_ && midi_) {
        midi_->send(ShortMessage{kPercussionNoteOn, kTickKey, 0});
        tickSounding_ = false;
      }
    }
    r.ended = ended_;
  }
  return r;
}

std::int64_t TempoRun::nextEventMs() const {
  if (!started_ || ended_) return std::numeric_limits<std::int64_t>::max();
  std::int64_t next = std::numeric_limits<std::int64_t>::max();
  if (nextTick_ < tickLimit()) next = origin_ + grid_.beatMs(nextTick_);
  const std::int64_t shift = origin_ + settings_.offsetMs;
  // In the count-in, the next window event is the first line opening; after that it is the current
  // window's end, which still applies after the line is finished.
  if (phase() == Phase::CountIn) next = std::min(next, shift + grid_.beatMs(windowStart_));
  else next = std::min(next, shift + grid_.beatMs(windowEndBeat()));
  return next;
}

std::int64_t TempoRun::windowEndMs() const {
  if (!started_ || timeline_.empty()) return std::numeric_limits<std::int64_t>::max();
  return origin_ + settings_.offsetMs + grid_.beatMs(windowEndBeat());
}

TempoRun::Phase TempoRun::phase() const {
  if (ended_) return Phase::Ended;
  if (!started_ || !opened_) return Phase::CountIn;
  return windowFinished_ ? Phase::Finished : Phase::Open;
}

int TempoRun::countInLeft(std::int64_t nowMs) const {
  if (!started_) return kCountInBeats;
  if (phase() != Phase::CountIn) return 0;
  const std::int64_t beat = grid_.beatAt(nowMs - origin_);
  // Uses the tick clock, not tau: beat -4 gives 4 and beat -1 gives 1, and the clamp keeps the
  // value within 0 to kCountInBeats.
  return static_cast<int>(std::clamp<std::int64_t>(-beat, 0, kCountInBeats));
}

double TempoRun::windowFraction(std::int64_t nowMs) const {
  if (phase() == Phase::CountIn || timeline_.empty()) return 0.0;
  if (ended_) return 1.0;
  const double a = static_cast<double>(grid_.beatMs(windowStart_));
  const double b = static_cast<double>(grid_.beatMs(windowEndBeat()));
  // The max(1.0, …) keeps a zero-length window from dividing by zero.
  return std::clamp((static_cast<double>(tau(nowMs)) - a) / std::max(1.0, b - a), 0.0, 1.0);
}

int TempoRun::currentGroup(std::int64_t nowMs) const {
  if (phase() == Phase::CountIn || ended_ || timeline_.empty()) return -1;
  const std::int64_t beat = grid_.beatAt(tau(nowMs)) - windowStart_;
  const int groups = timeline_[static_cast<std::size_t>(windowLine_)].groups;
  // The beat offset is clamped to the window's groups, so a slightly late or early time still maps
  // to the first or last group.
  return static_cast<int>(std::clamp<std::int64_t>(beat, 0, groups - 1));
}

std::u16string_view TempoRun::lineText(int line) const {
  // The drill shows only its current line; the texts stay in the set it holds.
  return line >= 0 && line < lineCount() ? drill_->textOf(line) : std::u16string_view();
}

std::u16string_view TempoRun::reading(int line) const {
  return line >= 0 && line < lineCount() ? drill_->readingOf(line) : std::u16string_view();
}

std::u16string_view TempoRun::remaining() const {
  if (ended_ || windowFinished_) return {};
  return drill_->remaining();
}

void playKeyLog(TempoRun& run, std::span<const TimedKey> keys) {
  // Starting at minus the count-in length puts the origin at 0, so each key's time counts from the
  // first line's start.
  run.start(-run.grid().beatMs(kCountInBeats));
  for (const TimedKey& k : keys) run.type(k.ms, k.key);
  if (run.ended()) return;
  if (run.settings().repeatLine) {
    // With repeat on, a single advance to the current window's end closes that window and stops
    // there.
    run.advance(run.windowEndMs());
    return;
  }
  // Every step sounds a tick or closes a window, so this ends with the song.
  while (!run.ended()) run.advance(run.nextEventMs());
}

}  // namespace lk
