#pragma once

// What the course reads from the history store, shared by its screen and the tool.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "course/course_model.h"
#include "course/lesson.h"
#include "progress/history_store.h"

namespace lk {

// The course over the history store, kept between looks: the runs added
// since the last look are replayed alone. A store whose runs are no longer
// the ones seen (another file, runs taken out) or another target speed is
// replayed whole.
class CourseTracker {
 public:
  explicit CourseTracker(CourseWords words) : words_(std::move(words)) {}

  const CourseWords& words() const { return words_; }

  // The state over the store at `path`: a missing store is the first
  // lesson's; a store that cannot be read sets `status` and gives none. The
  // state is the tracker's own, valid until the next update.
  const CourseState* update(const std::filesystem::path& path, int targetKpm, HistoryStore::Status& status);
  // The same over a store already open.
  const CourseState* update(const HistoryStore& store, const std::filesystem::path& path, int targetKpm);

 private:
  void restart(const std::filesystem::path& path, int targetKpm);

  CourseWords words_;
  std::optional<CourseReplay> replay_;
  std::filesystem::path path_;
  std::vector<std::int64_t> seen_;  // ids replayed, oldest first
};

// The course state over a store at `path` (one look, nothing kept).
std::optional<CourseState> courseStateAt(const std::filesystem::path& path, const CourseWords& words, int targetKpm,
                                         HistoryStore::Status& status);

// Minutes practised on `day` (its runs' seconds, every mode), rounded down.
int practiceMinutesOn(const HistoryStore& store, const LocalDateTime& day);

}  // namespace lk
