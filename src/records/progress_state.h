#pragma once

// What the keystroke record keeps between screens: the last recorded run
// (shown by the analysis screen even when the store could not keep it) and
// how the analysis screen was reached.

#include <cstdint>
#include <string>
#include <vector>

#include "records/run_record.h"

namespace lk {

struct ProgressState {
  RunRecord lastRun;         // keystrokes and figures of the last finished drill
  bool hasRun = false;       // lastRun holds a finished drill
  bool lastRunKept = false;  // and it made it into the history store
  // The store could not keep it and the learner has not been told yet: the
  // message waits for the screen that shows the run's result.
  bool unkeptRunUntold = false;
  // The analysis screen opens on this run (from a result) or on the history
  // (from the training menu); its back button leads to the music menu after
  // a song, to the training menu otherwise.
  bool openOnHistory = false;
  bool backToMusicMenu = false;
  // The next word drill is a 復習 of missed questions (set by the analysis
  // screen); the drill takes it over on load as reviewRunning, which keeps
  // its result out of the ranking.
  bool reviewNext = false;
  bool reviewRunning = false;
  // The problems are a fixed course (初級/中級/上級 or a problem file), the
  // kind the ghost races; the training menu sets it, and clears it on load,
  // so もう一度 on the result races the same course again.
  bool ghostCourse = false;
  // The next word drill is a course lesson (set by the course screen); the
  // drill takes it over on load as courseRunning, which keeps the run with
  // mode course, out of the ranking, and leads the result back to the course.
  bool courseNext = false;
  bool courseRunning = false;
};

}  // namespace lk
