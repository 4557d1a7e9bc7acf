#pragma once

// One finished drill run as the history keeps it: its figures and every key
// typed, with the unit each expected key helps type. The keystroke recorder
// fills it; the history store and the analyses read it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/key_settings.h"
#include "records/date_time.h"

namespace lk {

enum class DrillMode { Word, Char, Music, Course, Tempo };

// "word", "char", "music", "course", "tempo" (演奏): the names of the store and the tool.
std::string_view drillModeName(DrillMode mode);
// Inverse of drillModeName; false for an unknown name.
bool parseDrillMode(std::string_view name, DrillMode& mode);

struct Keystroke {
  std::int32_t ms = 0;        // since the drill's clock started
  char16_t expected = 0;      // the key the drill waited for
  char16_t typed = 0;         // the key that came
  std::uint16_t unit = 0;     // index into RunRecord::units
  std::uint8_t unitPos = 0;   // place of the expected key within its unit's keys
  bool hit = false;           // the drill accepted it
  // The first key of a question that had been shown for kPauseMs or more:
  // its time is a wait, not typing, and the slowness figures leave it out.
  bool afterPause = false;

  bool operator==(const Keystroke&) const = default;
};

// What a run of 演奏 adds: its score and rank, and the tempo it was played at.
struct TempoFigures {
  int score = 0;
  std::string rank;  // "S" … "E"
  int percent = 100;  // テンポ
  int bpm = 0;        // the song's own tempo
  bool repeatLine = false;  // 行をくり返す: practice, not a best score

  bool operator==(const TempoFigures&) const = default;
};

// One question as the drill showed it: the text on screen, the romaji it was
// typed from (before the key settings rewrote it), and where its keys begin.
// Its keys run to the next question's first key (or the run's end); a
// question finished without a key (nothing to type) has none.
struct RunQuestion {
  std::u16string text;
  std::u16string romaji;
  std::uint32_t firstKey = 0;  // index into RunRecord::keys
  std::int32_t shownMs = 0;    // on screen from
  bool operator==(const RunQuestion&) const = default;
};

struct RunRecord {
  std::int64_t id = 0;  // the store's id once kept; 0 before
  DrillMode mode = DrillMode::Word;
  LocalDateTime started;
  std::u16string title;
  int questions = 0;
  int chars = 0;
  int misses = 0;
  int seconds = 0;
  int speed = 0;     // 文字/分
  int accuracy = 0;  // percent
  bool flexible = false;  // judged by any spelling (どの綴りでも); the one-character drill never is
  std::string settings;  // the key settings in force, see describeKeySettings
  std::vector<std::u16string> units;  // each unit once, in order of first use
  std::vector<Keystroke> keys;
  // The questions in the order asked (word and music drills); none for the
  // one-character drill and for runs kept before questions were.
  std::vector<RunQuestion> asked;
  std::optional<TempoFigures> tempo;  // mode Tempo only

  std::u16string_view unitOf(const Keystroke& k) const {
    return k.unit < units.size() ? std::u16string_view(units[k.unit]) : std::u16string_view();
  }
  // Keys [first, end) of question `q` of `asked`.
  std::pair<std::size_t, std::size_t> keysOf(std::size_t q) const;
  bool operator==(const RunRecord&) const = default;
};

// The rows that differ from the canonical spelling as "field=variant"
// pairs separated by one space (the form of the tool's --set options),
// then "saidai=N koukaon=N".
std::string describeKeySettings(const KeySettings& settings);

// A question shown this long before its first key was waited on, not typed.
inline constexpr std::int32_t kPauseMs = 5000;

}  // namespace lk
