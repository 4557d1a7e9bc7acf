/*
 * Keeps one course tracker in the application state, built on first use from the word list found
 * beside the program, and looks at the course through it over the history store. lookAtCourse
 * updates the tracker from the path alone when no history file exists yet, and otherwise from that
 * file opened read-only. newUnitAfterLesson takes a fresh look after a kept course run to name the
 * unit that run brought in.
 */
#include "course/course_session.h"

#include "progress/run_keeping.h"

namespace lk {

// No folder service, no word-list file or a list that loads empty returns null and leaves
// state.course unset, so the next call tries again.
CourseTracker* courseTracker(AppState& state) {
  if (!state.course) {
    if (!state.services.folder) return nullptr;
    const auto path = findCourseWords(state.services.folder->programFolder());
    std::vector<CourseWord> list = path.empty() ? std::vector<CourseWord>{} : loadWordList(path);
    if (list.empty()) return nullptr;
    state.course = std::make_shared<CourseTracker>(prepareCourseWords(std::move(list)));
  }
  return static_cast<CourseTracker*>(state.course.get());
}

CourseLook lookAtCourse(AppState& state) {
  CourseLook look;
  CourseTracker* tracker = courseTracker(state);
  if (!tracker) {
    look.noWords = true;
    return look;
  }
  const int target = state.options.courseTarget;
  const std::filesystem::path path = historyPathToRead(*state.services.folder);
  std::error_code ec;
  // With no history file, the store is never opened and minutesToday stays 0.
  if (!std::filesystem::exists(path, ec)) {
    look.state = tracker->update(path, target, look.status);
    return look;
  }
  auto store = HistoryStore::open(path, look.status, HistoryStore::Mode::ReadOnly);
  // A store that fails to open leaves look.state null, with the status from open in look.status.
  if (!store) return look;
  look.state = tracker->update(*store, path, target);
  // A failed update reports the store's own last status instead of Ok.
  if (!look.state) {
    look.status = store->lastStatus();
    return look;
  }
  if (state.services.clock) look.minutesToday = practiceMinutesOn(*store, state.services.clock->now());
  return look;
}

std::u16string newUnitAfterLesson(AppState& state) {
  // Only a kept run in Course mode can bring a unit in; any other run gives an empty label without
  // reading the store.
  if (!state.progress.lastRunKept || state.progress.lastRun.mode != DrillMode::Course) return {};
  const CourseLook look = lookAtCourse(state);
  return look.state && look.state->lastIncluded ? unitLabel(*look.state->lastIncluded) : std::u16string();
}

std::u16string unitLabel(const std::u16string& unit) { return unit == u"-" ? std::u16string(u"ー") : unit; }

}  // namespace lk
