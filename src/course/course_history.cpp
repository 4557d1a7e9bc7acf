/*
 * Keeps the course state over a history store current between looks, and sums one day's practice
 * time. A tracker holds one replay, the path it came from and the run ids it has replayed. Each
 * update lists the store's ids and keeps the replay only when the path and clamped target match
 * and the seen ids are a prefix of the new list. It then feeds only the later runs to the replay.
 */
#include "course/course_history.h"

#include <algorithm>
#include <limits>

namespace lk {

void CourseTracker::restart(const std::filesystem::path& path, int targetKpm) {
  replay_.emplace(words_.order, targetKpm);
  path_ = path;
  seen_.clear();
}

const CourseState* CourseTracker::update(const std::filesystem::path& path, int targetKpm, HistoryStore::Status& status) {
  status = HistoryStore::Status::Ok;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    restart(path, targetKpm);
    return &replay_->state();
  }
  // A store that cannot be opened gives null with `status` already set by open; a later read
  // failure takes the store's own last status.
  auto store = HistoryStore::open(path, status, HistoryStore::Mode::ReadOnly);
  if (!store) return nullptr;
  const CourseState* st = update(*store, path, targetKpm);
  if (!st) status = store->lastStatus();
  return st;
}

const CourseState* CourseTracker::update(const HistoryStore& store, const std::filesystem::path& path, int targetKpm) {
  const std::vector<std::int64_t> ids = store.lastRunIds(0);
  if (store.lastStatus() != HistoryStore::Status::Ok) return nullptr;
  // Example: seen {3, 5, 8} against ids {3, 5, 8, 9, 12} continues and replays only runs 9 and 12.
  // A store with run 5 deleted fails the prefix check and is replayed from the start. The target
  // is compared clamped because the replay keeps it clamped.
  const bool continues = replay_ && path == path_ && replay_->targetKpm() == std::clamp(targetKpm, kCourseMinTarget, kCourseMaxTarget) &&
                         ids.size() >= seen_.size() && std::equal(seen_.begin(), seen_.end(), ids.begin());
  if (!continues) restart(path, targetKpm);
  // Ids only grow: what follows the last run seen is what was added since.
  if (ids.size() > seen_.size()) {
    // With nothing seen, the smallest id lets every run through.
    const std::int64_t after = seen_.empty() ? std::numeric_limits<std::int64_t>::min() : seen_.back();
    std::size_t added = 0;
    const HistoryStore::Status st = store.forEachRunKeys(after, [&](const RunRecord& r) {
      replay_->add(r);
      ++added;
    });
    if (st != HistoryStore::Status::Ok || seen_.size() + added != ids.size()) {
      // Half a replay is no state: the next look starts over.
      replay_.reset();
      return nullptr;
    }
    seen_ = ids;
  }
  return &replay_->state();
}

std::optional<CourseState> courseStateAt(const std::filesystem::path& path, const CourseWords& words, int targetKpm,
                                         HistoryStore::Status& status) {
  CourseTracker tracker(words);
  const CourseState* st = tracker.update(path, targetKpm, status);
  return st ? std::optional<CourseState>(*st) : std::nullopt;
}

int practiceMinutesOn(const HistoryStore& store, const LocalDateTime& day) {
  auto sameDay = [&day](const LocalDateTime& t) { return t.year == day.year && t.month == day.month && t.day == day.day; };
  // The runs come oldest first: a day's runs are the last ones, so only as
  // many are read as that day has (and one before).
  for (int last = 64;; last *= 4) {
    // Asks for the last 64 runs, then 256, 1024 and so on. Getting fewer than asked means the
    // whole store came back, which also covers an empty store before front() is read.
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
