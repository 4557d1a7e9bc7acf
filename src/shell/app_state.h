#pragma once

// The one application state object: everything that outlives a screen. The
// app (or a test) owns it for the whole run and hands it to every screen.

#include <memory>
#include <string>

#include "engine/key_settings.h"
#include "records/drill_result.h"
#include "records/problem_set.h"
#include "records/ranking_file.h"
#include "records/progress_state.h"
#include "records/app_options.h"
#include "records/music_choice.h"
#include "records/screen_position.h"
#include "shell/services.h"

namespace lk {

struct AppState {
  KeySettings settings;
  // set.dat as this copy last read or wrote it: a save writes only the
  // fields that differ from it, so it never undoes another copy's save.
  KeySettings settingsOnFile;
  ProblemSet problems;
  // The last word drill's problems as it was given them (the drill rewrites
  // `problems` in place): what もう一度 on its result asks again.
  ProblemSet drillProblems;
  DrillResult result;
  RankingTable ranking;
  ScreenPosition position;
  AppOptions options;  // luminakey.ini
  MusicChoice music;   // 練習 or 演奏, as the music menu left it
  Services services;  // pointers owned by the app or the test
  ProgressState progress;  // the keystroke record of the last drill
  // The course's state over the history, kept between visits of its screen
  // so that only the runs added since are replayed (a course/ CourseTracker;
  // the shell only holds it).
  std::shared_ptr<void> course;
  // What the result screen asks after a course lesson: the unit the lesson
  // brought in, empty for none. The course screen sets it.
  std::u16string (*courseNewUnit)(AppState&) = nullptr;
};

}  // namespace lk
