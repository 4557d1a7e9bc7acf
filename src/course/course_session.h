#pragma once

// The course in the running program: its tracker kept in the application
// state, and what a finished lesson brought in.

#include <string>

#include "course/course_history.h"
#include "shell/app_state.h"

namespace lk {

// The tracker held by `state` (state.course), made on first use from the
// word list beside the program; null when there is no word list.
CourseTracker* courseTracker(AppState& state);

// One look at the course over the store the history views read.
struct CourseLook {
  const CourseState* state = nullptr;  // the tracker's; none: no word list, or the store cannot be read
  bool noWords = false;              // the word list is missing
  HistoryStore::Status status = HistoryStore::Status::Ok;
  int minutesToday = 0;              // practised today, every mode
};
CourseLook lookAtCourse(AppState& state);

// After a course lesson: the unit its run brought in, empty when none (or
// the run was not kept). Fits AppState::courseNewUnit.
std::u16string newUnitAfterLesson(AppState& state);

// The way a unit is shown: the record's "-" as the ー it stands for.
std::u16string unitLabel(const std::u16string& unit);

}  // namespace lk
