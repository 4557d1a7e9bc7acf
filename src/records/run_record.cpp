/*
 * Maps drill modes to and from their stored names, finds each question's keys even when its
 * recorded places do not fit the keys, and writes the key settings that differ from the canonical
 * ones.
 */
#include "records/run_record.h"

#include <algorithm>
#include <array>

namespace lk {

namespace {

// Listed in the order of the DrillMode enumerators, since both directions convert by index.
constexpr std::array<std::string_view, 5> kModeNames = {"word", "char", "music", "course", "tempo"};

}  // namespace

std::string_view drillModeName(DrillMode mode) { return kModeNames[static_cast<std::size_t>(mode)]; }

std::pair<std::size_t, std::size_t> RunRecord::keysOf(std::size_t q) const {
  // A question index past the list gets an empty range at the end of the keys.
  if (q >= asked.size()) return {keys.size(), keys.size()};
  // A damaged or hand-made record may hold places past its keys or out of order.
  const std::size_t first = std::min<std::size_t>(asked[q].firstKey, keys.size());
  // With first keys 3 and 8 and six keys, question 0 gets [3, 6) and question 1 the empty [6, 6).
  const std::size_t end = q + 1 < asked.size() ? std::min<std::size_t>(asked[q + 1].firstKey, keys.size()) : keys.size();
  return {first, std::max(first, end)};
}

bool parseDrillMode(std::string_view name, DrillMode& mode) {
  for (std::size_t i = 0; i < kModeNames.size(); ++i) {
    if (kModeNames[i] == name) {
      mode = static_cast<DrillMode>(i);
      return true;
    }
  }
  return false;
}

std::string describeKeySettings(const KeySettings& settings) {
  std::string out;
  const auto options = keyOptionTable();
  for (std::size_t i = 0; i < options.size(); ++i) {
    const std::u16string& v = settings.keys[i];
    // Only rows that differ from the canonical token are written.
    if (v == options[i].token) continue;
    out.append(options[i].field);
    out.push_back('=');
    for (char16_t c : v) out.push_back(static_cast<char>(c));  // variants are ASCII
    out.push_back(' ');
  }
  out += "saidai=" + std::to_string(settings.saidai) + " koukaon=" + std::to_string(settings.koukaon);
  return out;
}

}  // namespace lk
