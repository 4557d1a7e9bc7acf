// 演奏 from the command line: the windows of a song at its tempo, and the
// score of a key log, both through the core the screen runs.
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/text.h"
#include "music/music_menu.h"
#include "music/songs.h"
#include "music/tempo_run.h"
#include "tools/command.h"
#include "tools/settings_args.h"

namespace lk::tool {

namespace {

// The run needs an output to load; the tool hears nothing.
class SilentMidi : public MidiOutput {
 public:
  // Reports one device and drops every message it is sent.
  int deviceCount() override { return 1; }
  void open() override {}
  void send(const ShortMessage&) override {}
  void reset() override {}
  void close() override {}
};

struct TempoArgs {
  ProblemSet set;
  KeySettings keys;
  TempoSettings tempo;
};

// Accepts only text that stoi consumes completely and that lies within [lo, hi]. For "12x", stoi
// stops after 2 of 3 characters. Empty or overflowing text makes stoi throw, which sets used = 0.
// Each of these cases ends in the same UsageError, which names the range.
int parseInt(const std::string& flag, const std::string& value, int lo, int hi) {
  std::size_t used = 0;
  int v = 0;
  try {
    v = std::stoi(value, &used);
  } catch (...) {
    used = 0;
  }
  if (used == 0 || used != value.size() || v < lo || v > hi)
    throw UsageError{flag + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi)};
  return v;
}

// --song N | --file FILE, [--tempo PCT], the key settings, and for the
// score also [--repeat] [--offset MS] [--flexible].
TempoArgs parseTempoArgs(const std::vector<std::string>& args, bool scoring) {
  std::vector<std::string> rest;
  TempoArgs t;
  // Only the arguments that parseSettingsArgs leaves in rest reach the loop below.
  t.keys = parseSettingsArgs(args, &rest);
  std::optional<int> song;
  std::optional<std::string> file;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    std::string a = rest[i];
    std::string value;
    const auto eq = a.find('=');
    // Only an argument starting with "--" is split at '='. "--tempo=80" becomes the flag "--tempo"
    // with the value "80", while "--tempo 80" takes its value from the next argument.
    const bool hasInline = a.starts_with("--") && eq != std::string::npos;
    if (hasInline) {
      value = a.substr(eq + 1);
      a = a.substr(0, eq);
    }
    auto takeValue = [&] {
      if (hasInline) return value;
      if (i + 1 >= rest.size()) throw UsageError{a + " needs a value"};
      // Advancing i here means the loop will not read the value again as a flag.
      return rest[++i];
    };
    if (a == "--song") {
      song = parseInt(a, takeValue(), 1, kBuiltInSongCount);
    } else if (a == "--file") {
      file = takeValue();
    } else if (a == "--tempo") {
      t.tempo.percent = parseInt(a, takeValue(), kTempoPercentMin, kTempoPercentMax);
    } else if (scoring && a == "--offset") {
      t.tempo.offsetMs = parseInt(a, takeValue(), kLatencyOffsetMinMs, kLatencyOffsetMaxMs);
    } else if (scoring && a == "--repeat" && !hasInline) {
      t.tempo.repeatLine = true;
    } else if (scoring && a == "--flexible" && !hasInline) {
      t.tempo.flexible = true;
    } else {
      // Quotes the argument as given, including any "=value" part.
      throw UsageError{"unexpected argument '" + rest[i] + "'"};
    }
  }
  // Giving both --song and --file, or neither, is an error. When one flag is repeated, the last
  // value wins.
  if (song.has_value() == file.has_value()) throw UsageError{"give one of --song N and --file FILE"};
  if (song) {
    // parseInt has already limited the number to 1..kBuiltInSongCount. A built-in song brings its
    // own bpm; a file gets kProblemFileBpm.
    const Song& s = builtInSong(static_cast<BuiltInSong>(*song));
    fillWithSong(t.set, s);
    t.tempo.bpm = s.bpm;
  } else {
    requireRegularFile(*file);
    MusicMenuFile menu;
    const MusicMenuFile::ReadOutcome out = menu.read(t.set, *file);
    // A non-empty message from the reader means the file could not be used.
    if (!out.message.empty()) throw InputError{*file + ": " + toUtf8(out.message)};
    t.tempo.bpm = kProblemFileBpm;
  }
  return t;
}

int tempo(const std::vector<std::string>& args, Io& io) {
  TempoArgs t = parseTempoArgs(args, false);
  // The grid combines the bpm with the --tempo percent. Rows are numbered from 1, under a header
  // naming the columns.
  const BeatGrid grid(t.tempo.bpm, t.tempo.percent);
  io.out << "line start_ms end_ms groups keys\n";
  int n = 0;
  for (const TimelineLine& l : tempoTimeline(t.set, grid, t.keys)) {
    io.out << ++n << ' ' << l.startMs << ' ' << l.endMs << ' ' << l.groups << ' ' << l.keys << '\n';
  }
  io.out.flush();
  return 0;
}

int tempoScore(const std::vector<std::string>& args, Io& io) {
  TempoArgs t = parseTempoArgs(args, true);
  SilentMidi midi;
  TempoRun run(t.set, t.keys, &midi, nullptr, t.tempo);
  std::vector<TimedKey> keys;
  // Starting at the lowest int64 lets the first key pass the order check. Equal times are allowed;
  // a time earlier than the line before is not.
  std::int64_t last = std::numeric_limits<std::int64_t>::min();
  int lineNo = 0;
  for (const std::string& line : readLines(io.in)) {
    ++lineNo;
    // Skipped lines are still counted, so error messages name the real line number.
    if (line.empty() || line.front() == '#') continue;
    const auto space = line.find(' ');
    // A log line reads "ms key"; for example, "1500 a" gives ms 1500 and the key u"a". A line with
    // no space gets an empty key and is rejected below.
    const std::u16string key = space == std::string::npos ? std::u16string() : fromUtf8(line.substr(space + 1));
    std::int64_t ms = 0;
    std::size_t used = 0;
    try {
      ms = std::stoll(line.substr(0, space), &used);
    } catch (...) {
      used = 0;
    }
    // used must equal the position of the space, so "15x0 a" fails. The key must be exactly one
    // UTF-16 unit.
    if (used == 0 || used != space || key.size() != 1)
      throw InputError{"line " + std::to_string(lineNo) + ": not 'ms key'"};
    if (ms < last) throw InputError{"line " + std::to_string(lineNo) + ": earlier than the line before"};
    last = ms;
    keys.push_back({ms, key.front()});
  }
  // The whole log is checked before any key reaches the run. The output is a single line, with its
  // fields in the order the usage text lists.
  playKeyLog(run, keys);
  io.out << run.score() << ' ' << tempoRankName(run.rank()) << ' ' << run.inTime() << ' ' << run.lost() << ' '
         << run.misses() << ' ' << run.maxCombo() << '\n';
  io.out.flush();
  return 0;
}

}  // namespace

LK_TOOL_COMMAND("tempo", "tempo (--song N | --file FILE) [--tempo PCT] [--set FIELD=VARIANT]...  line windows of 演奏",
                tempo);
// The usage text's tail names the output columns of tempoScore.
LK_TOOL_COMMAND("tempo-score",
                "tempo-score (--song N | --file FILE) [--tempo PCT] [--repeat] [--offset MS] [--flexible] < LOG"
                "  score rank in_time lost misses max_combo",
                tempoScore);

}  // namespace lk::tool
