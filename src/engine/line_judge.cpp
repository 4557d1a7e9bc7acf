/*
 * Two line judges behind LineJudge, chosen by makeLineJudge. ExactJudge walks a fixed key string
 * with one index. FlexibleJudge passes each key to a FlexibleMatcher and reads back the unit, the
 * step and the guide. flexibleMatcherOf reaches the matcher by downcast.
 */
#include "engine/line_judge.h"

#include <utility>

namespace lk {

namespace {

// The keys of the settings, one after the other: each key is its own step.
class ExactJudge final : public LineJudge {
 public:
  explicit ExactJudge(std::u16string keys) : keys_(std::move(keys)) {}

  KeyJudgement type(char16_t key) override {
    KeyJudgement j;
    // A key after the end returns a default judgement that is neither hit nor miss.
    if (done()) return j;
    j.expected = keys_[next_];
    j.keyIndex = next_;
    j.step = next_;
    j.hit = key == j.expected;
    // A miss leaves next_ unchanged, so the same key is expected again.
    if (!j.hit) return j;
    // Each key is its own step, so every hit starts one.
    j.stepStart = true;
    ++next_;
    j.lineDone = done();
    return j;
  }

  bool done() const override { return next_ >= keys_.size(); }
  std::u16string_view remaining() const override { return std::u16string_view(keys_).substr(next_); }
  std::vector<std::size_t> steps() const override { return std::vector<std::size_t>(keys_.size(), 1); }
  // The whole line counts up front, so countsChar stays false.
  std::size_t charsUpFront() const override { return keys_.size(); }

 private:
  std::u16string keys_;
  std::size_t next_ = 0;
};

// Any spelling an input method accepts; each kana unit is a step.
class FlexibleJudge final : public LineJudge {
 public:
  FlexibleJudge(std::u16string_view canonical, const KeySettings& settings, const RewriteOptions& options)
      : matcher_(canonical, settings, options), guide_(matcher_.guide()) {}

  KeyJudgement type(char16_t key) override {
    KeyJudgement j;
    if (done()) return j;
    // The guide before the key is what the open spellings wait for.
    j.expected = guide_.empty() ? key : guide_.front();
    j.unitIndex = matcher_.currentUnit();
    // The unit index may lie past the last unit; unit then stays empty.
    j.unitKnown = j.unitIndex < matcher_.units().size();
    if (j.unitKnown) j.unit = matcher_.units()[j.unitIndex].unit;
    j.hit = matcher_.type(key);
    if (!j.hit) return j;
    const FlexibleMatcher::KeyPlace place = matcher_.lastKey();
    j.step = place.unit;
    j.stepStart = place.first;
    j.countsChar = true;
    j.reshaped = true;
    j.lineDone = matcher_.finished();
    // guide_ is refreshed only on a hit; a miss keeps the previous guide.
    if (j.lineDone) guide_.clear();
    else guide_ = matcher_.guide();
    return j;
  }

  bool done() const override { return matcher_.finished(); }
  std::u16string_view remaining() const override { return guide_; }

  std::vector<std::size_t> steps() const override {
    std::vector<std::size_t> out;
    out.reserve(matcher_.units().size());
    for (const KeyUnit& u : matcher_.units()) out.push_back(u.keys.size());
    return out;
  }

  // Keys are counted as they hit, through countsChar.
  std::size_t charsUpFront() const override { return 0; }

  const FlexibleMatcher& matcher() const { return matcher_; }

 private:
  FlexibleMatcher matcher_;
  std::u16string guide_;  // kept, so a key costs one guide rather than two
};

}  // namespace

std::unique_ptr<LineJudge> makeLineJudge(Judgement judgement, std::u16string_view canonical,
                                         std::u16string expectedKeys, const KeySettings& settings,
                                         const RewriteOptions& options) {
  if (judgement == Judgement::Flexible) return std::make_unique<FlexibleJudge>(canonical, settings, options);
  return std::make_unique<ExactJudge>(std::move(expectedKeys));
}

const FlexibleMatcher* flexibleMatcherOf(const LineJudge& judge) {
  // Null when the judge is an ExactJudge.
  const auto* flexible = dynamic_cast<const FlexibleJudge*>(&judge);
  return flexible ? &flexible->matcher() : nullptr;
}

}  // namespace lk
