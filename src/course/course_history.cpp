#include "course/course_history.h"

#include <algorithm>

namespace lk {

namespace {

// Runs are decoded this many at a time: a whole history in memory at once
// would only cost memory, the replay needs one run at a time.
constexpr std::size_t kReadChunk = 256;

}  // namespace

void CourseTracker::restart(const std::filesystem::path& path, int targetKpm) {
  replay_.emplace(words_.order, targetKpm);
  path_ = path;
  seen_.clear();
}

std::optional<CourseState> CourseTracker::update(const std::filesystem::path& path, int targetKpm,
                                                 HistoryStore::Status& status) {
  status = HistoryStore::Status::Ok;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    restart(path, targetKpm);
    return replay_->state();
  }
  auto store = HistoryStore::open(path, status, HistoryStore::Mode::ReadOnly);
  if (!store) return std::nullopt;
  auto st = update(*store, path, targetKpm);
  if (!st) status = store->lastStatus();
  return st;
}

std::optional<CourseState> CourseTracker::update(const HistoryStore& store, const std::filesystem::path& path,
                                                 int targetKpm) {
  const std::vector<std::int64_t> ids = store.lastRunIds(0);
  if (store.lastStatus() != HistoryStore::Status::Ok) return std::nullopt;
  const bool continues = replay_ && path == path_ && replay_->targetKpm() == std::clamp(targetKpm, kCourseMinTarget, kCourseMaxTarget) &&
                         ids.size() >= seen_.size() && std::equal(seen_.begin(), seen_.end(), ids.begin());
  if (!continues) restart(path, targetKpm);
  for (std::size_t from = seen_.size(); from < ids.size(); from += kReadChunk) {
    const std::vector<std::int64_t> chunk(ids.begin() + static_cast<std::ptrdiff_t>(from),
                                          ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), from + kReadChunk)));
    const std::vector<RunRecord> runs = store.records(chunk);
    if (store.lastStatus() != HistoryStore::Status::Ok) {
      // Half a replay is no state: the next look starts over.
      replay_.reset();
      return std::nullopt;
    }
    for (const RunRecord& r : runs) replay_->add(r);
    seen_.insert(seen_.end(), chunk.begin(), chunk.end());
  }
  return replay_->state();
}

std::optional<CourseState> courseStateAt(const std::filesystem::path& path, const CourseWords& words, int targetKpm,
                                         HistoryStore::Status& status) {
  CourseTracker tracker(words);
  return tracker.update(path, targetKpm, status);
}

int practiceMinutesOn(const HistoryStore& store, const LocalDateTime& day) {
  auto sameDay = [&day](const LocalDateTime& t) { return t.year == day.year && t.month == day.month && t.day == day.day; };
  // The runs come oldest first: a day's runs are the last ones, so only as
  // many are read as that day has (and one before).
  for (int last = 64;; last *= 4) {
    const std::vector<RunSummary> runs = store.runs(last);
    const bool all = static_cast<int>(runs.size()) < last;
    if (all || !sameDay(runs.front().started)) {
      long long seconds = 0;
      for (const RunSummary& r : runs) {
        if (sameDay(r.started)) seconds += r.seconds;
      }
      return static_cast<int>(seconds / 60);
    }
  }
}

}  // namespace lk
