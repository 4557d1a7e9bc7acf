#include "music/tempo_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_midi.h"
#include "music/songs.h"

namespace lk {
namespace {

using test::FakeMidi;

// Two lines at 120 bpm (a beat of 500 ms): かき over two beats [0, 1000),
// くしこ over three [1000, 2500).
ProblemSet twoLines() {
  ProblemSet s;
  s.count = 2;
  s.title = u"テスト";
  s.text = {u"柿", u"串粉"};
  s.reading = {u"か　き", u"く し　こ"};
  s.romaji = {u"kaki", u"kusiko"};
  s.melody = {u"0x2x", u"0x2x4x"};
  return s;
}

// Keys typed one after another from `ms`, `stepMs` apart.
void typeAt(std::vector<TimedKey>& log, std::int64_t ms, std::u16string_view keys, std::int64_t stepMs = 100) {
  for (char16_t k : keys) {
    log.push_back({ms, k});
    ms += stepMs;
  }
}

struct Figures {
  int score, inTime, lost, misses, maxCombo;
  TempoRank rank;
  bool operator==(const Figures&) const = default;
};

void PrintTo(const Figures& f, std::ostream* os) {
  *os << f.score << ' ' << tempoRankName(f.rank) << ' ' << f.inTime << ' ' << f.lost << ' ' << f.misses << ' '
      << f.maxCombo;
}

TEST(NoteGroupCount, CountsTheRunsBetweenSpacesOfEitherWidth) {
  const struct {
    std::u16string_view reading;
    int groups;
  } cases[] = {
      {u"あ　る　ぷ　す　いち", 5},
      {u"らん ら ら ら　ら ら", 6},  // half- and full-width mixed
      {u"　か　　き ", 2},          // leading, doubled and trailing spaces
      {u"", 1},                     // every window has a length
  };
  for (const auto& c : cases) EXPECT_EQ(noteGroupCount(c.reading), c.groups);
}

TEST(BeatGrid, RoundsEachBeatFromTheExactTimeSoNothingDrifts) {
  // 120 bpm at 150 %: 333⅓ ms a beat.
  const BeatGrid g(120, 150);
  EXPECT_EQ(g.beatMs(1), 333);
  EXPECT_EQ(g.beatMs(2), 667);
  EXPECT_EQ(g.beatMs(3), 1000);
  EXPECT_EQ(g.beatMs(300), 100000);
  EXPECT_EQ(g.beatMs(-4), -1333);
  for (std::int64_t k = -4; k < 400; ++k) {
    ASSERT_EQ(g.beatAt(g.beatMs(k)), k);
    ASSERT_EQ(g.beatAt(g.beatMs(k) - 1), k - 1);
  }
  // Out of range tempos are held to 50..150 %.
  EXPECT_EQ(BeatGrid(120, 10).percent(), 50);
  EXPECT_EQ(BeatGrid(120, 400).percent(), 150);
}

TEST(TempoTimeline, AlpsAtHalfFullAndOneAndAHalfTempo) {
  ProblemSet alps;
  fillWithSong(alps, BuiltInSong::M2);
  ASSERT_EQ(builtInSong(BuiltInSong::M2).bpm, 120);
  const struct {
    int percent;
    std::int64_t firstEnd, lastStart, lastEnd;
  } cases[] = {
      {50, 8000, 44000, 57000},
      {100, 4000, 22000, 28500},
      {150, 2667, 14667, 19000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.percent);
    const auto lines = tempoTimeline(alps, BeatGrid(120, c.percent), KeySettings{});
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].startMs, 0);
    EXPECT_EQ(lines[0].endMs, c.firstEnd);
    EXPECT_EQ(lines[0].groups, 8);
    EXPECT_EQ(lines[0].keys, 19);
    // No gap between lines.
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].startMs, lines[i - 1].endMs);
    EXPECT_EQ(lines[5].startMs, c.lastStart);
    EXPECT_EQ(lines[5].endMs, c.lastEnd);
  }
}

TEST(TempoTimeline, KeysFollowTheKeySettings) {
  ProblemSet s = twoLines();
  KeySettings shi;
  ASSERT_TRUE(shi.set("si", u"shi"));
  EXPECT_EQ(tempoTimeline(s, BeatGrid(120, 100), KeySettings{})[1].keys, 6);
  EXPECT_EQ(tempoTimeline(s, BeatGrid(120, 100), shi)[1].keys, 7);
}

struct LogCase {
  const char* name;
  std::vector<TimedKey> log;
  TempoSettings settings;
  Figures expected;
};

std::vector<TimedKey> log(std::initializer_list<std::pair<std::int64_t, std::u16string_view>> runs) {
  std::vector<TimedKey> out;
  for (const auto& [ms, keys] : runs) typeAt(out, ms, keys);
  return out;
}

TempoSettings at120(bool repeat = false, int offset = 0, bool flexible = false) {
  TempoSettings t;
  t.bpm = 120;
  t.repeatLine = repeat;
  t.offsetMs = offset;
  t.flexible = flexible;
  return t;
}

TEST(TempoRun, ScoresAndRanksScriptedKeyLogs) {
  const LogCase cases[] = {
      // かき done at 400 (600 ms left: +6), くしこ at 1600 (900 left: +9).
      {"all in time", log({{100, u"kaki"}, {1100, u"kusiko"}}), at120(), {115, 10, 0, 0, 10, TempoRank::S}},
      // The second line lost whole: 4 of 10 keys in time.
      {"one line untyped", log({{100, u"kaki"}}), at120(), {46, 4, 6, 0, 4, TempoRank::E}},
      {"a miss costs 5 and the S", log({{100, u"kq"}, {300, u"aki"}, {1100, u"kusiko"}}), at120(),
       {109, 10, 0, 1, 9, TempoRank::A}},
      // Lost keys end the combo as a miss does: 2, then 6.
      {"lost keys reset the combo", log({{100, u"ka"}, {1100, u"kusiko"}}), at120(), {89, 8, 2, 0, 6, TempoRank::C}},
      // Before a line opens (the count-in, or a finished line waiting for
      // the next) a key is neither in time nor a miss.
      {"keys before a line opens are ignored",
       log({{-900, u"ka"}, {100, u"kaki"}, {600, u"kusi"}, {1100, u"kusiko"}}), at120(),
       {115, 10, 0, 0, 10, TempoRank::S}},
      // The first window closes at 1000: the last two keys fall in the second
      // line, where "k" is right and "i" is a miss.
      {"a window closes on time", log({{800, u"ka"}, {1000, u"ki"}}), at120(), {25, 3, 7, 1, 2, TempoRank::E}},
      // The same keys 200 ms late on a machine whose sound lags 200 ms are all in time.
      {"the offset shifts the beat", log({{800, u"kaki"}, {1300, u"kusiko"}}), at120(false, 200),
       {110, 10, 0, 0, 10, TempoRank::S}},
      {"without it they come late", log({{800, u"kaki"}, {1300, u"kusiko"}}), at120(),
       {77, 8, 2, 2, 5, TempoRank::C}},
      // 行をくり返す: かき again from 1000 after losing two keys, then くしこ from 2000.
      {"a lost line starts again", log({{100, u"ka"}, {1100, u"kaki"}, {2100, u"kusiko"}}), at120(true),
       {135, 12, 2, 0, 10, TempoRank::B}},
      // The line starts over with a fresh judge in either judgement.
      {"a lost line starts again, どの綴りでも", log({{100, u"ka"}, {1100, u"kaki"}, {2100, u"kushiko"}}),
       at120(true, 0, true), {144, 13, 2, 0, 11, TempoRank::B}},
      // どの綴りでも: し typed shi is three keys in time.
      {"the flexible judgement", log({{100, u"kaki"}, {1100, u"kushiko"}}), at120(false, 0, true),
       {124, 11, 0, 0, 11, TempoRank::S}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProblemSet set = twoLines();
    FakeMidi midi;
    TempoRun run(set, KeySettings{}, &midi, nullptr, c.settings);
    ASSERT_TRUE(run.loaded());
    playKeyLog(run, c.log);
    EXPECT_EQ((Figures{run.score(), run.inTime(), run.lost(), run.misses(), run.maxCombo(), run.rank()}), c.expected);
  }
}

TEST(TempoRun, LineTableTellsFinishedLinesTheirTimeLeftAndLostLinesTheirKeys) {
  ProblemSet set = twoLines();
  FakeMidi midi;
  TempoRun run(set, KeySettings{}, &midi, nullptr, at120(true));
  playKeyLog(run, log({{100, u"ka"}, {1100, u"kaki"}, {2100, u"kusiko"}}));
  ASSERT_EQ(run.lineResults().size(), 3u);
  const TempoLineResult& lost = run.lineResults()[0];
  EXPECT_EQ(lost.line, 0);
  EXPECT_FALSE(lost.finished);
  EXPECT_EQ(lost.lost, 2);
  EXPECT_EQ(run.lineResults()[1].line, 0);
  EXPECT_TRUE(run.lineResults()[1].finished);
  EXPECT_EQ(run.lineResults()[1].timeLeftMs, 600);
  EXPECT_EQ(run.lineResults()[2].line, 1);
  EXPECT_EQ(run.lineResults()[2].timeLeftMs, 900);
  EXPECT_TRUE(run.ended());
}

TEST(TempoRank, ThresholdsByShareOfKeysInTime) {
  const struct {
    int inTime, lost, misses;
    TempoRank rank;
  } cases[] = {
      {100, 0, 0, TempoRank::S}, {100, 0, 1, TempoRank::A}, {95, 5, 0, TempoRank::A}, {94, 6, 0, TempoRank::B},
      {85, 15, 3, TempoRank::B}, {84, 16, 0, TempoRank::C}, {70, 30, 0, TempoRank::C}, {69, 31, 0, TempoRank::D},
      {50, 50, 0, TempoRank::D}, {49, 51, 0, TempoRank::E}, {0, 10, 0, TempoRank::E},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tempoRank(c.inTime, c.lost, c.misses), c.rank) << c.inTime << '/' << c.lost << '/' << c.misses;
  }
}

// The time of every metronome Note On, as the clock drives the run event by event.
struct Tick {
  std::int64_t ms;
  int velocity;
  bool operator==(const Tick&) const = default;
};

TEST(TempoRun, MetronomeTicksEveryBeatOnThePercussionChannel) {
  ProblemSet set = twoLines();
  FakeMidi midi;
  TempoRun run(set, KeySettings{}, &midi, nullptr, at120());
  std::vector<Tick> ticks;
  std::size_t seen = 0;
  std::int64_t now = 10000;
  auto collect = [&] {
    const auto sent = midi.sent();
    for (; seen < sent.size(); ++seen) {
      const ShortMessage& m = sent[seen];
      if (m.status == kPercussionNoteOn && m.data2 > 0) ticks.push_back({now - 10000, m.data2});
    }
  };
  run.start(now);
  collect();
  while (!run.ended()) {
    now = run.nextEventMs();
    run.advance(now);
    collect();
  }
  // Four count-in beats, then the five beats of the two lines; none at the song's end.
  const std::vector<Tick> expected = {{0, 64},    {500, 64},  {1000, 64}, {1500, 64}, {2000, 40},
                                      {2500, 40}, {3000, 40}, {3500, 40}, {4000, 40}};
  EXPECT_EQ(ticks, expected);
  EXPECT_EQ(now - 10000, 4500);
  // Each tick is ended before the next and after the last one.
  const auto sent = midi.sent();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), ShortMessage{kPercussionNoteOn, kTickKey, 0}), 9);
}

TEST(TempoRun, AfterAStallOnlyTheLatestTickSounds) {
  ProblemSet set = twoLines();
  FakeMidi midi;
  TempoRun run(set, KeySettings{}, &midi, nullptr, at120());
  run.start(0);
  midi.clear();
  run.advance(1600);  // beats -3, -2 and -1 were due
  const auto sent = midi.sent();
  ASSERT_EQ(sent.size(), 2u);  // the last tick ended, one new one
  EXPECT_EQ(sent[1], (ShortMessage{kPercussionNoteOn, kTickKey, kCountInVelocity}));
  EXPECT_EQ(run.nextEventMs(), 2000);
}

TEST(TempoRun, HitsSoundTheMelodyAsTheDrillDoes) {
  ProblemSet set = twoLines();
  FakeMidi midi;
  TempoRun run(set, KeySettings{}, &midi, nullptr, at120());
  run.start(-2000);
  midi.clear();
  run.type(100, u'k');
  run.type(150, u'a');  // a hold
  run.type(200, u'z');  // a miss: silent
  std::vector<ShortMessage> melody;
  for (const ShortMessage& m : midi.sent())
    if ((m.status & 0x0F) == 0) melody.push_back(m);  // channel 1, not the metronome
  const std::vector<ShortMessage> notes = {{0x90, 60, 0}, {0x90, 60, 0x7F}};
  EXPECT_EQ(melody, notes);
  EXPECT_EQ(run.typed(), u"ka");
  EXPECT_EQ(run.remaining(), u"ki");
}

TEST(TempoRun, ShowsTheWindowTheGroupAndTheCountIn) {
  ProblemSet set = twoLines();
  FakeMidi midi;
  TempoRun run(set, KeySettings{}, &midi, nullptr, at120());
  run.start(-2000);
  EXPECT_EQ(run.phase(), TempoRun::Phase::CountIn);
  EXPECT_EQ(run.countInLeft(-2000), 4);
  run.advance(-100);
  EXPECT_EQ(run.countInLeft(-100), 1);
  run.advance(1250);
  EXPECT_EQ(run.phase(), TempoRun::Phase::Open);
  EXPECT_EQ(run.windowLine(), 1);
  EXPECT_DOUBLE_EQ(run.windowFraction(1250), 250.0 / 1500.0);
  EXPECT_EQ(run.currentGroup(1250), 0);
  EXPECT_EQ(run.currentGroup(2100), 2);
  EXPECT_EQ(run.reading(1), u"く し こ");
  EXPECT_EQ(run.lineText(1), u"串粉");
}

TEST(TempoRun, WithoutMidiItDoesNotLoad) {
  ProblemSet set = twoLines();
  FakeMidi midi;
  midi.devices = 0;
  TempoRun run(set, KeySettings{}, &midi, nullptr, at120());
  EXPECT_FALSE(run.loaded());
  run.start(0);
  EXPECT_FALSE(run.started());
}

}  // namespace
}  // namespace lk
