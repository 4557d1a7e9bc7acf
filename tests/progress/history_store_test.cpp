// The history store: runs kept and read back whole, tallies that agree with
// the keystrokes, an upgrade from the first layout, and stores that cannot
// be used left exactly as they were.
#include "progress/history_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "fakes/fake_services.h"
#include "fakes/store_fixtures.h"

namespace lk {
namespace {

using Status = HistoryStore::Status;

// Reads the whole file as raw bytes, so a test can compare a store before and after an open byte
// for byte.
std::string readBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A run of `n` keys over a few units, with misses, from a seeded generator.
RunRecord randomRun(std::mt19937& gen, int n, DrillMode mode = DrillMode::Word, std::u16string title = u"初 級") {
  // Everything random comes from `gen`, so one seed always gives the same runs, and a test can
  // rebuild or compare them exactly.
  RunRecord r;
  r.mode = mode;
  r.title = std::move(title);
  // Every generated run shares this start time, so two records differ only in what was drawn or
  // set afterwards.
  r.started = LocalDateTime{2026, 3, 4, 5, 6, 7};
  // Six units, so the unit index drawn below as gen() % 6 always falls in 0..5. They mix one- and
  // two-character kana with single ASCII characters.
  r.units = {u"し", u"しゃ", u"っ", u"ん", u"h", u"-"};
  const std::u16string keys = u"shixtun-";
  // Each key adds 0 to 899 ms to the running clock, so times never go down within a generated run.
  // For example, draws of 120 and 850 give key times 120 and 970.
  std::int32_t ms = 0;
  for (int i = 0; i < n; ++i) {
    ms += static_cast<std::int32_t>(gen() % 900);
    const char16_t expected = keys[gen() % keys.size()];
    // About one key in five is a miss (gen() % 5 == 0). A miss redraws the typed key from the same
    // eight characters, so it can equal the expected key. The stored flag is hit && typed ==
    // expected, so such a key still counts as a miss.
    const bool hit = gen() % 5 != 0;
    const char16_t typed = hit ? expected : keys[gen() % keys.size()];
    // Questions start at i = 0, 7, 14, and so on. Each records the index of its first key and the
    // time of the key before it, or 0 for the first question. With n = 50 that gives eight
    // questions, at 0, 7, …, 49.
    if (i % 7 == 0) {  // a question every seven keys, shown at the last key of the one before
      // The digit is the question count modulo 10, so the first question ends in 0, the second in
      // 1, and the eleventh wraps back to 0.
      const std::u16string n(1, static_cast<char16_t>(u'0' + r.asked.size() % 10));
      r.asked.push_back(RunQuestion{u"問題" + n, u"mondai" + n, static_cast<std::uint32_t>(i),
                                    r.keys.empty() ? 0 : r.keys.back().ms});
    }
    r.keys.push_back(Keystroke{ms, expected, typed, static_cast<std::uint16_t>(gen() % r.units.size()),
                               static_cast<std::uint8_t>(gen() % 3), hit && typed == expected});
  }
  // chars is the key count. misses is recounted from the stored flags, so the record's totals
  // always agree with its keystrokes.
  r.chars = n;
  r.misses = static_cast<int>(std::count_if(r.keys.begin(), r.keys.end(), [](const Keystroke& k) { return !k.hit; }));
  // Whole seconds from the last key time, rounded up by adding one. For example, 1999 ms gives 2
  // and 2000 ms gives 3.
  r.seconds = ms / 1000 + 1;
  // Fixed figures that must come back unchanged from the store. The tally checks below never use
  // them.
  r.speed = 123;
  r.accuracy = 95;
  r.questions = 10;
  r.settings = "ka=ca saidai=30 koukaon=0";
  return r;
}

// Each test gets a fresh folder, and path() puts the store file inside it.
class HistoryStoreTest : public ::testing::Test {
 protected:
  test::FakeProgramFolder folder;
  std::filesystem::path path() const { return folder.root / kHistoryFileName; }
  // Any status other than Ok fails the test through EXPECT, but the pointer is still returned, so
  // callers can ASSERT_TRUE on it and stop there.
  std::unique_ptr<HistoryStore> open(HistoryStore::Mode mode = HistoryStore::Mode::ReadWrite) {
    Status status;
    auto store = HistoryStore::open(path(), status, mode);
    EXPECT_EQ(status, Status::Ok);
    return store;
  }
};

// The encoded blob must round-trip each field at its extremes: 70000 ms, character 0xFFFF, unit
// 65535 and 255. A time lower than the key before it must also come back as written.
TEST(KeystrokeColumn, EncodesAndDecodesEveryField) {
  const std::vector<Keystroke> keys = {{0, u'a', u'a', 0, 0, true},
                                       {70000, u'あ', u'\xffff', 65535, 255, false, true},
                                       {69999, u's', u'x', 3, 1, false}};  // a clock step back survives
  std::vector<Keystroke> back;
  ASSERT_TRUE(decodeKeystrokes(encodeKeystrokes(keys), back));
  EXPECT_EQ(back, keys);
  // Dropping the last byte must make decoding report failure rather than return a shorter list.
  std::string cut = encodeKeystrokes(keys);
  cut.pop_back();
  EXPECT_FALSE(decodeKeystrokes(cut, back));
  // Empty unit names keep their place in the list, and an empty encoding decodes to no units at
  // all.
  EXPECT_EQ(decodeUnits(encodeUnits({u"し", u"", u"ん"})), (std::vector<std::u16string>{u"し", u"", u"ん"}));
  EXPECT_TRUE(decodeUnits("").empty());
}

// Three runs are written in one session, then read back through a fresh read-only open, so the
// data is shown to survive closing.
TEST_F(HistoryStoreTest, RunsComeBackWholeAndInOrder) {
  std::mt19937 gen(7);
  std::vector<RunRecord> kept;
  {
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->schemaVersion(), HistoryStore::kSchemaVersion);
    for (int i = 0; i < 3; ++i) {
      // Run 1 is a music run with its own title. That gives a mode filter count of 1 and a title
      // filter count of 2.
      RunRecord r = randomRun(gen, 40 + i, i == 1 ? DrillMode::Music : DrillMode::Word, i == 1 ? u"歌" : u"初 級");
      ASSERT_EQ(store->addRun(r), Status::Ok);
      // addRun fills in r.id, and the kept copy carries it, so the equality check below covers ids
      // too.
      EXPECT_GT(r.id, 0);
      kept.push_back(r);
    }
  }
  auto store = open(HistoryStore::Mode::ReadOnly);
  ASSERT_TRUE(store);
  // lastRunIds(0) selects every run, and the records come back in the order the runs were added.
  const auto back = store->records(store->lastRunIds(0));
  ASSERT_EQ(back.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(back[i], kept[i]) << i;

  // runs(2) gives the summaries of the last two runs, oldest first: runs 1 and 2, so the second
  // has 42 keys.
  const auto summaries = store->runs(2);
  ASSERT_EQ(summaries.size(), 2u);
  EXPECT_EQ(summaries[0].id, kept[1].id);  // oldest of the last two first
  EXPECT_EQ(summaries[1].keyCount, 42);
  // A filter with only one field set matches on that field alone. A filter with both fields set
  // must match both, so the Char mode with this title finds nothing.
  EXPECT_EQ(store->runs(0, RunFilter{DrillMode::Music, std::nullopt}).size(), 1u);
  EXPECT_EQ(store->runs(0, RunFilter{std::nullopt, u"初 級"}).size(), 2u);
  const HistoryTotals t = store->totals();
  EXPECT_EQ(t.runs, 3);
  // 40 + 41 + 42 = 123 keys over all runs.
  EXPECT_EQ(t.keys, 40 + 41 + 42);
  // Totals of the runs a filter lets through.
  EXPECT_EQ(store->totals(RunFilter{DrillMode::Music, std::nullopt}).keys, 41);
  EXPECT_EQ(store->totals(RunFilter{std::nullopt, u"初 級"}).runs, 2);
  EXPECT_EQ(store->totals(RunFilter{DrillMode::Char, u"初 級"}).runs, 0);
  // The two Word runs share a title, so three runs give two courses.
  EXPECT_EQ(store->courses().size(), 2u);
}

// Twelve runs of 30 to 229 keys each. For each `last` (1, 5, 12, and 0 for all runs), the counts
// and misses per unit and per expected key are recounted from the decoded keystrokes and compared
// with the store's tallies.
TEST_F(HistoryStoreTest, TalliesAgreeWithARecountOfTheKeystrokes) {
  std::mt19937 gen(11);
  auto store = open();
  ASSERT_TRUE(store);
  for (int i = 0; i < 12; ++i) {
    RunRecord r = randomRun(gen, 30 + static_cast<int>(gen() % 200));
    ASSERT_EQ(store->addRun(r), Status::Ok);
  }
  for (int last : {1, 5, 12, 0}) {
    const auto runs = store->records(store->lastRunIds(last));
    std::map<std::u16string, std::pair<std::int64_t, std::int64_t>> units, keys;
    for (const RunRecord& r : runs) {
      for (const Keystroke& k : r.keys) {
        // unitOf maps the keystroke's unit index to that run's unit string, so units from
        // different runs merge by name.
        auto& u = units[std::u16string(r.unitOf(k))];
        // This recount files each key under the key that was expected.
        auto& e = keys[std::u16string(1, k.expected)];
        ++u.first;
        ++e.first;
        // The bool adds 1 for each miss and 0 for each hit.
        u.second += !k.hit;
        e.second += !k.hit;
      }
    }
    // Sizes must match, and every row must be in the recount with equal counts, so rows can be
    // neither missing nor extra. Rows must also come ordered by misses, highest first.
    auto check = [&](const std::vector<TallyRow>& rows, const auto& want, const char* what) {
      ASSERT_EQ(rows.size(), want.size()) << what << " last " << last;
      for (const TallyRow& row : rows) {
        auto it = want.find(row.name);
        ASSERT_NE(it, want.end()) << what;
        EXPECT_EQ(row.count, it->second.first) << what << " last " << last;
        EXPECT_EQ(row.misses, it->second.second) << what << " last " << last;
      }
      for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_GE(rows[i - 1].misses, rows[i].misses) << what;
    };
    check(store->unitTallies(last), units, "units");
    check(store->keyTallies(last), keys, "keys");
    // The same counts through the per-run statistics.
    for (const UnitStat& u : unitStats(runs)) {
      EXPECT_EQ(u.count, units[u.unit].first);
      EXPECT_EQ(u.misses, units[u.unit].second);
    }
  }
  // At most three units come back, in order of falling miss rate. The order is checked without
  // division: a/b ≥ c/d as a·d ≥ c·b. For example, 3/10 against 1/5 gives 15 ≥ 10.
  const auto weak = store->weakestUnits(20, 3);
  ASSERT_LE(weak.size(), 3u);
  for (std::size_t i = 1; i < weak.size(); ++i) {
    EXPECT_GE(weak[i - 1].misses * weak[i].count, weak[i].misses * weak[i - 1].count);
  }
}

// The first layout of the store, as version 1 wrote it.
void writeVersion1(const std::filesystem::path& p, const std::vector<RunRecord>& runs, bool damageLast = false) {
  // Builds the first layout with raw SQL: a runs table and a keystrokes table with one row per run
  // holding the encoded units and the key blob, marked user_version 1.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(p.string().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE runs(id INTEGER PRIMARY KEY AUTOINCREMENT, started TEXT NOT NULL, mode TEXT NOT "
                         "NULL, title TEXT NOT NULL, questions INTEGER NOT NULL, chars INTEGER NOT NULL, misses INTEGER "
                         "NOT NULL, seconds INTEGER NOT NULL, speed INTEGER NOT NULL, accuracy INTEGER NOT NULL, "
                         "settings TEXT NOT NULL);"
                         "CREATE TABLE keystrokes(run_id INTEGER PRIMARY KEY REFERENCES runs(id) ON DELETE CASCADE, "
                         "units TEXT NOT NULL, data BLOB NOT NULL);"
                         "PRAGMA user_version = 1;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // Most columns take fixed values. The title becomes "run i", and chars and misses come from the
  // record, so only these fields and the keys can be checked after an upgrade.
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const RunRecord& r = runs[i];
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO runs(started, mode, title, questions, chars, misses, seconds, speed, accuracy, "
                       "settings) VALUES('2026-01-02T03:04:05', 'word', ?1, 10, ?2, ?3, 30, 100, 90, '')",
                       -1, &s, nullptr);
    const std::string title = "run " + std::to_string(i);
    sqlite3_bind_text(s, 1, title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 2, r.chars);
    sqlite3_bind_int(s, 3, r.misses);
    ASSERT_EQ(sqlite3_step(s), SQLITE_DONE);
    sqlite3_finalize(s);
    // The keystroke row takes last_insert_rowid(), which ties it to the run row inserted just
    // before it.
    std::string data = encodeKeystrokes(r.keys);
    // Only the last run is damaged, so the file is still a valid database but one run's keys
    // cannot be decoded.
    if (damageLast && i + 1 == runs.size()) data.back() = '\x80';  // a varint that never ends
    const std::string units = encodeUnits(r.units);
    sqlite3_prepare_v2(db, "INSERT INTO keystrokes(run_id, units, data) VALUES(last_insert_rowid(), ?1, ?2)", -1, &s,
                       nullptr);
    sqlite3_bind_text(s, 1, units.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(s, 2, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(s), SQLITE_DONE);
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
}

// Upgrading from the first layout must keep every key and miss, first through a read-only open and
// then for good.
TEST_F(HistoryStoreTest, UpgradesTheFirstLayoutKeepingEveryRun) {
  std::mt19937 gen(3);
  const std::vector<RunRecord> old = {randomRun(gen, 50), randomRun(gen, 80)};
  writeVersion1(path(), old);
  {
    // Read-only: upgraded on a copy, the file stays in the first layout.
    const std::string before = readBytes(path());
    // The read-only open must read the old file, upgraded, without writing to it. reset() closes
    // the store before the bytes are compared.
    auto reader = open(HistoryStore::Mode::ReadOnly);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->totals().keys, 130);
    // lastRunIds(1) selects the newest run, which is old[1].
    EXPECT_EQ(reader->records(reader->lastRunIds(1))[0].keys, old[1].keys);
    reader.reset();
    EXPECT_EQ(readBytes(path()), before);
  }
  auto store = open();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->schemaVersion(), HistoryStore::kSchemaVersion);
  const auto back = store->records(store->lastRunIds(0));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].keys, old[1].keys);
  // The first layout stored "run 0" as the title, not the generated one, so that title is what
  // comes back.
  EXPECT_EQ(back[0].title, u"run 0");
  EXPECT_EQ(store->totals().keys, 130);
  std::int64_t misses = 0;
  for (const TallyRow& t : store->unitTallies(0)) misses += t.misses;
  // The upgraded unit tallies add up to the misses recorded in the keys, although the first layout
  // has no tally tables.
  EXPECT_EQ(misses, old[0].misses + old[1].misses);
  // New runs go in after the old ones.
  RunRecord r = randomRun(gen, 5);
  ASSERT_EQ(store->addRun(r), Status::Ok);
  // runs().back() is the newest run, so the new id sorts after both upgraded runs.
  EXPECT_EQ(store->runs().back().id, r.id);
  EXPECT_EQ(store->runs().size(), 3u);
}

// The second layout: the first with the tallies, filed by the expected key
// as version 2 did.
void writeVersion2(const std::filesystem::path& p, const std::vector<RunRecord>& runs) {
  // Builds on the first layout. Run ids on this fresh table start at 1, so i + 1 addresses run i
  // in the statements below.
  writeVersion1(p, runs);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(p.string().c_str(), &db), SQLITE_OK);
  std::string sql =
      "ALTER TABLE runs ADD COLUMN key_count INTEGER NOT NULL DEFAULT 0;"
      "CREATE TABLE run_keys(run_id INTEGER NOT NULL REFERENCES runs(id) ON DELETE CASCADE, key INTEGER NOT NULL, "
      "count INTEGER NOT NULL, misses INTEGER NOT NULL, PRIMARY KEY(run_id, key)) WITHOUT ROWID;"
      "CREATE TABLE run_units(run_id INTEGER NOT NULL REFERENCES runs(id) ON DELETE CASCADE, unit TEXT NOT NULL, "
      "count INTEGER NOT NULL, misses INTEGER NOT NULL, PRIMARY KEY(run_id, unit)) WITHOUT ROWID;"
      "CREATE INDEX runs_by_course ON runs(mode, title, id);";
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // Tallies per run, keyed by the expected key as the second layout filed them.
    std::map<char16_t, std::pair<int, int>> keys;
    for (const Keystroke& k : runs[i].keys) {
      ++keys[k.expected].first;
      keys[k.expected].second += !k.hit;
    }
    for (const auto& [key, cm] : keys) {
      // Each key is written as the number of its UTF-16 code unit.
      sql += "INSERT INTO run_keys VALUES(" + std::to_string(i + 1) + ", " + std::to_string(key) + ", " +
             std::to_string(cm.first) + ", " + std::to_string(cm.second) + ");";
    }
    // key_count is set to each run's number of keystrokes.
    sql += "UPDATE runs SET key_count = " + std::to_string(runs[i].keys.size()) + " WHERE id = " + std::to_string(i + 1) + ";";
  }
  sql += "PRAGMA user_version = 2;";
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

TEST_F(HistoryStoreTest, UpgradeKeepsWhetherARunWasFlexibleAndFilesHitsByTheKeyTyped) {
  // A run kept by version 2 in どの綴りでも: "shi" for し with the guide's
  // "i" recorded as expected on the hit of "h".
  RunRecord old;
  // Keys of one run of し: s hit; then i expected but h typed, still a hit; then i. Filed by
  // expected key, the second layout holds i twice.
  old.units = {u"し"};
  old.keys = {{100, u's', u's', 0, 0, true}, {200, u'i', u'h', 0, 1, true}, {300, u'i', u'i', 0, 2, true}};
  writeVersion2(path(), {old});

  auto store = open();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->schemaVersion(), HistoryStore::kSchemaVersion);
  ASSERT_EQ(store->runs().size(), 1u);
  EXPECT_FALSE(store->runs()[0].flexible);  // not known then: read as off
  const auto back = store->records(store->lastRunIds(0));
  ASSERT_EQ(back.size(), 1u);
  // After the upgrade, the hit on "h" reads back with "h" as its expected key.
  EXPECT_EQ(back[0].keys[1].expected, u'h');
  std::map<std::u16string, std::int64_t> keys;
  for (const TallyRow& t : store->keyTallies(0)) keys[t.name] = t.count;
  // Filed by the key typed, s, h and i count once each.
  EXPECT_EQ(keys, (std::map<std::u16string, std::int64_t>{{u"h", 1}, {u"i", 1}, {u"s", 1}}));

  std::mt19937 gen(9);
  RunRecord flexible = randomRun(gen, 10);
  flexible.flexible = true;
  ASSERT_EQ(store->addRun(flexible), Status::Ok);
  EXPECT_TRUE(store->runs().back().flexible);
  // The flexible flag and the whole record round-trip in the upgraded store.
  EXPECT_EQ(store->records({flexible.id})[0], flexible);
}

// A run of 演奏 of `title` at `percent` % scoring `score`.
RunRecord tempoRun(std::mt19937& gen, std::u16string title, int percent, int score, bool repeat = false) {
  // An eight-key run in tempo mode. The figures are score, rank "A", percent, 120 and the repeat
  // flag.
  RunRecord r = randomRun(gen, 8, DrillMode::Tempo, std::move(title));
  r.tempo = TempoFigures{score, "A", percent, 120, repeat};
  return r;
}

TEST_F(HistoryStoreTest, KeepsTheScoreRankAndTempoOfATempoRun) {
  std::mt19937 gen(11);
  auto store = open();
  ASSERT_TRUE(store);
  RunRecord run = tempoRun(gen, u"アルプス一万尺", 75, 1234);
  RunRecord music = randomRun(gen, 8, DrillMode::Music, u"アルプス一万尺");
  ASSERT_EQ(store->addRun(run), Status::Ok);
  ASSERT_EQ(store->addRun(music), Status::Ok);
  // records returns the runs in the order of the ids passed in.
  const auto back = store->records({run.id, music.id});
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0], run);
  EXPECT_EQ(back[0].tempo->rank, "A");
  // Only the tempo run carries tempo figures; the music run has none.
  EXPECT_FALSE(back[1].tempo.has_value());
  EXPECT_EQ(store->runs(0, RunFilter{DrillMode::Tempo, std::nullopt}).size(), 1u);
}

// The best score is the highest per song and percent, and runs with the repeat flag are left out.
// Tulip at 100 % has 300, 520 and 410, so the best is 520, while 999 is a repeat run. At 50 % the
// best is 900, and at 150 % there is none. The other song has 700, and an unknown song has none.
TEST_F(HistoryStoreTest, BestTempoScoreIsPerSongAndTempoWithoutPracticeRuns) {
  std::mt19937 gen(12);
  auto store = open();
  ASSERT_TRUE(store);
  std::vector<RunRecord> runs = {
      tempoRun(gen, u"チューリップ", 100, 300),  tempoRun(gen, u"チューリップ", 100, 520),
      tempoRun(gen, u"チューリップ", 100, 410),  tempoRun(gen, u"チューリップ", 50, 900),
      tempoRun(gen, u"チューリップ", 100, 999, true),  // 行をくり返す
      tempoRun(gen, u"大きな古時計", 100, 700),
  };
  // addRuns stores the whole list in one call.
  ASSERT_EQ(store->addRuns(runs), Status::Ok);
  const struct {
    std::u16string_view title;
    int percent;
    std::optional<int> best;
  } cases[] = {
      {u"チューリップ", 100, 520}, {u"チューリップ", 50, 900}, {u"チューリップ", 150, std::nullopt},
      {u"大きな古時計", 100, 700}, {u"アルプス一万尺", 100, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(store->bestTempoScore(c.title, c.percent), c.best) << c.percent;
}

// The third layout: the second with the flexible column, tallies by the key typed.
void writeVersion3(const std::filesystem::path& p, const std::vector<RunRecord>& runs) {
  // Adds the flexible column, default 0, and sets it to 1 for each run whose record is flexible.
  writeVersion2(p, runs);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(p.string().c_str(), &db), SQLITE_OK);
  std::string sql = "ALTER TABLE runs ADD COLUMN flexible INTEGER NOT NULL DEFAULT 0;";
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (runs[i].flexible) sql += "UPDATE runs SET flexible = 1 WHERE id = " + std::to_string(i + 1) + ";";
  }
  sql += "PRAGMA user_version = 3;";
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// Each case starts a new file from the same seed: the third layout alone, or with a questions
// table holding one row for run 1 at user_version 4. Both must open at schema version 5.
TEST_F(HistoryStoreTest, UpgradesToTheTempoTableFromVersionThreeOrFour) {
  const struct {
    const char* name;
    const char* more;  // what turns the third layout into the one tested
  } cases[] = {
      {"version 3", ""},
      {"version 4", "CREATE TABLE questions(run_id INTEGER NOT NULL REFERENCES runs(id) ON DELETE CASCADE,"
                    " idx INTEGER NOT NULL, text TEXT NOT NULL, romaji TEXT NOT NULL, first_key INTEGER NOT NULL,"
                    " shown_ms INTEGER NOT NULL, PRIMARY KEY(run_id, idx)) WITHOUT ROWID;"
                    "INSERT INTO questions VALUES(1, 0, 'q', 'ku', 0, 0); PRAGMA user_version = 4;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path());
    std::mt19937 gen(13);
    const RunRecord old = randomRun(gen, 10);
    writeVersion3(path(), {old});
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path().string().c_str(), &db), SQLITE_OK);
    // The empty string runs no statement, so the first case stays at version 3.
    ASSERT_EQ(sqlite3_exec(db, c.more, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->schemaVersion(), 5);
    const auto back = store->records(store->lastRunIds(1));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].keys, old.keys);
    // Version 4's questions are kept through the step to 5.
    EXPECT_EQ(back[0].asked.size(), std::string_view(c.more).empty() ? 0u : 1u);
    // Runs kept before the tempo table read back with no tempo figures.
    EXPECT_FALSE(back[0].tempo.has_value());
    RunRecord run = tempoRun(gen, u"チューリップ", 100, 250);
    ASSERT_EQ(store->addRun(run), Status::Ok);
    // The tempo run added after the upgrade is the only one for its song and percent, so its score
    // is the best.
    EXPECT_EQ(store->bestTempoScore(u"チューリップ", 100), 250);
  }
}

TEST_F(HistoryStoreTest, UpgradeToQuestionsKeepsEveryRunAndNewRunsKeepTheirQuestions) {
  std::mt19937 gen(13);
  std::vector<RunRecord> old = {randomRun(gen, 30), randomRun(gen, 45)};
  // One old run is flexible and the other is not, so the flag is checked both ways through the
  // upgrade.
  old[1].flexible = true;
  writeVersion3(path(), old);
  {
    // Read-only: read through a copy in memory, the file stays version 3.
    const std::string before = readBytes(path());
    auto reader = open(HistoryStore::Mode::ReadOnly);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->records(reader->lastRunIds(0)).size(), 2u);
    reader.reset();
    EXPECT_EQ(readBytes(path()), before);
  }
  auto store = open();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->schemaVersion(), HistoryStore::kSchemaVersion);
  const auto back = store->records(store->lastRunIds(0));
  ASSERT_EQ(back.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(back[i].keys, old[i].keys) << i;
    EXPECT_EQ(back[i].units, old[i].units) << i;
    EXPECT_EQ(back[i].flexible, old[i].flexible) << i;
    EXPECT_TRUE(back[i].asked.empty()) << "kept before questions were: " << i;
  }
  // 30 + 45 = 75 keys.
  EXPECT_EQ(store->totals().keys, 75);

  RunRecord fresh = randomRun(gen, 50);
  // Fifty keys give questions at 0, 7, …, 49, which makes eight.
  ASSERT_EQ(fresh.asked.size(), 8u);
  fresh.asked[3].text = u"東京特許許可局";  // texts of any length and script
  ASSERT_EQ(store->addRun(fresh), Status::Ok);
  store.reset();
  store = open(HistoryStore::Mode::ReadOnly);
  ASSERT_TRUE(store);
  // Ids missing from the store, such as 999, are dropped, and the rest keep the order asked.
  const auto kept = store->records({fresh.id, 999, back[0].id});
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0], fresh);
  EXPECT_TRUE(kept[1].asked.empty());  // an old run read after a new one takes none of its questions
}

TEST_F(HistoryStoreTest, FailedUpgradeLeavesTheFileAsItWas) {
  std::mt19937 gen(5);
  // The last run's blob is damaged, so the upgrade fails. Both modes must report Unreadable and
  // leave every byte alone.
  writeVersion1(path(), {randomRun(gen, 20), randomRun(gen, 20)}, true);
  const std::string before = readBytes(path());
  for (auto mode : {HistoryStore::Mode::ReadWrite, HistoryStore::Mode::ReadOnly}) {
    Status status;
    EXPECT_FALSE(HistoryStore::open(path(), status, mode));
    EXPECT_EQ(status, Status::Unreadable);
  }
  EXPECT_EQ(readBytes(path()), before);
}

TEST_F(HistoryStoreTest, UnusableFilesAreNeverChanged) {
  // Each case makes a file that no open may change: junk bytes, the SQLite header text followed by
  // junk, a database with some other table, or a runs table at user_version 99. The last case
  // reports TooNew instead of Unreadable.
  struct Case {
    const char* name;
    std::string bytes;  // empty: build an SQLite file below
    const char* sql;
    Status want;
  };
  const std::vector<Case> cases = {
      {"not a database", std::string(3000, 'x'), nullptr, Status::Unreadable},
      {"damaged header", "SQLite format 3" + std::string(1, '\0') + std::string(500, '\x7f'), nullptr,
       Status::Unreadable},
      {"someone else's database", "", "CREATE TABLE notes(x)", Status::Unreadable},
      {"newer version", "", "CREATE TABLE runs(x); PRAGMA user_version = 99", Status::TooNew},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(path());
    // The case is chosen by whether sql is set. A set sql builds a real database, and otherwise
    // the raw bytes are written as they are.
    if (c.sql) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(path().string().c_str(), &db), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    } else {
      folder.write(kHistoryFileName, c.bytes);
    }
    const std::string before = readBytes(path());
    for (auto mode : {HistoryStore::Mode::ReadWrite, HistoryStore::Mode::ReadOnly}) {
      Status status;
      EXPECT_FALSE(HistoryStore::open(path(), status, mode)) << c.name;
      EXPECT_EQ(status, c.want) << c.name;
    }
    EXPECT_EQ(readBytes(path()), before) << c.name;
  }
}

TEST_F(HistoryStoreTest, FolderThatCannotBeWritten) {
  // Root ignores permission bits, so it tries a folder no one may create files in.
  std::filesystem::path dir = folder.root / "locked";
  // The non-root branch leaves owner read and search, but not write, on the new folder.
  if (geteuid() == 0) {
    dir = "/proc/luminakey-test";
  } else {
    std::filesystem::create_directory(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  }
  Status status;
  EXPECT_FALSE(HistoryStore::open(dir / kHistoryFileName, status));
  EXPECT_EQ(status, Status::CannotOpen);
  // A store whose parent folder does not exist is not created, and the open reports CannotOpen.
  EXPECT_FALSE(HistoryStore::open(folder.root / "missing" / kHistoryFileName, status));
  EXPECT_EQ(status, Status::CannotOpen);
  // Owner rights are given back once the checks are done.
  if (geteuid() != 0) std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
}

TEST_F(HistoryStoreTest, LockedStoreRefusesAndKeepsWhatItHas) {
  std::mt19937 gen(9);
  auto store = open();
  ASSERT_TRUE(store);
  RunRecord first = randomRun(gen, 10);
  ASSERT_EQ(store->addRun(first), Status::Ok);

  // Another program holds the write lock.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path().string().c_str(), &other), SQLITE_OK);
  // A second connection takes the exclusive write lock. addRun then returns Busy, and the id stays
  // 0.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  RunRecord second = randomRun(gen, 10);
  EXPECT_EQ(store->addRun(second), Status::Busy);
  EXPECT_EQ(second.id, 0);
  Status status;
  // A new read-write open against the locked file reports Busy as well.
  EXPECT_FALSE(HistoryStore::open(path(), status));
  EXPECT_EQ(status, Status::Busy);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // After the other connection rolls back, the first run is still there and the same record can be
  // added.
  EXPECT_EQ(store->runs().size(), 1u);
  ASSERT_EQ(store->addRun(second), Status::Ok);
  EXPECT_EQ(store->runs().size(), 2u);
}

// A store of `runs` runs of 600 keys each: more pages than a small cache holds.
void writeRuns(const std::filesystem::path& db, int runs) {
  // A fixed seed and 600 keys per run. The store closes when it goes out of scope at return.
  std::mt19937 gen(11);
  std::vector<RunRecord> all;
  for (int i = 0; i < runs; ++i) all.push_back(randomRun(gen, 600));
  Status status;
  auto store = HistoryStore::open(db, status);
  ASSERT_TRUE(store);
  ASSERT_EQ(store->addRuns(all), Status::Ok);
}

TEST_F(HistoryStoreTest, ADamagedPageIsFoundOnOpenAndTheStoreIsNeverWritten) {
  writeRuns(path(), 40);
  // Corrupts a page in the middle of the file. Every open mode, including Existing, must report
  // Damaged and leave the bytes as they were.
  ASSERT_TRUE(test::damageMiddlePage(path()));
  const std::string before = readBytes(path());
  for (auto mode : {HistoryStore::Mode::ReadWrite, HistoryStore::Mode::Existing, HistoryStore::Mode::ReadOnly}) {
    Status status;
    EXPECT_FALSE(HistoryStore::open(path(), status, mode));
    EXPECT_EQ(status, Status::Damaged);
  }
  EXPECT_EQ(readBytes(path()), before);
}

TEST_F(HistoryStoreTest, AHotJournalIsRolledBackOnOpenInEveryMode) {
  for (auto mode : {HistoryStore::Mode::ReadOnly, HistoryStore::Mode::Existing, HistoryStore::Mode::ReadWrite}) {
    std::filesystem::remove(path());
    writeRuns(path(), 40);
    // leaveHotJournal leaves a non-empty journal behind. Each open must roll it back, so all 40
    // runs and their 600-key blobs read whole, and the journal file is gone.
    ASSERT_TRUE(test::leaveHotJournal(path())) << "the crash left pages of the change in the file";
    const std::filesystem::path journal = path().string() + "-journal";
    ASSERT_GT(std::filesystem::file_size(journal), 0u);
    auto store = open(mode);
    ASSERT_TRUE(store);
    const auto runs = store->runs();
    ASSERT_EQ(runs.size(), 40u);
    EXPECT_EQ(runs.front().title, u"初 級");
    EXPECT_EQ(store->records({runs.back().id}).front().keys.size(), 600u);
    EXPECT_FALSE(std::filesystem::exists(journal)) << "rolled back in the file itself";
  }
}

TEST_F(HistoryStoreTest, CopyMakesAWholeStoreOrNone) {
  writeRuns(path(), 3);
  const std::filesystem::path to = folder.root / "data" / kHistoryFileName;
  std::filesystem::create_directory(folder.root / "data");
  // The copy opens in Existing mode with all three runs.
  ASSERT_EQ(HistoryStore::copy(path(), to), Status::Ok);
  Status status;
  auto copy = HistoryStore::open(to, status, HistoryStore::Mode::Existing);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->runs().size(), 3u);
  copy.reset();
  // An existing target is never replaced; a damaged source gives no file.
  EXPECT_EQ(HistoryStore::copy(path(), to), Status::Failed);
  ASSERT_TRUE(test::damageMiddlePage(path()));
  const std::filesystem::path other = folder.root / "data" / "other.db";
  // A copy from the damaged source reports Damaged and leaves no target file behind.
  EXPECT_EQ(HistoryStore::copy(path(), other), Status::Damaged);
  EXPECT_FALSE(std::filesystem::exists(other));
}

}  // namespace
}  // namespace lk
