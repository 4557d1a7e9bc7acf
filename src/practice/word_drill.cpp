#include "practice/word_drill.h"

#include <algorithm>
#include <cmath>

#include "engine/input_text.h"
#include "engine/rewrite.h"

namespace lk {

namespace {

// floor(r * n), kept inside 0..n-1 even if a random source returns 1.0 or
// something outside [0, 1).
int scaledIndex(double r, int n) {
  const double f = std::floor(r * n);
  if (!(f >= 0)) return 0;
  return f >= n ? n - 1 : static_cast<int>(f);
}

}  // namespace

WordDrill::WordDrill(ProblemSet& set, const KeySettings& keys, DrillResult& result, Random& random, bool flexible,
                     KeystrokeRecorder* recorder)
    : set_(set),
      result_(result),
      recorder_(recorder),
      soundOn_(keys.soundOn()),
      judgement_(flexible ? Judgement::Flexible : Judgement::Exact) {
  // A set whose arrays are shorter than its count (a partly read file) is
  // treated as holding only the complete pairs, so no index leaves the set.
  const int available = static_cast<int>(std::min(set.text.size(), set.romaji.size()));
  const int n = std::clamp(set.count, 0, available);

  const bool inOrder = set.askInOrder;
  set.askInOrder = false;
  questionCount_ = inOrder ? std::min(n, kMarkerCount)
                           : std::clamp(n < keys.saidai ? n : static_cast<int>(keys.saidai), 0, kMarkerCount);

  order_.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) order_[static_cast<std::size_t>(i)] = i;

  if (!inOrder) random.reseed();
  if (n > 0 && !inOrder) {
    for (int swap = 0; swap < kShuffleSwaps; ++swap) {
      const int a = scaledIndex(random.next(), n);
      const int b = scaledIndex(random.next(), n);
      std::swap(order_[static_cast<std::size_t>(a)], order_[static_cast<std::size_t>(b)]);
    }
  }

  result_.charCount = 0;
  if (recorder_) recorder_->reset();
  for (int i = 0; i < questionCount_; ++i) {
    std::u16string& romaji = set_.romaji[static_cast<std::size_t>(order_[static_cast<std::size_t>(i)])];
    std::u16string rewritten = rewriteRomaji(romaji, keys);
    // A question with a character no key types (a NUL or control byte from a
    // damaged file) is emptied: it then counts as typed when it comes up
    // (skipEmptyQuestions), and none of its keys are counted or recorded.
    if (!isTypeableRomaji(rewritten)) {
      romaji.clear();
      rewritten.clear();
    }
    // The judge gets both forms; the set is rewritten as always.
    judges_.push_back(makeLineJudge(judgement_, romaji, rewritten, keys));
    result_.charCount += static_cast<int>(judges_.back()->charsUpFront());
    // Text i of the record is question i, split by unit from its canonical form.
    if (recorder_) {
      const auto problem = static_cast<std::size_t>(order_[static_cast<std::size_t>(i)]);
      recorder_->addQuestion(problem < set_.text.size() ? std::u16string_view(set_.text[problem]) : std::u16string_view(),
                             romaji, rewritten, keys);
    }
    romaji = std::move(rewritten);
  }

  countdown_ = kCountdownStart;
  current_ = 0;
  result_.missCount = 0;
  result_.elapsedSeconds = 0;
}

bool WordDrill::countdownTick() {
  if (phase_ != Phase::Countdown) return false;
  --countdown_;
  if (countdown_ > 0) return false;
  phase_ = Phase::Running;
  if (recorder_) recorder_->start();
  skipEmptyQuestions();
  return true;
}

std::u16string WordDrill::countdownText() const {
  if (countdown_ <= 1) return u"START!";
  return std::u16string(1, static_cast<char16_t>(u'0' + (countdown_ - 1)));
}

bool WordDrill::clockTick() {
  if (phase_ != Phase::Running) return false;
  ++result_.elapsedSeconds;
  return true;
}

const std::u16string* WordDrill::currentRomaji() const {
  if (current_ < 0 || current_ >= questionCount_) return nullptr;
  const int problem = order_[static_cast<std::size_t>(current_)];
  if (problem < 0 || problem >= static_cast<int>(set_.romaji.size())) return nullptr;
  return &set_.romaji[static_cast<std::size_t>(problem)];
}

std::u16string_view WordDrill::questionText() const {
  if (current_ < 0 || current_ >= questionCount_) return {};
  const int problem = order_[static_cast<std::size_t>(current_)];
  if (problem < 0 || problem >= static_cast<int>(set_.text.size())) return {};
  return set_.text[static_cast<std::size_t>(problem)];
}

LineJudge* WordDrill::currentJudge() const {
  if (current_ < 0 || current_ >= static_cast<int>(judges_.size())) return nullptr;
  return judges_[static_cast<std::size_t>(current_)].get();
}

const FlexibleMatcher* WordDrill::matcher() const {
  const LineJudge* judge = currentJudge();
  return judge ? flexibleMatcherOf(*judge) : nullptr;
}

std::u16string_view WordDrill::remaining() const {
  const LineJudge* judge = currentJudge();
  return judge ? judge->remaining() : std::u16string_view();
}

void WordDrill::skipEmptyQuestions() {
  // A question with nothing to type (a reading of one space, or one emptied
  // at load) could never be finished: it counts as typed the moment it comes up.
  while (current_ < questionCount_) {
    const std::u16string* r = currentRomaji();
    if (!r || !r->empty()) return;
    ++current_;
  }
  if (current_ == questionCount_ && questionCount_ > 0) phase_ = Phase::Cleared;
}

WordDrill::KeyResult WordDrill::type(char16_t k) {
  KeyResult out;
  // Keys during the countdown and after the clear are ignored entirely: after
  // the clear there is no question left to hit or to miss.
  if (phase_ != Phase::Running) return out;
  LineJudge* judge = currentJudge();
  // Nothing to compare with: the key is dropped rather than counted.
  if (!judge || judge->done()) return out;

  const KeyJudgement j = judge->type(k);
  if (recorder_) recorder_->judged(current_, j, k);
  if (!j.hit) {
    out.verdict = Verdict::Miss;
    ++result_.missCount;
    if (soundOn_) out.sounds[0] = kWordMissSound;
    return out;
  }

  out.verdict = Verdict::Hit;
  out.reshaped = j.reshaped;
  if (j.countsChar) ++result_.charCount;
  if (soundOn_) out.sounds[0] = kWordKeySound;
  if (j.lineDone) finishQuestion(out);
  return out;
}

void WordDrill::finishQuestion(KeyResult& out) {
  out.questionDone = true;
  ++current_;
  skipEmptyQuestions();
  if (current_ == questionCount_) {
    out.cleared = true;
    phase_ = Phase::Cleared;
    if (soundOn_) out.sounds[1] = kWordClearSound;
  } else if (recorder_) {
    recorder_->questionShown();
  }
}

}  // namespace lk
