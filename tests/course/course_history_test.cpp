#include "course/course_history.h"

#include <gtest/gtest.h>

#include "fakes/fake_services.h"

namespace lk {
namespace {

const std::vector<std::u16string> kOrder = {u"あ", u"い", u"う", u"え", u"お", u"か", u"き", u"く", u"け", u"こ"};

CourseWords words() {
  CourseWords w;
  w.order = kOrder;
  return w;
}

// A run typing the first eight units `times` over, each key `ms` after the one before.
RunRecord run(DrillMode mode, int ms, int times = 3, LocalDateTime started = {}, int seconds = 60) {
  RunRecord r;
  r.mode = mode;
  r.started = started;
  r.seconds = seconds;
  r.units.assign(kOrder.begin(), kOrder.begin() + 8);
  std::int32_t t = 0;
  for (int n = 0; n < times; ++n) {
    for (std::uint16_t u = 0; u < 8; ++u) {
      t += ms;
      r.keys.push_back({t, u'a', u'a', u, 0, true});
    }
  }
  return r;
}

bool sameUnits(const CourseState& a, const CourseState& b) {
  if (a.units.size() != b.units.size() || a.includedCount != b.includedCount || a.focus != b.focus ||
      a.lastIncluded != b.lastIncluded)
    return false;
  for (std::size_t i = 0; i < a.units.size(); ++i) {
    const UnitProgress &x = a.units[i], &y = b.units[i];
    if (x.samples != y.samples || x.smoothedMsPerKey != y.smoothedMsPerKey || x.best != y.best || x.reached != y.reached ||
        x.missesRecent != y.missesRecent || x.lessonMsPerKey != y.lessonMsPerKey)
      return false;
  }
  return true;
}

class CourseTrackerTest : public ::testing::Test {
 protected:
  std::filesystem::path db() const { return folder.root / "luminakey.db"; }
  void add(std::vector<RunRecord> runs) {
    HistoryStore::Status st;
    auto store = HistoryStore::open(db(), st);
    ASSERT_TRUE(store);
    ASSERT_EQ(store->addRuns(runs), HistoryStore::Status::Ok);
  }
  CourseState look(CourseTracker& t, int target = kCourseDefaultTarget) {
    HistoryStore::Status st;
    auto s = t.update(db(), target, st);
    EXPECT_EQ(st, HistoryStore::Status::Ok);
    return s ? *s : CourseState{};
  }
  test::FakeProgramFolder folder;
};

// The state a tracker keeps up run by run is the one a fresh replay of the
// whole store gives, whatever came between: new runs, a new target, a store
// with runs taken out (made anew here with fewer).
TEST_F(CourseTrackerTest, KeptStateMatchesAFreshReplay) {
  CourseTracker kept(words());
  EXPECT_EQ(look(kept).includedCount, kCourseFirstUnits);  // no store yet: the first lesson
  add({run(DrillMode::Word, 500, 1), run(DrillMode::Course, 100, 10)});
  look(kept);
  add({run(DrillMode::Course, 250), run(DrillMode::Word, 900, 2)});
  const CourseState afterMore = look(kept);
  // け came in after the first lesson; never typed, it holds back the next.
  EXPECT_EQ(afterMore.includedCount, kCourseFirstUnits + 1);
  EXPECT_EQ(afterMore.lastIncluded, std::nullopt);
  EXPECT_EQ(afterMore.units[1].lessonMsPerKey.size(), 4u);
  CourseTracker fresh(words());
  EXPECT_TRUE(sameUnits(afterMore, look(fresh)));

  // A slower target: every run counts again under it (none is reached).
  const CourseState slow = look(kept, 60);
  CourseTracker freshSlow(words());
  EXPECT_TRUE(sameUnits(slow, look(freshSlow, 60)));
  EXPECT_NE(slow.units[0].best, afterMore.units[0].best);

  std::filesystem::remove(db());
  add({run(DrillMode::Word, 500)});
  add({run(DrillMode::Course, 300)});
  CourseTracker freshSmall(words());
  EXPECT_TRUE(sameUnits(look(kept), look(freshSmall)));
  EXPECT_EQ(look(kept).units[1].lessonMsPerKey.size(), 2u);
}

TEST_F(CourseTrackerTest, MinutesOfTheDayFromEveryMode) {
  const LocalDateTime today{2026, 12, 11, 9, 0, 0}, yesterday{2026, 12, 10, 23, 59, 0}, laterToday{2026, 12, 11, 21, 0, 0};
  std::vector<RunRecord> runs = {run(DrillMode::Word, 300, 1, yesterday, 600), run(DrillMode::Course, 300, 1, today, 130),
                                 run(DrillMode::Char, 300, 1, today, 60), run(DrillMode::Music, 300, 1, laterToday, 50)};
  add(runs);
  HistoryStore::Status st;
  auto store = HistoryStore::open(db(), st);
  ASSERT_TRUE(store);
  struct Case {
    LocalDateTime day;
    int minutes;
  };
  for (const Case& c : {Case{today, 4}, Case{yesterday, 10}, Case{{2026, 12, 12, 0, 0, 0}, 0}, Case{{2025, 12, 11}, 0}}) {
    EXPECT_EQ(practiceMinutesOn(*store, c.day), c.minutes) << c.day.year << "-" << c.day.month << "-" << c.day.day;
  }
  // More runs on one day than the first read takes: all of them count.
  std::vector<RunRecord> many(150, run(DrillMode::Word, 300, 1, today, 60));
  store->addRuns(many);
  EXPECT_EQ(practiceMinutesOn(*store, today), 4 + 150);
}

}  // namespace
}  // namespace lk
