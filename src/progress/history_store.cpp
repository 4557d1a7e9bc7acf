/*
 * Keeps the history of drill runs in an SQLite file: one summary row per run, its keystrokes
 * packed as a varint blob beside its newline-joined unit names, per-key and per-unit tallies
 * written with the run, the questions asked and, for 演奏 runs, their score row. open checks every
 * page, rolls a hot journal back on a private copy when it cannot be rolled back in place, and
 * brings older layouts up to date through chained upgrades, in place when writing and in an
 * in-memory copy when only reading. addRuns stores any number of runs in one immediate
 * transaction, and the readers record how their last query went in lastStatus_. All SQL goes
 * through the small Statement wrapper, which finalizes its statement when it leaves scope.
 */
#include "progress/history_store.h"

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <map>
#include <system_error>

#include "engine/text.h"

namespace lk {

namespace {

// ---- keystroke column -----------------------------------------------------

void putVarint(std::string& out, std::uint64_t v) {
  // Little-endian base-128: seven bits per byte, low group first, with the high bit set on every
  // byte but the last. For example 300 (0x12C) becomes 0xAC then 0x02; values below 128 take one
  // byte.
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7f) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

// Reads one varint written by putVarint and consumes its bytes from `in`. It fails when the input
// ends before a byte without the high bit, or when ten bytes (shifts 0 to 63) all carry it; on
// failure `in` may already have lost bytes.
bool getVarint(std::string_view& in, std::uint64_t& v) {
  v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (in.empty()) return false;
    const auto b = static_cast<unsigned char>(in.front());
    in.remove_prefix(1);
    v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
    if (!(b & 0x80)) return true;
  }
  return false;
}

// Zigzag maps signed to unsigned so that small magnitudes stay short as varints: 0→0, -1→1, 1→2,
// -2→3. v >> 63 is all ones for a negative v and zero otherwise.
std::uint64_t zigzag(std::int64_t v) { return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63); }
// Inverse of zigzag: 3 gives 1 XOR all ones, which is -2, and 2 gives 1.
std::int64_t unzigzag(std::uint64_t v) { return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1); }

// ---- statements -------------------------------------------------------------

// The first layout: runs and their keystrokes.
constexpr const char* kSchemaVersion1 = R"sql(
CREATE TABLE runs(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  started TEXT NOT NULL,
  mode TEXT NOT NULL,
  title TEXT NOT NULL,
  questions INTEGER NOT NULL,
  chars INTEGER NOT NULL,
  misses INTEGER NOT NULL,
  seconds INTEGER NOT NULL,
  speed INTEGER NOT NULL,
  accuracy INTEGER NOT NULL,
  settings TEXT NOT NULL
);
CREATE TABLE keystrokes(
  run_id INTEGER PRIMARY KEY REFERENCES runs(id) ON DELETE CASCADE,
  units TEXT NOT NULL,
  data BLOB NOT NULL
);
)sql";

// Version 2: the per-run tallies and the keystroke count, filled in from
// the keystrokes already kept (fillTallies) inside the same transaction.
constexpr const char* kUpgradeTo2 = R"sql(
ALTER TABLE runs ADD COLUMN key_count INTEGER NOT NULL DEFAULT 0;
CREATE TABLE run_keys(
  run_id INTEGER NOT NULL REFERENCES runs(id) ON DELETE CASCADE,
  key INTEGER NOT NULL,
  count INTEGER NOT NULL,
  misses INTEGER NOT NULL,
  PRIMARY KEY(run_id, key)
) WITHOUT ROWID;
CREATE TABLE run_units(
  run_id INTEGER NOT NULL REFERENCES runs(id) ON DELETE CASCADE,
  unit TEXT NOT NULL,
  count INTEGER NOT NULL,
  misses INTEGER NOT NULL,
  PRIMARY KEY(run_id, unit)
) WITHOUT ROWID;
CREATE INDEX runs_by_course ON runs(mode, title, id);
)sql";

// Version 3: whether a run was judged by any spelling (runs kept before
// read as not). The key tallies are counted again (upgradeTo3).
constexpr const char* kUpgradeTo3 = R"sql(
ALTER TABLE runs ADD COLUMN flexible INTEGER NOT NULL DEFAULT 0;
DELETE FROM run_keys;
)sql";

// Version 4: the questions of each run as the drill showed them, each with
// the romaji it was typed from and the index of its first key. Runs kept
// before have none.
constexpr const char* kUpgradeTo4 = R"sql(
CREATE TABLE questions(
  run_id INTEGER NOT NULL REFERENCES runs(id) ON DELETE CASCADE,
  idx INTEGER NOT NULL,
  text TEXT NOT NULL,
  romaji TEXT NOT NULL,
  first_key INTEGER NOT NULL,
  shown_ms INTEGER NOT NULL,
  PRIMARY KEY(run_id, idx)
) WITHOUT ROWID;
)sql";

// Version 5: what a run of 演奏 adds to its row (score, rank, tempo), in a
// table of its own so that it comes after any version 4 has made, whether
// or not that ran first.
constexpr const char* kUpgradeTo5 = R"sql(
CREATE TABLE IF NOT EXISTS tempo_runs(
  run_id INTEGER PRIMARY KEY REFERENCES runs(id) ON DELETE CASCADE,
  score INTEGER NOT NULL,
  rank TEXT NOT NULL,
  percent INTEGER NOT NULL,
  bpm INTEGER NOT NULL,
  repeat_line INTEGER NOT NULL
);
)sql";

// Maps an SQLite result code, extended or not, to a store status; masking with 0xff keeps the
// primary code, so for example SQLITE_BUSY_SNAPSHOT counts as Busy. Success codes, DONE and ROW
// included, give Ok, so callers that already know something failed turn Ok into Failed.
HistoryStore::Status statusOf(int rc) {
  switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
      return HistoryStore::Status::Ok;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return HistoryStore::Status::Busy;
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
      return HistoryStore::Status::Unreadable;
    case SQLITE_CORRUPT:
      return HistoryStore::Status::Damaged;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
      return HistoryStore::Status::CannotOpen;
    default:
      return HistoryStore::Status::Failed;
  }
}

// Owns one prepared statement. A failed prepare leaves stmt_ null and rc_ holding the error, which
// ok() reports, and step() then returns false without calling SQLite. It cannot be copied, so each
// statement is finalized once.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return rc_ == SQLITE_OK || rc_ == SQLITE_ROW || rc_ == SQLITE_DONE; }
  int rc() const { return rc_; }

  void bind(int i, std::int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
  // SQLITE_TRANSIENT makes SQLite copy the bytes at bind time, so callers may bind temporaries
  // such as the result of toUtf8 and let them die before stepping.
  void bind(int i, std::string_view text) {
    sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void bindBlob(int i, std::string_view bytes) {
    sqlite3_bind_blob(stmt_, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  }
  void bindNull(int i) { sqlite3_bind_null(stmt_, i); }

  // True while there is a row.
  bool step() {
    if (!stmt_) return false;
    rc_ = sqlite3_step(stmt_);
    return rc_ == SQLITE_ROW;
  }
  // Runs a statement that returns no rows; true when it completed.
  bool run() {
    // A statement that yields a row stops at SQLITE_ROW, not DONE, so run() reports false for it;
    // the code stays in rc().
    step();
    return rc_ == SQLITE_DONE;
  }
  // Clears the bindings as well as rewinding, so each reuse in a loop must bind every parameter
  // again.
  void reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

  std::int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
  bool isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
  // The view points into SQLite's buffer and stays valid only until the next step, reset or
  // finalize of this statement, which is why callers copy it (fromUtf8, std::string) before moving
  // on. A NULL column gives an empty view.
  std::string_view text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col))) : std::string_view();
  }
  std::string_view blob(int col) const {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, col));
    return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col))) : std::string_view();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

// Runs one or more semicolon-separated statements with no row callback and returns the first
// failing SQLite code or SQLITE_OK.
int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Per-run (keystrokes, misses) pairs, by expected key code and by unit name; std::map keeps them
// ordered, so rows are inserted in key order.
struct RunTallies {
  std::map<char16_t, std::pair<int, int>> keys;
  std::map<std::u16string, std::pair<int, int>> units;
};

// Every keystroke counts once under its expected key and once under its unit, and a miss also
// raises both second members. A unit index past the end of `units` is filed under the empty name.
// For example two keystrokes expecting 'k', one of them a miss, give keys['k'] = {2, 1}.
RunTallies tally(const std::vector<Keystroke>& keys, const std::vector<std::u16string>& units) {
  RunTallies t;
  for (const Keystroke& k : keys) {
    auto& kt = t.keys[k.expected];
    auto& ut = t.units[k.unit < units.size() ? units[k.unit] : std::u16string()];
    ++kt.first;
    ++ut.first;
    if (!k.hit) {
      ++kt.second;
      ++ut.second;
    }
  }
  return t;
}

int writeKeyTallies(sqlite3* db, std::int64_t runId, const RunTallies& t) {
  // One statement prepared once and reset after each row; (run_id, key) is the primary key, so
  // rows for a run can be written again only after its old ones are deleted, as upgradeTo3 does.
  Statement k(db, "INSERT INTO run_keys(run_id, key, count, misses) VALUES(?1, ?2, ?3, ?4)");
  if (!k.ok()) return k.rc();
  for (const auto& [key, cm] : t.keys) {
    k.bind(1, runId);
    k.bind(2, static_cast<std::int64_t>(key));
    k.bind(3, cm.first);
    k.bind(4, cm.second);
    if (!k.run()) return k.rc();
    k.reset();
  }
  return SQLITE_OK;
}

// Writes the tallies and the keystroke count of one run.
int writeTallies(sqlite3* db, std::int64_t runId, const std::vector<Keystroke>& keys,
                 const std::vector<std::u16string>& units) {
  // Key tallies first, then unit names as UTF-8 text, then key_count set to the number of
  // keystrokes. The first failing SQLite code is returned and nothing is undone here; that is left
  // to the caller's transaction.
  const RunTallies t = tally(keys, units);
  if (const int rc = writeKeyTallies(db, runId, t); rc != SQLITE_OK) return rc;
  Statement u(db, "INSERT INTO run_units(run_id, unit, count, misses) VALUES(?1, ?2, ?3, ?4)");
  if (!u.ok()) return u.rc();
  for (const auto& [unit, cm] : t.units) {
    u.bind(1, runId);
    u.bind(2, toUtf8(unit));
    u.bind(3, cm.first);
    u.bind(4, cm.second);
    if (!u.run()) return u.rc();
    u.reset();
  }
  Statement c(db, "UPDATE runs SET key_count = ?2 WHERE id = ?1");
  c.bind(1, runId);
  c.bind(2, static_cast<std::int64_t>(keys.size()));
  return c.run() ? SQLITE_OK : c.rc();
}

// Version 1 to 2: tallies of every run kept so far.
int upgradeTo2(sqlite3* db) {
  // Runs inside prepareSchema's transaction: creates the version 2 tables and index, then tallies
  // every stored keystroke column. `keys` is reused across rows because decodeKeystrokes clears it
  // first.
  int rc = exec(db, kUpgradeTo2);
  if (rc != SQLITE_OK) return rc;
  Statement all(db, "SELECT run_id, units, data FROM keystrokes ORDER BY run_id");
  if (!all.ok()) return all.rc();
  std::vector<Keystroke> keys;
  while (all.step()) {
    // A keystroke column that does not decode stops the upgrade rather than
    // losing the run's tallies silently.
    if (!decodeKeystrokes(all.blob(2), keys)) return SQLITE_FORMAT;
    rc = writeTallies(db, all.integer(0), keys, decodeUnits(all.text(1)));
    if (rc != SQLITE_OK) return rc;
  }
  // The loop ends as soon as step() stops returning a row; only SQLITE_DONE means every run was
  // read.
  return all.rc() == SQLITE_DONE ? SQLITE_OK : all.rc();
}

// Version 2 to 3: the key tallies again, from keystrokes read with every hit
// under the key typed (runs judged by any spelling used to file a hit under
// the guide's key).
int upgradeTo3(sqlite3* db) {
  // The DELETE in kUpgradeTo3 empties run_keys so the key rows can be inserted again without
  // clashing with the old ones; run_units stays as it was, since only the key a hit is filed under
  // changed.
  int rc = exec(db, kUpgradeTo3);
  if (rc != SQLITE_OK) return rc;
  Statement all(db, "SELECT run_id, units, data FROM keystrokes ORDER BY run_id");
  if (!all.ok()) return all.rc();
  std::vector<Keystroke> keys;
  while (all.step()) {
    if (!decodeKeystrokes(all.blob(2), keys)) return SQLITE_CORRUPT;
    rc = writeKeyTallies(db, all.integer(0), tally(keys, decodeUnits(all.text(1))));
    if (rc != SQLITE_OK) return rc;
  }
  return all.rc() == SQLITE_DONE ? SQLITE_OK : all.rc();
}

// Version 3 to 4: the questions table, empty.
int upgradeTo4(sqlite3* db) { return exec(db, kUpgradeTo4); }

// A run with no asked questions writes nothing. idx is the question's position in `asked`, which
// records() reads back with ORDER BY idx.
int writeQuestions(sqlite3* db, std::int64_t runId, const std::vector<RunQuestion>& asked) {
  if (asked.empty()) return SQLITE_OK;
  Statement q(db, "INSERT INTO questions(run_id, idx, text, romaji, first_key, shown_ms) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
  if (!q.ok()) return q.rc();
  for (std::size_t i = 0; i < asked.size(); ++i) {
    q.bind(1, runId);
    q.bind(2, static_cast<std::int64_t>(i));
    q.bind(3, toUtf8(asked[i].text));
    q.bind(4, toUtf8(asked[i].romaji));
    q.bind(5, static_cast<std::int64_t>(asked[i].firstKey));
    q.bind(6, static_cast<std::int64_t>(asked[i].shownMs));
    if (!q.run()) return q.rc();
    q.reset();
  }
  return SQLITE_OK;
}

// Version 4 (or 3) to 5: the table of 演奏; no run kept so far is one.
int upgradeTo5(sqlite3* db) { return exec(db, kUpgradeTo5); }

// Column positions follow kSummaryColumns exactly, 0 being id and 12 flexible; reordering one
// means reordering the other.
RunSummary readSummary(const Statement& s) {
  RunSummary r;
  r.id = s.integer(0);
  parseDateTime(s.text(1), r.started);
  parseDrillMode(s.text(2), r.mode);
  r.title = fromUtf8(s.text(3));
  r.questions = static_cast<int>(s.integer(4));
  r.chars = static_cast<int>(s.integer(5));
  r.misses = static_cast<int>(s.integer(6));
  r.seconds = static_cast<int>(s.integer(7));
  r.speed = static_cast<int>(s.integer(8));
  r.accuracy = static_cast<int>(s.integer(9));
  r.keyCount = static_cast<int>(s.integer(10));
  r.settings = std::string(s.text(11));
  r.flexible = s.integer(12) != 0;
  return r;
}

// Shared by runs() and records(); records() appends units and data after these thirteen, at
// positions 13 and 14.
constexpr const char* kSummaryColumns =
    "id, started, mode, title, questions, chars, misses, seconds, speed, accuracy, key_count, settings, flexible";

}  // namespace

// Five varints per keystroke: the time since the previous key (zigzagged, so a negative step still
// encodes), the expected key, the typed key, the unit index, and a packed field with the hit in
// bit 0, unitPos from bit 1 and afterPause in bit 9. For example a hit at unitPos 2 after a pause
// packs to 0x205, stored as 0x85 0x04.
std::string encodeKeystrokes(const std::vector<Keystroke>& keys) {
  std::string out;
  out.reserve(keys.size() * 6);
  std::int64_t previous = 0;
  for (const Keystroke& k : keys) {
    putVarint(out, zigzag(static_cast<std::int64_t>(k.ms) - previous));
    previous = k.ms;
    putVarint(out, k.expected);
    putVarint(out, k.typed);
    putVarint(out, k.unit);
    putVarint(out, (k.afterPause ? 0x200u : 0u) | (static_cast<std::uint64_t>(k.unitPos) << 1) | (k.hit ? 1u : 0u));
  }
  return out;
}

// Rebuilds the keystrokes in order, summing the steps back into absolute times. A truncated varint
// or a field out of range (a key or unit above 0xffff, a packed field above 0x3ff) fails the whole
// column, and `keys` then holds the keystrokes decoded before it. An empty column succeeds with no
// keystrokes.
bool decodeKeystrokes(std::string_view bytes, std::vector<Keystroke>& keys) {
  keys.clear();
  keys.reserve(bytes.size() / 5);  // five fields of a byte or more per key
  std::int64_t ms = 0;
  while (!bytes.empty()) {
    std::uint64_t step, expected, typed, unit, placeHit;
    if (!getVarint(bytes, step) || !getVarint(bytes, expected) || !getVarint(bytes, typed) ||
        !getVarint(bytes, unit) || !getVarint(bytes, placeHit)) {
      return false;
    }
    if (expected > 0xffff || typed > 0xffff || unit > 0xffff || placeHit > 0x3ff) return false;
    ms += unzigzag(step);
    const bool hit = (placeHit & 1) != 0;
    // A hit is the key typed; older records of flexible runs held the guide's key there.
    keys.push_back(Keystroke{static_cast<std::int32_t>(ms), static_cast<char16_t>(hit ? typed : expected),
                             static_cast<char16_t>(typed), static_cast<std::uint16_t>(unit),
                             static_cast<std::uint8_t>((placeHit >> 1) & 0xff), hit, (placeHit & 0x200) != 0});
  }
  return true;
}

// Joins the names with '\n' and no trailing separator, so {"ka", "shi"} becomes "ka\nshi".
std::string encodeUnits(const std::vector<std::u16string>& units) {
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (i) out.push_back('\n');
    out += toUtf8(units[i]);
  }
  return out;
}

// Splits at every '\n': "ka\n\nshi" gives three units, the middle one empty. Empty text, which is
// also what a NULL column reads as, gives no units at all.
std::vector<std::u16string> decodeUnits(std::string_view text) {
  std::vector<std::u16string> out;
  if (text.empty()) return out;
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = text.find('\n', start);
    out.push_back(fromUtf8(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start)));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return out;
}

namespace {

// PRAGMA quick_check reads every page (and, as the first read, rolls back a
// hot journal where the connection may write). Anything but "ok" is damage.
HistoryStore::Status checkPages(sqlite3* db, int* rcOut = nullptr) {
  // Ok only when the first row reads "ok". Without a row, a corrupt page gives Damaged, a file
  // that is no database Unreadable, and any other code its own status, with a code that maps to Ok
  // (no row at all) turned into Failed. rcOut receives the raw code so open() can tell
  // SQLITE_READONLY apart.
  Statement q(db, "PRAGMA quick_check(1)");
  const bool row = q.ok() && q.step();
  if (rcOut) *rcOut = q.rc();
  if (!row) {
    switch (q.rc() & 0xff) {
      case SQLITE_CORRUPT:
        return HistoryStore::Status::Damaged;
      case SQLITE_NOTADB:
        return HistoryStore::Status::Unreadable;
      default: {
        const HistoryStore::Status st = statusOf(q.rc());
        return st == HistoryStore::Status::Ok ? HistoryStore::Status::Failed : st;
      }
    }
  }
  return q.text(0) == "ok" ? HistoryStore::Status::Ok : HistoryStore::Status::Damaged;
}

// A copy of `db` in memory: reading it never touches the file again.
sqlite3* copyIntoMemory(sqlite3* db, int& rc) {
  // sqlite3_open may hand back a handle even when it fails, so the handle is closed either way.
  sqlite3* memory = nullptr;
  if (sqlite3_open(":memory:", &memory) != SQLITE_OK) {
    sqlite3_close(memory);
    rc = SQLITE_NOMEM;
    return nullptr;
  }
  // A backup step of -1 copies every page at once and returns SQLITE_DONE when finished; any other
  // result, or a failed init whose code is read from the destination, closes the copy and leaves
  // the code in rc.
  sqlite3_backup* copy = sqlite3_backup_init(memory, "main", db, "main");
  rc = copy ? sqlite3_backup_step(copy, -1) : sqlite3_errcode(memory);
  sqlite3_backup_finish(copy);
  if (rc != SQLITE_DONE) {
    sqlite3_close(memory);
    return nullptr;
  }
  rc = SQLITE_OK;
  return memory;
}

// SQLite's rollback journal sits beside the database under the same name with "-journal" appended.
std::filesystem::path journalOf(const std::filesystem::path& path) {
  return std::filesystem::path(path.string() + "-journal");
}

// The file and its hot journal copied to a private folder and opened there
// (which rolls the journal back on the copies), then taken into memory: how
// a crashed store in a folder the user cannot write is still read.
sqlite3* rollBackOnACopy(const std::filesystem::path& path, HistoryStore::Status& status) {
  // mkdtemp replaces the trailing XXXXXX with a unique name and creates the folder, open only to
  // this user.
  std::string pattern = (std::filesystem::temp_directory_path() / "luminakey-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    status = HistoryStore::Status::CannotOpen;
    return nullptr;
  }
  const std::filesystem::path dir = pattern;
  const std::filesystem::path copy = dir / kHistoryFileName;
  std::error_code ec;
  sqlite3* memory = nullptr;
  // Both the database and its journal must be copied, since the rollback needs the journal.
  // copy_file fails rather than overwrite, which the fresh folder never needs.
  if (std::filesystem::copy_file(path, copy, ec) && std::filesystem::copy_file(journalOf(path), journalOf(copy), ec)) {
    // The copies keep the originals' modes, which are why this path is taken.
    for (const auto& p : {copy, journalOf(copy)}) {
      std::filesystem::permissions(p, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
    }
    sqlite3* db = nullptr;
    // Opened read-write so that checkPages, as the first read, can roll the journal back on the
    // copies; only a store whose pages then check out is taken into memory.
    if (sqlite3_open_v2(copy.string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      status = checkPages(db);
      if (status == HistoryStore::Status::Ok) {
        int rc = SQLITE_OK;
        memory = copyIntoMemory(db, rc);
        if (!memory) status = HistoryStore::Status::Failed;
      }
    } else {
      status = HistoryStore::Status::CannotOpen;
    }
    sqlite3_close(db);
  } else {
    status = HistoryStore::Status::CannotOpen;
  }
  // The folder and both copies are removed whatever happened; the connection returned, if any,
  // lives only in memory.
  std::filesystem::remove_all(dir, ec);
  return memory;
}

}  // namespace

std::unique_ptr<HistoryStore> HistoryStore::open(const std::filesystem::path& path, Status& status, Mode mode) {
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  // Only ReadWrite may create a missing file; any other mode reports CannotOpen for a path that
  // does not exist.
  if (mode != Mode::ReadWrite && !exists) {
    status = Status::CannotOpen;
    return nullptr;
  }
  sqlite3* db = nullptr;
  // Even a reader opens for writing where it may, so that SQLite can roll
  // back a hot journal; ReadOnly still never changes the schema.
  const int flags = mode == Mode::ReadWrite ? (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) : SQLITE_OPEN_READWRITE;
  int rc = sqlite3_open_v2(path.string().c_str(), &db, flags, nullptr);
  // A reader that may not write the file gets a second, read-only open.
  if (rc != SQLITE_OK && mode == Mode::ReadOnly) {
    sqlite3_close(db);
    db = nullptr;
    rc = sqlite3_open_v2(path.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  }
  if (rc != SQLITE_OK) {
    // Closed even on failure, since a failed open may still return a handle.
    sqlite3_close(db);
    status = Status::CannotOpen;
    return nullptr;
  }
  // Another copy of the program may be writing a run: wait briefly, then give up.
  sqlite3_busy_timeout(db, 300);
  // From here the store owns the connection, so every early return below closes it.
  std::unique_ptr<HistoryStore> store(new HistoryStore(db));

  int checkRc = SQLITE_OK;
  status = checkPages(db, &checkRc);
  bool inMemory = false;
  // Only when the page check failed with SQLITE_READONLY on a read-only open and a journal lies
  // beside the file is the rollback done on a copy; `status` then becomes whatever rollBackOnACopy
  // reports.
  if (status != Status::Ok && mode == Mode::ReadOnly && (checkRc & 0xff) == SQLITE_READONLY &&
      std::filesystem::exists(journalOf(path), ec)) {
    // A hot journal this process may not roll back in place.
    sqlite3* memory = rollBackOnACopy(path, status);
    if (!memory) return nullptr;
    // reset closes the connection to the file; the in-memory one replaces it.
    store.reset(new HistoryStore(memory));
    inMemory = true;
  }
  if (status != Status::Ok) return nullptr;

  status = store->prepareSchema(mode);
  if (status == Status::Outdated) {
    // Read-only, but written by an older version: the file is copied into
    // memory and upgraded there, so it can be read without being changed.
    if (!inMemory) {
      sqlite3* memory = copyIntoMemory(store->db_, rc);
      if (!memory) {
        // A code that maps to Ok is still reported as Failed, so a missing copy never passes as
        // success.
        status = statusOf(rc) == Status::Ok ? Status::Failed : statusOf(rc);
        return nullptr;
      }
      store.reset(new HistoryStore(memory));
    }
    // The upgrades now run on the memory copy only; the file keeps its old layout.
    status = store->prepareSchema(Mode::ReadWrite);
  }
  if (status != Status::Ok) return nullptr;
  return store;
}

HistoryStore::Status HistoryStore::copy(const std::filesystem::path& from, const std::filesystem::path& to) {
  Status status;
  const auto source = open(from, status, Mode::ReadOnly);
  if (!source) return status;
  std::error_code ec;
  // Any entry at `to`, even a dangling symlink, refuses the copy, so nothing is ever overwritten.
  if (std::filesystem::exists(std::filesystem::symlink_status(to, ec))) return Status::Failed;
  // Written beside the target and linked to its name only when complete, so
  // an interrupted copy never stands in for the store it copies, and a
  // store another copy of the program started meanwhile is never replaced.
  std::filesystem::path temp = to;
  // The process id keeps two programs copying to the same target from sharing a temp file; a
  // leftover with the same name is removed first.
  temp += ".copy" + std::to_string(getpid());
  std::filesystem::remove(temp, ec);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(temp.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    // Copies the source, which may itself be an in-memory copy, page by page into the temp file in
    // one step.
    sqlite3_backup* b = sqlite3_backup_init(db, "main", source->db_, "main");
    rc = b ? sqlite3_backup_step(b, -1) : sqlite3_errcode(db);
    sqlite3_backup_finish(b);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  // A failed close turns an otherwise good copy into SQLITE_IOERR, since its pages may not all
  // have reached the file.
  if (sqlite3_close(db) != SQLITE_OK && rc == SQLITE_OK) rc = SQLITE_IOERR;
  if (rc == SQLITE_OK) {
    std::error_code seen;
    const auto there = [&] { return std::filesystem::exists(std::filesystem::symlink_status(to, seen)); };
    // A hard link fails when `to` already exists, so a store created meanwhile keeps its name; on
    // success the temp name is only a second name and is removed below.
    std::filesystem::create_hard_link(temp, to, ec);
    // A folder without hard links: the name is checked again just before.
    if (ec && !there()) std::filesystem::rename(temp, to, ec);
    const bool made = !ec || there();
    std::filesystem::remove(temp, ec);
    if (made) return Status::Ok;
    rc = SQLITE_CANTOPEN;
  }
  // The failure path clears the temp file and any journal SQLite left for it; the status returned
  // is never Ok.
  std::filesystem::remove(temp, ec);
  std::filesystem::remove(journalOf(temp), ec);
  status = statusOf(rc);
  return status == Status::Ok ? Status::Failed : status;
}

HistoryStore::~HistoryStore() { sqlite3_close(db_); }

HistoryStore::Status HistoryStore::prepareSchema(Mode mode) {
  // SQLite keeps foreign keys off on each connection unless this is set, and the ON DELETE CASCADE
  // clauses rely on them.
  exec(db_, "PRAGMA foreign_keys = ON");
  // Every check and change of the schema happens under one write lock, so
  // two programs starting together cannot both create or upgrade it.
  const bool writing = mode != Mode::ReadOnly;
  // BEGIN IMMEDIATE takes the write lock at once, so the version read below cannot change before
  // the upgrades write.
  if (writing) {
    const int rc = exec(db_, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return statusOf(rc);
  }
  // Every failure after BEGIN rolls back and never reports Ok.
  auto fail = [&](int rc) {
    if (writing) exec(db_, "ROLLBACK");
    return statusOf(rc) == Status::Ok ? Status::Failed : statusOf(rc);
  };

  // user_version is 0 in a new file and in any file this code has not stamped.
  Statement v(db_, "PRAGMA user_version");
  if (!v.ok()) return fail(v.rc());
  if (!v.step()) return fail(v.rc());
  version_ = static_cast<int>(v.integer(0));
  // sqlite_master lists every schema object; the count only tells an empty file from someone
  // else's.
  Statement t(db_, "SELECT count(*) FROM sqlite_master");
  if (!t.ok() || !t.step()) return fail(t.rc());
  const std::int64_t tables = t.integer(0);

  if (version_ > kSchemaVersion) {
    if (writing) exec(db_, "ROLLBACK");
    return Status::TooNew;
  }
  // A file with tables but no version of ours belongs to someone else.
  if (version_ == 0 && tables > 0) return fail(SQLITE_NOTADB);
  // A reader never changes the file: the current layout is Ok, an empty file CannotOpen, and an
  // older layout Outdated, which open() then upgrades in memory.
  if (mode == Mode::ReadOnly) {
    if (version_ == kSchemaVersion) return Status::Ok;
    return version_ == 0 ? Status::CannotOpen : Status::Outdated;
  }
  // Each step runs for every version below it, so the chain starts wherever the file is: a version
  // 2 file runs upgradeTo3, upgradeTo4 and upgradeTo5, and a new file runs all of them after
  // kSchemaVersion1. user_version is stamped last, in the same transaction, so a failure leaves
  // the file at its old version.
  if (version_ < kSchemaVersion) {
    int rc = SQLITE_OK;
    if (version_ == 0) rc = exec(db_, kSchemaVersion1);
    if (rc == SQLITE_OK && version_ <= 1) rc = upgradeTo2(db_);
    if (rc == SQLITE_OK && version_ <= 2) rc = upgradeTo3(db_);
    if (rc == SQLITE_OK && version_ <= 3) rc = upgradeTo4(db_);
    if (rc == SQLITE_OK && version_ <= 4) rc = upgradeTo5(db_);
    if (rc == SQLITE_OK) rc = exec(db_, ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    if (rc != SQLITE_OK) return fail(rc);
    version_ = kSchemaVersion;
  }
  // Also ends the transaction when the layout was already current.
  const int rc = exec(db_, "COMMIT");
  if (rc != SQLITE_OK) return fail(rc);
  return Status::Ok;
}

// Inserts one run and every row filed under its id, relying on the transaction of addRuns to undo
// a partial insert; run.id is set only once all rows were written.
int HistoryStore::insertRun(RunRecord& run) {
  Statement r(db_,
              "INSERT INTO runs(started, mode, title, questions, chars, misses, seconds, speed, accuracy, settings,"
              " flexible) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
  if (!r.ok()) return r.rc();
  r.bind(1, formatDateTime(run.started));
  r.bind(2, drillModeName(run.mode));
  r.bind(3, toUtf8(run.title));
  r.bind(4, run.questions);
  r.bind(5, run.chars);
  r.bind(6, run.misses);
  r.bind(7, run.seconds);
  r.bind(8, run.speed);
  r.bind(9, run.accuracy);
  r.bind(10, run.settings);
  r.bind(11, run.flexible ? 1 : 0);
  if (!r.run()) return r.rc();
  // The id AUTOINCREMENT gave the runs row; every other table uses it as run_id.
  const std::int64_t id = sqlite3_last_insert_rowid(db_);

  Statement k(db_, "INSERT INTO keystrokes(run_id, units, data) VALUES(?1, ?2, ?3)");
  if (!k.ok()) return k.rc();
  k.bind(1, id);
  k.bind(2, encodeUnits(run.units));
  k.bindBlob(3, encodeKeystrokes(run.keys));
  if (!k.run()) return k.rc();
  int rc = writeTallies(db_, id, run.keys, run.units);
  if (rc == SQLITE_OK) rc = writeQuestions(db_, id, run.asked);
  if (rc != SQLITE_OK) return rc;
  // Only runs carrying tempo figures get a tempo_runs row.
  if (run.tempo) {
    Statement t(db_,
                "INSERT INTO tempo_runs(run_id, score, rank, percent, bpm, repeat_line) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    if (!t.ok()) return t.rc();
    t.bind(1, id);
    t.bind(2, run.tempo->score);
    t.bind(3, run.tempo->rank);
    t.bind(4, run.tempo->percent);
    t.bind(5, run.tempo->bpm);
    t.bind(6, run.tempo->repeatLine ? 1 : 0);
    if (!t.run()) return t.rc();
  }
  run.id = id;
  return SQLITE_OK;
}

// A single run is a span of one, so it shares the transaction and the id handling.
HistoryStore::Status HistoryStore::addRun(RunRecord& run) { return addRuns(std::span<RunRecord>(&run, 1)); }

// All runs go in one transaction: either every one is kept or none is.
HistoryStore::Status HistoryStore::addRuns(std::span<RunRecord> runs) {
  int rc = exec(db_, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return lastStatus_ = statusOf(rc);
  for (RunRecord& run : runs) {
    rc = insertRun(run);
    if (rc != SQLITE_OK) break;
  }
  if (rc == SQLITE_OK) rc = exec(db_, "COMMIT");
  if (rc != SQLITE_OK) {
    exec(db_, "ROLLBACK");
    // Nothing was kept: no run may claim an id.
    for (RunRecord& run : runs) run.id = 0;
    const Status s = statusOf(rc);
    return lastStatus_ = (s == Status::Ok ? Status::Failed : s);
  }
  return lastStatus_ = Status::Ok;
}

std::vector<RunSummary> HistoryStore::runs(int last, const RunFilter& filter) const {
  // A NULL parameter switches its condition off, so an empty filter matches every run.
  const std::string sql = std::string("SELECT ") + kSummaryColumns +
                          " FROM runs WHERE (?1 IS NULL OR mode = ?1) AND (?2 IS NULL OR title = ?2)"
                          " ORDER BY id DESC LIMIT ?3";
  Statement s(db_, sql.c_str());
  std::vector<RunSummary> out;
  if (!s.ok()) return lastStatus_ = statusOf(s.rc()), out;
  if (filter.mode) s.bind(1, drillModeName(*filter.mode)); else s.bindNull(1);
  if (filter.title) s.bind(2, toUtf8(*filter.title)); else s.bindNull(2);
  // SQLite treats a negative LIMIT as none, so a `last` of 0 or below returns every run.
  s.bind(3, last > 0 ? last : -1);
  while (s.step()) out.push_back(readSummary(s));
  lastStatus_ = statusOf(s.rc());
  // The newest `last` rows are picked by id descending, then reversed into oldest first: with ids
  // 1 to 10 and last 3 the result is 8, 9, 10.
  std::reverse(out.begin(), out.end());
  return out;
}

HistoryStore::Status HistoryStore::forEachRunKeys(std::int64_t afterId,
                                                 const std::function<void(const RunRecord&)>& f) const {
  // The LEFT JOIN visits runs without a keystrokes row too; their NULL columns decode to no units
  // and no keystrokes. afterId lets a caller resume after the last id it saw.
  Statement s(db_,
              "SELECT runs.id, runs.mode, k.units, k.data FROM runs LEFT JOIN keystrokes AS k ON k.run_id = runs.id"
              " WHERE runs.id > ?1 ORDER BY runs.id");
  if (!s.ok()) return lastStatus_ = statusOf(s.rc());
  s.bind(1, afterId);
  // One record is reused for every row, so f sees only the id, mode, units and keys of the current
  // run and must copy whatever it keeps.
  RunRecord r;
  while (s.step()) {
    r.id = s.integer(0);
    parseDrillMode(s.text(1), r.mode);
    r.units = decodeUnits(s.text(2));
    // A column that does not decode is passed on with no keystrokes rather than stopping the walk.
    if (!decodeKeystrokes(s.blob(3), r.keys)) r.keys.clear();
    f(r);
  }
  return lastStatus_ = statusOf(s.rc());
}

std::vector<std::int64_t> HistoryStore::lastRunIds(int last) const {
  // The same window as runs(): the newest `last` ids, returned in ascending order, all of them
  // when last is 0 or below.
  Statement s(db_, "SELECT id FROM runs ORDER BY id DESC LIMIT ?1");
  std::vector<std::int64_t> out;
  s.bind(1, last > 0 ? last : -1);
  while (s.step()) out.push_back(s.integer(0));
  lastStatus_ = statusOf(s.rc());
  std::reverse(out.begin(), out.end());
  return out;
}

std::vector<RunRecord> HistoryStore::records(const std::vector<std::int64_t>& ids) const {
  const std::string sql = std::string("SELECT ") + kSummaryColumns +
                          ", k.units, k.data FROM runs LEFT JOIN keystrokes AS k ON k.run_id = runs.id WHERE id = ?1";
  Statement s(db_, sql.c_str());
  // Prepared once and rebound for each id.
  Statement q(db_, "SELECT text, romaji, first_key, shown_ms FROM questions WHERE run_id = ?1 ORDER BY idx");
  std::vector<RunRecord> out;
  // One read transaction for them all: outside one, every row would take
  // and drop the file's lock and check the file again.
  const bool batch = ids.size() > 1 && sqlite3_get_autocommit(db_) != 0 && exec(db_, "BEGIN") == SQLITE_OK;
  // Ids with no run are skipped, so the result may be shorter than `ids`; it keeps their order.
  for (std::int64_t id : ids) {
    s.bind(1, id);
    const bool found = s.step();
    lastStatus_ = statusOf(s.rc());
    if (found) {
      const RunSummary sum = readSummary(s);
      RunRecord r;
      r.id = sum.id;
      r.mode = sum.mode;
      r.started = sum.started;
      r.title = sum.title;
      r.questions = sum.questions;
      r.chars = sum.chars;
      r.misses = sum.misses;
      r.seconds = sum.seconds;
      r.speed = sum.speed;
      r.accuracy = sum.accuracy;
      r.settings = sum.settings;
      r.flexible = sum.flexible;
      r.units = decodeUnits(s.text(13));
      if (!decodeKeystrokes(s.blob(14), r.keys)) r.keys.clear();
      q.bind(1, id);
      while (q.step()) {
        // first_key is clamped into the uint32 range, so a negative stored value reads as 0.
        r.asked.push_back(RunQuestion{fromUtf8(q.text(0)), fromUtf8(q.text(1)),
                                      static_cast<std::uint32_t>(std::clamp<std::int64_t>(q.integer(2), 0, std::numeric_limits<std::uint32_t>::max())),
                                      static_cast<std::int32_t>(q.integer(3))});
      }
      if (const Status read = statusOf(q.rc()); read != Status::Ok) lastStatus_ = read;
      q.reset();
      // The tempo row is looked up only for runs of that mode; without one, tempo stays empty.
      if (r.mode == DrillMode::Tempo) {
        Statement t(db_, "SELECT score, rank, percent, bpm, repeat_line FROM tempo_runs WHERE run_id = ?1");
        t.bind(1, r.id);
        if (t.step()) {
          r.tempo = TempoFigures{static_cast<int>(t.integer(0)), std::string(t.text(1)), static_cast<int>(t.integer(2)),
                                 static_cast<int>(t.integer(3)), t.integer(4) != 0};
        }
      }
      out.push_back(std::move(r));
    }
    s.reset();
    // Reading stops at the first failure and returns the records read so far.
    if (lastStatus_ != Status::Ok) break;
  }
  // Only a transaction this call opened is committed; one the caller had open stays open.
  if (batch) exec(db_, "COMMIT");
  return out;
}

std::optional<int> HistoryStore::bestTempoScore(std::u16string_view title, int percent) const {
  Statement s(db_,
              "SELECT max(t.score) FROM tempo_runs AS t JOIN runs ON runs.id = t.run_id"
              " WHERE runs.mode = ?1 AND runs.title = ?2 AND t.percent = ?3 AND t.repeat_line = 0");
  s.bind(1, drillModeName(DrillMode::Tempo));
  s.bind(2, toUtf8(title));
  s.bind(3, percent);
  std::optional<int> best;
  // max() over no rows still yields one row holding NULL, which becomes no score; runs with
  // repeat_line set never count.
  if (s.step() && !s.isNull(0)) best = static_cast<int>(s.integer(0));
  lastStatus_ = statusOf(s.rc());
  return best;
}

HistoryTotals HistoryStore::totals(const RunFilter& filter) const {
  // coalesce turns the sums into 0 when no run matches the filter, whose NULL parameters work as
  // in runs().
  Statement s(db_,
              "SELECT count(*), coalesce(sum(key_count), 0), coalesce(sum(seconds), 0) FROM runs"
              " WHERE (?1 IS NULL OR mode = ?1) AND (?2 IS NULL OR title = ?2)");
  HistoryTotals t;
  if (filter.mode) s.bind(1, drillModeName(*filter.mode)); else s.bindNull(1);
  if (filter.title) s.bind(2, toUtf8(*filter.title)); else s.bindNull(2);
  if (s.step()) {
    t.runs = static_cast<int>(s.integer(0));
    t.keys = s.integer(1);
    t.seconds = s.integer(2);
  }
  return t;
}

std::vector<std::pair<DrillMode, std::u16string>> HistoryStore::courses() const {
  Statement s(db_, "SELECT DISTINCT mode, title FROM runs ORDER BY mode, title");
  std::vector<std::pair<DrillMode, std::u16string>> out;
  while (s.step()) {
    DrillMode m;
    // A mode text that does not parse is left out of the list.
    if (parseDrillMode(s.text(0), m)) out.emplace_back(m, fromUtf8(s.text(1)));
  }
  return out;
}

std::vector<TallyRow> HistoryStore::tallies(const char* table, const char* column, int last) const {
  // table and column are pasted into the SQL text, so they come only from unitTallies and
  // keyTallies; the sums cover the runs in the newest-`last` window.
  const std::string sql = std::string("SELECT ") + column + ", sum(count), sum(misses) FROM " + table +
                          " WHERE run_id IN (SELECT id FROM runs ORDER BY id DESC LIMIT ?1) GROUP BY " + column;
  Statement s(db_, sql.c_str());
  std::vector<TallyRow> out;
  s.bind(1, last > 0 ? last : -1);
  const bool isKey = std::string_view(column) == "key";
  while (s.step()) {
    TallyRow row;
    // Key rows hold a UTF-16 code unit as an integer, which becomes a one-character name.
    row.name = isKey ? std::u16string(1, static_cast<char16_t>(s.integer(0))) : fromUtf8(s.text(0));
    row.count = s.integer(1);
    row.misses = s.integer(2);
    out.push_back(std::move(row));
  }
  lastStatus_ = statusOf(s.rc());
  // Most misses first, then by name.
  std::sort(out.begin(), out.end(), [](const TallyRow& a, const TallyRow& b) {
    if (a.misses != b.misses) return a.misses > b.misses;
    return a.name < b.name;
  });
  return out;
}

std::vector<TallyRow> HistoryStore::unitTallies(int last) const { return tallies("run_units", "unit", last); }
std::vector<TallyRow> HistoryStore::keyTallies(int last) const { return tallies("run_keys", "key", last); }

std::vector<TallyRow> HistoryStore::weakestUnits(int last, int limit) const {
  std::vector<TallyRow> all = unitTallies(last);
  // Rows with no miss or no count are dropped, which also keeps every count below positive.
  std::erase_if(all, [](const TallyRow& r) { return r.misses == 0 || r.count == 0; });
  // Highest miss rate first; of equal rates, the one missed more often.
  std::stable_sort(all.begin(), all.end(), [](const TallyRow& a, const TallyRow& b) {
    // Rates are compared by cross-multiplication, with no division: 3 misses in 10 against 1 in 2
    // gives 3×2 = 6 against 1×10 = 10, so the unit missed 1 time in 2 comes first.
    const std::int64_t l = a.misses * b.count, r = b.misses * a.count;
    if (l != r) return l > r;
    return a.misses > b.misses;
  });
  // A negative limit keeps them all.
  if (limit >= 0 && static_cast<int>(all.size()) > limit) all.resize(static_cast<std::size_t>(limit));
  return all;
}

}  // namespace lk
