#include "music/music_drill.h"

#include <algorithm>

#include "engine/input_text.h"

namespace lk {

namespace {

constexpr RewriteOptions kMusicRewrite{.replaceEveryX = true};

}  // namespace

MusicDrill::MusicDrill(ProblemSet& set, const KeySettings& keys, DrillResult& result, MidiOutput* midi,
                       MessageBoxes* messages, bool flexible, KeystrokeRecorder* recorder)
    : set_(set),
      result_(result),
      midi_(midi),
      recorder_(recorder),
      judgement_(flexible ? Judgement::Flexible : Judgement::Exact),
      keys_(keys) {
  if (recorder_) recorder_->reset();
  if (!midi_open(midi_, messages)) return;
  open_ = true;

  // A set filled by a failed or partial file read may have fewer entries
  // than its count says; only lines that have romaji can be played, and the
  // strip has no room beyond 100.
  count_ = std::clamp(set_.count, 0, std::min(kMarkCount, static_cast<int>(set_.romaji.size())));

  lines_.reserve(static_cast<std::size_t>(count_));
  for (int i = 0; i < count_; ++i) {
    const auto idx = static_cast<std::size_t>(i);
    if (idx < set_.reading.size()) set_.reading[idx] = normalizeReadingSpaces(set_.reading[idx]);
    PreparedLine line = prepare_line(set_.romaji[idx], at(set_.melody, i), keys);
    if (recorder_) recorder_->addQuestion(at(set_.text, i), set_.romaji[idx], line.romaji, keys, kMusicRewrite);
    // The prepared tokens line up with the keys of the settings, so each
    // step of the judge keeps the first note among its own tokens.
    Line l{makeLineJudge(judgement_, set_.romaji[idx], line.romaji, keys, kMusicRewrite), {}, set_.romaji[idx]};
    l.notes = stepNotes(l.judge->steps(), line.tokens);
    lines_.push_back(std::move(l));
    // A line with a character no key types (a NUL or control byte from a
    // damaged file) could never be finished: it counts as typed when it
    // comes up. An empty line stays a line without keys, as always.
    typeable_.push_back(isTypeableRomaji(line.romaji));
    set_.romaji[idx] = std::move(line.romaji);
  }
  curLine_ = 0;
  skipUntypeableLines();
  soundingNote_ = 0;
  result_.missCount = 0;
  loaded_ = true;
  // The first line is on screen from the load: its first key is timed from here.
  if (recorder_) recorder_->start();
}

void MusicDrill::skipUntypeableLines() {
  while (curLine_ < count_ && !typeable_[static_cast<std::size_t>(curLine_)]) ++curLine_;
}

MusicDrill::~MusicDrill() { close(); }

void MusicDrill::close() {
  if (!open_) return;
  open_ = false;
  midi_close(midi_);
}

std::u16string_view MusicDrill::at(const std::vector<std::u16string>& v, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < v.size() ? std::u16string_view(v[static_cast<std::size_t>(i)])
                                                           : std::u16string_view();
}

MusicDrill::KeyResult MusicDrill::type(char16_t k) {
  KeyResult r;
  if (!loaded_ || cleared()) return r;  // after the clear nothing counts

  Line& line = lines_[static_cast<std::size_t>(curLine_)];
  // A line with nothing to type cannot be played on: the key has no effect.
  if (line.judge->done()) return r;

  const KeyJudgement j = line.judge->type(k);
  if (recorder_) recorder_->judged(curLine_, j, k);
  if (!j.hit) {
    ++result_.missCount;
    r.verdict = Verdict::Miss;
    return r;
  }

  r.verdict = Verdict::Hit;
  r.reshaped = j.reshaped;
  if (j.stepStart && j.step < line.notes.size() && line.notes[j.step]) {
    // A value without a MIDI key sends nothing; the keystroke still counts.
    r.noteStruck = strike_note(midi_, soundingNote_, *line.notes[j.step]);
  }

  if (j.lineDone) finishLine(r);
  return r;
}

void MusicDrill::finishLine(KeyResult& r) {
  r.lineDone = true;
  ++curLine_;
  skipUntypeableLines();
  r.cleared = curLine_ >= count_;
  if (!r.cleared && recorder_) recorder_->questionShown();
}

int MusicDrill::remainingKeys() const { return static_cast<int>(remaining().size()); }

void MusicDrill::leaveLine() {
  if (!loaded_ || cleared()) return;
  KeyResult ignored;
  finishLine(ignored);
}

void MusicDrill::restartLine() {
  if (!loaded_ || cleared()) return;
  Line& line = lines_[static_cast<std::size_t>(curLine_)];
  // The prepared keys are the line's romaji as the load left it.
  PreparedLine prepared = prepare_line(line.canonical, at(set_.melody, curLine_), keys_);
  line.judge = makeLineJudge(judgement_, line.canonical, prepared.romaji, keys_, kMusicRewrite);
  if (recorder_) recorder_->questionShown();
}

std::u16string_view MusicDrill::title() const { return loaded_ ? std::u16string_view(set_.title) : std::u16string_view(); }

std::u16string_view MusicDrill::lineText() const { return loaded_ && !cleared() ? at(set_.text, curLine_) : std::u16string_view(); }

std::u16string_view MusicDrill::reading() const {
  if (!loaded_) return {};
  if (cleared()) return kMusicClearText;
  return at(set_.reading, curLine_);
}

std::u16string_view MusicDrill::remaining() const {
  if (!loaded_ || cleared()) return {};
  return lines_[static_cast<std::size_t>(curLine_)].judge->remaining();
}

}  // namespace lk
