#include "engine/line_judge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/rewrite.h"

namespace lk {
namespace {

// What one key should do to the line, and where the record and the notes go.
struct Step {
  char16_t key;
  bool hit;
  char16_t expected;
  std::u16string_view remainingAfter;
  std::size_t place;      // exact: keyIndex; flexible: unitIndex
  std::u16string_view unit;  // flexible: the unit being typed
  std::size_t step;       // hits only
  bool stepStart;
  bool lineDone;
};

struct Case {
  const char* name;
  Judgement judgement;
  std::vector<std::size_t> steps;
  std::size_t charsUpFront;
  std::vector<Step> keys;
};

// One line, きって, through both judges: the exact one wants "kitte" key by
// key; the flexible one also takes っ as "xtu", its guide growing for it.
TEST(LineJudge, BothJudgementsOnOneLine) {
  const KeySettings settings;
  const std::u16string canonical = u"kitte";
  const Case cases[] = {
      {"exact",
       Judgement::Exact,
       {1, 1, 1, 1, 1},
       5,
       {
           {u'k', true, u'k', u"itte", 0, u"", 0, true, false},
           {u'x', false, u'i', u"itte", 1, u"", 0, false, false},
           {u'i', true, u'i', u"tte", 1, u"", 1, true, false},
           {u't', true, u't', u"te", 2, u"", 2, true, false},
           {u't', true, u't', u"e", 3, u"", 3, true, false},
           {u'e', true, u'e', u"", 4, u"", 4, true, true},
       }},
      {"flexible",
       Judgement::Flexible,
       {2, 1, 2},
       0,
       {
           {u'k', true, u'k', u"itte", 0, u"き", 0, true, false},
           {u'x', false, u'i', u"itte", 0, u"き", 0, false, false},
           {u'i', true, u'i', u"tte", 0, u"き", 0, false, false},
           {u'x', true, u't', u"tute", 1, u"っ", 1, true, false},
           {u't', true, u't', u"ute", 1, u"っ", 1, false, false},
           {u'u', true, u'u', u"te", 1, u"っ", 1, false, false},
           {u't', true, u't', u"e", 2, u"て", 2, true, false},
           {u'e', true, u'e', u"", 2, u"て", 2, false, true},
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto judge = makeLineJudge(c.judgement, canonical, rewriteRomaji(canonical, settings), settings);
    EXPECT_EQ(judge->steps(), c.steps);
    EXPECT_EQ(judge->charsUpFront(), c.charsUpFront);
    EXPECT_EQ(judge->remaining(), u"kitte");
    EXPECT_EQ(flexibleMatcherOf(*judge) != nullptr, c.judgement == Judgement::Flexible);
    const bool flexible = c.judgement == Judgement::Flexible;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      const Step& s = c.keys[i];
      SCOPED_TRACE(testing::Message() << "key " << i << " '" << static_cast<char>(s.key) << "'");
      ASSERT_FALSE(judge->done());
      const KeyJudgement j = judge->type(s.key);
      EXPECT_EQ(j.hit, s.hit);
      EXPECT_EQ(j.expected, s.expected);
      EXPECT_EQ(judge->remaining(), s.remainingAfter);
      EXPECT_EQ(j.unitKnown, flexible);
      EXPECT_EQ(flexible ? j.unitIndex : j.keyIndex, s.place);
      EXPECT_EQ(j.unit, s.unit);
      if (s.hit) {
        EXPECT_EQ(j.step, s.step);
        EXPECT_EQ(j.stepStart, s.stepStart);
      }
      EXPECT_EQ(j.countsChar, flexible && s.hit);
      // Only the flexible guide is ever sized again.
      EXPECT_EQ(j.reshaped, flexible && s.hit);
      EXPECT_EQ(j.lineDone, s.lineDone);
    }
    EXPECT_TRUE(judge->done());
    // A finished line judges nothing.
    EXPECT_FALSE(judge->type(u'k').hit);
  }
}

// An empty line is done before any key, in both judgements.
TEST(LineJudge, EmptyLineIsDoneAtOnce) {
  for (Judgement judgement : {Judgement::Exact, Judgement::Flexible}) {
    auto judge = makeLineJudge(judgement, u"", u"", KeySettings{});
    EXPECT_TRUE(judge->done());
    EXPECT_TRUE(judge->remaining().empty());
    EXPECT_TRUE(judge->steps().empty());
    EXPECT_EQ(judge->charsUpFront(), 0u);
  }
}

}  // namespace
}  // namespace lk
