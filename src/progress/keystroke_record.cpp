/*
 * Fills the RunRecord it is given while a drill runs. Texts are first split with addText or
 * addQuestion into units, so each expected key gets a unit index and its place in that unit. Each
 * typed key then goes through key, keyOfUnit or judged, which notes the question on its first key
 * and stores the keystroke with its elapsed milliseconds. If start() was never called, the clock
 * starts on the first key. Units are interned, so each distinct unit string appears once in
 * run_.units.
 */
#include "progress/keystroke_record.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

#include "engine/romaji_to_kana.h"
#include "engine/units.h"

namespace lk {

namespace {

// Places 0 to 254 are kept as they are; any larger place becomes 255.
std::uint8_t clampPos(std::size_t p) { return static_cast<std::uint8_t>(p < 255 ? p : 255); }

}  // namespace

// The run passed in loses its keys, units and questions here.
KeystrokeRecorder::KeystrokeRecorder(RunRecord& run, Clock* clock) : run_(run), clock_(clock) { reset(); }

void KeystrokeRecorder::reset() {
  run_.keys.clear();
  run_.units.clear();
  run_.asked.clear();
  questions_.clear();
  askedText_ = -1;
  unitIndex_.clear();
  textUnits_.clear();
  flexText_ = -1;
  started_ = false;
  origin_ = 0;
  questionFresh_ = false;
  shownMs_ = 0;
}

// A known unit returns its first index; a new one gets the next free index, e.g. 3 when three
// units exist.
std::uint16_t KeystrokeRecorder::internUnit(std::u16string_view unit) {
  auto it = unitIndex_.find(std::u16string(unit));
  if (it != unitIndex_.end()) return it->second;
  // A run never holds this many different units; the last slot takes any overflow.
  if (run_.units.size() >= std::numeric_limits<std::uint16_t>::max()) {
    return static_cast<std::uint16_t>(run_.units.size() - 1);
  }
  const auto index = static_cast<std::uint16_t>(run_.units.size());
  run_.units.emplace_back(unit);
  unitIndex_.emplace(std::u16string(unit), index);
  return index;
}

// Returns the text's index into textUnits_. If units か and た rewrite to "ka" and "ta", the text's
// keys become (か,0), (か,1), (た,0), (た,1).
int KeystrokeRecorder::addText(std::u16string_view canonical, std::u16string_view expectedKeys,
                               const KeySettings& settings, const RewriteOptions& options) {
  std::vector<KeyPlace> perKey;
  perKey.reserve(expectedKeys.size());
  const std::vector<KeyUnit> units = rewriteByUnit(canonical, settings, options);
  for (const KeyUnit& u : units) {
    const std::uint16_t index = internUnit(u.unit);
    for (std::size_t p = 0; p < u.keys.size(); ++p) perKey.push_back(KeyPlace{index, clampPos(p)});
  }
  // The split must account for exactly the keys the drill asks; otherwise
  // every key of the text is filed under the whole reading.
  std::u16string joined;
  for (const KeyUnit& u : units) joined += u.keys;
  if (joined != expectedKeys) {
    const std::uint16_t whole = internUnit(romajiToKana(canonical));
    perKey.clear();
    for (std::size_t p = 0; p < expectedKeys.size(); ++p) perKey.push_back(KeyPlace{whole, clampPos(p)});
  }
  textUnits_.push_back(std::move(perKey));
  return static_cast<int>(textUnits_.size() - 1);
}

int KeystrokeRecorder::addQuestion(std::u16string_view shown, std::u16string_view canonical,
                                   std::u16string_view expectedKeys, const KeySettings& settings,
                                   const RewriteOptions& options) {
  const int text = addText(canonical, expectedKeys, settings, options);
  questions_.push_back(QuestionText{text, std::u16string(shown), std::u16string(canonical)});
  return text;
}

void KeystrokeRecorder::noteQuestion(int text) {
  // Only the first key of a new text adds a RunQuestion, so keys of the same question never add
  // another.
  if (text == askedText_ || text < 0) return;
  // Texts are registered in order, so the question of a text is found from its end.
  auto it = std::find_if(questions_.rbegin(), questions_.rend(), [&](const QuestionText& q) { return q.text == text; });
  if (it == questions_.rend()) return;
  askedText_ = text;
  // The question keeps the index of its first keystroke, and its shown time only once the clock
  // runs.
  run_.asked.push_back(RunQuestion{it->shown, it->canonical, static_cast<std::uint32_t>(run_.keys.size()),
                                   started_ ? shownMs_ : 0});
}

void KeystrokeRecorder::start() {
  started_ = true;
  origin_ = clock_ ? clock_->monotonicMs() : 0;
  if (clock_) run_.started = clock_->now();
  questionShown();
}

void KeystrokeRecorder::questionShown() {
  questionFresh_ = true;
  shownMs_ = elapsedMs();
}

void KeystrokeRecorder::push(std::uint16_t unit, std::uint8_t pos, char16_t expected, char16_t typed, bool hit) {
  const std::int32_t ms = elapsedMs();
  // Only the first key after questionShown can be flagged, and only when at least kPauseMs passed
  // since the question appeared.
  const bool afterPause = questionFresh_ && ms - shownMs_ >= kPauseMs;
  questionFresh_ = false;
  run_.keys.push_back(Keystroke{ms, expected, typed, unit, pos, hit, afterPause});
}

std::int32_t KeystrokeRecorder::elapsedMs() {
  // start() sets started_ before calling questionShown, so this nested elapsedMs call does not
  // start the clock again.
  if (!started_) start();
  const std::int64_t d = (clock_ ? clock_->monotonicMs() : 0) - origin_;
  // A clock going backwards gives 0; a span beyond the int32 range is held at its maximum.
  if (d < 0) return 0;
  return d > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                      : static_cast<std::int32_t>(d);
}

void KeystrokeRecorder::key(int text, std::size_t keyIndex, char16_t expected, char16_t typed, bool hit) {
  KeyPlace place;
  if (text >= 0 && static_cast<std::size_t>(text) < textUnits_.size() &&
      keyIndex < textUnits_[static_cast<std::size_t>(text)].size()) {
    place = textUnits_[static_cast<std::size_t>(text)][keyIndex];
  } else {
    // A key outside any registered text is filed under a one-character unit of the expected key,
    // at place 0.
    place = KeyPlace{internUnit(std::u16string_view(&expected, 1)), 0};
  }
  noteQuestion(text);
  push(place.unit, place.pos, expected, typed, hit);
}

void KeystrokeRecorder::keyOfUnit(int text, std::size_t unitIndex, std::u16string_view unit, char16_t expected,
                                  char16_t typed, bool hit) {
  // The place counter restarts when the text or unit changes. Only hits advance it, so misses
  // share the place of the next correct key.
  if (text != flexText_ || unitIndex != flexUnit_) {
    flexText_ = text;
    flexUnit_ = unitIndex;
    flexPos_ = 0;
  }
  noteQuestion(text);
  // A hit is stored with the typed key as the expected key, since any spelling of the unit may be
  // accepted.
  push(internUnit(unit), clampPos(flexPos_), hit ? typed : expected, typed, hit);
  if (hit) ++flexPos_;
}

void KeystrokeRecorder::judged(int text, const KeyJudgement& j, char16_t typed) {
  if (j.unitKnown) keyOfUnit(text, j.unitIndex, j.unit, j.expected, typed, j.hit);
  else key(text, j.keyIndex, j.expected, typed, j.hit);
}

// Keys given with a unit but no text note no question and always take place 0.
void KeystrokeRecorder::key(std::u16string_view unit, char16_t expected, char16_t typed, bool hit) {
  push(internUnit(unit), 0, expected, typed, hit);
}

}  // namespace lk
