#pragma once

// The judgement of one line (a question, a lyric line) key by key, behind
// one interface so the drills never ask which judgement they run: the
// exact one expects the keys of the key settings one after the other; the
// flexible one ("どの綴りでも") accepts any spelling an input method
// accepts, through a FlexibleMatcher. A drill picks the judgement once when
// it is built and makes one judge per line with makeLineJudge.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/flexible_matcher.h"
#include "engine/key_settings.h"
#include "engine/rewrite.h"

namespace lk {

enum class Judgement { Exact, Flexible };

// What one key did to a line.
struct KeyJudgement {
  bool hit = false;
  bool lineDone = false;  // the hit typed the last key of the line
  // The key the record files as expected: the next expected key, or the
  // guide's next one (the typed key when the guide is empty).
  char16_t expected = 0;
  // Where the record files the key. The exact judge gives the place of the
  // expected key among the line's keys (`keyIndex`); the flexible judge
  // names the unit being typed when the key came (`unitKnown`, `unitIndex`,
  // `unit`, its kana), since any open spelling may take the key.
  std::size_t keyIndex = 0;
  bool unitKnown = false;
  std::size_t unitIndex = 0;
  std::u16string_view unit;
  // The step a hit went to and whether it was the step's first key: the
  // music drill sounds a step's note there (see steps()).
  std::size_t step = 0;
  bool stepStart = false;
  // The hit adds one to the typed-character count (see charsUpFront()).
  bool countsChar = false;
  // The rest to type changed otherwise than by losing its first key (the
  // flexible guide can grow: "x" for っ shows "tu" before the kana), so a
  // screen sizes it again rather than only setting the shorter text.
  bool reshaped = false;
};

class LineJudge {
 public:
  virtual ~LineJudge() = default;

  // One typed key. A line with nothing (left) to type judges nothing: the
  // key is neither hit nor miss and the drill drops it (check done() first).
  virtual KeyJudgement type(char16_t key) = 0;

  // Nothing left to type.
  virtual bool done() const = 0;

  // What is still to type, as the screen shows it.
  virtual std::u16string_view remaining() const = 0;

  // The line's steps in order, each as its number of keys in the keys of
  // the settings: one key each for the exact judge, one kana unit each for
  // the flexible one. A melody's tokens line up with those keys.
  virtual std::vector<std::size_t> steps() const = 0;

  // Characters the line adds to the typed-character count before any key:
  // the exact judge counts its keys up front, the flexible one counts the
  // keys that hit as they come (KeyJudgement::countsChar).
  virtual std::size_t charsUpFront() const = 0;
};

// A judge for one line. `canonical` is the line's canonical romaji and
// `expectedKeys` its rewrite with `settings` and `options`, as the drill
// made it: the exact judge expects those keys, the flexible one matches
// against `canonical`.
std::unique_ptr<LineJudge> makeLineJudge(Judgement judgement, std::u16string_view canonical,
                                         std::u16string expectedKeys, const KeySettings& settings,
                                         const RewriteOptions& options = {});

// The flexible judge's matcher, for a caller that inspects it; null for the
// exact judge.
const FlexibleMatcher* flexibleMatcherOf(const LineJudge& judge);

}  // namespace lk
