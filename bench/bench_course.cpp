// The course's costs over a store of 5,000 runs of 150 keystrokes (course
// lesson size): the course state as a first look works it out (every run
// replayed) and as later looks keep it up (one new run), opening the course
// screen (first and later visits), and drawing a lesson (target: under 50 ms
// each); and the word list's size and the time to read it. Needs the word
// list beside the tool (build/bin/course_words.txt). Runs offscreen unless
// QT_QPA_PLATFORM says otherwise.

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

#include "course/course_history.h"
#include "course/screens/course_screen.h"
#include "course/screens/course_screens.h"
#include "practice/screens/practice_screens.h"
#include "shell/screens/gui_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Processor time of the program: on a machine busy with other work the wall
// clock also counts the time the program waited for a core.
double cpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

lk::RunRecord makeRun(std::mt19937& gen, const std::vector<std::u16string>& units, int serial) {
  lk::RunRecord r;
  r.mode = serial % 2 ? lk::DrillMode::Course : lk::DrillMode::Word;
  r.title = u"コース";
  r.started = {2026, 1 + serial % 12, 1 + serial % 28, 12, 0, 0};
  r.seconds = 40;
  r.units.assign(units.begin(), units.begin() + 20);
  std::int32_t ms = 0;
  while (r.keys.size() < 150) {
    const auto u = static_cast<std::uint16_t>(gen() % r.units.size());
    const int keys = 1 + static_cast<int>(gen() % 2);
    for (int p = 0; p < keys; ++p) {
      ms += 150 + static_cast<std::int32_t>(gen() % 300);
      if (gen() % 20 == 0) r.keys.push_back({ms, u'a', u'j', u, static_cast<std::uint8_t>(p), false});
      r.keys.push_back({ms, u'a', u'a', u, static_cast<std::uint8_t>(p), true});
    }
  }
  return r;
}

struct Figures {
  double worst = 0, best = 1e9, cpuWorst = 0;
  void add(double ms, double cpu = 0) {
    worst = std::max(worst, ms);
    best = std::min(best, ms);
    cpuWorst = std::max(cpuWorst, cpu);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const fs::path list = argc > 1 ? fs::path(argv[1]) : fs::path(argv[0]).parent_path() / ".." / "bin" / lk::kCourseWordsFileName;
  auto t0 = Clock::now();
  auto words = lk::loadWordList(list);
  if (words.empty()) {
    std::fprintf(stderr, "%s: no word list\n", list.c_str());
    return 1;
  }
  const double read = msSince(t0);
  t0 = Clock::now();
  const lk::CourseWords cw = lk::prepareCourseWords(std::move(words));
  std::printf("word list: %zu words, %ju bytes, read in %.1f ms, split into units and ordered in %.1f ms\n",
              cw.words.size(), static_cast<std::uintmax_t>(fs::file_size(list)), read, msSince(t0));

  const fs::path db = fs::temp_directory_path() / "lk_bench_course.db";
  std::mt19937 gen(1);
  if (fs::exists(db)) {
    // A store left by an older build is upgraded once here, or every read
    // below would upgrade a copy of it in memory and be timed doing so.
    lk::HistoryStore::Status st;
    lk::HistoryStore::open(db, st);
  } else {
    lk::HistoryStore::Status st;
    auto store = lk::HistoryStore::open(db, st);
    std::vector<lk::RunRecord> runs;
    for (int i = 0; i < 5000; ++i) runs.push_back(makeRun(gen, cw.order, i));
    store->addRuns(runs);
  }

  // A first look: every run decoded and replayed.
  Figures first;
  lk::CourseState state;
  for (int i = 0; i < 5; ++i) {
    lk::CourseTracker tracker(cw);
    t0 = Clock::now();
    const double c0 = cpuMs();
    lk::HistoryStore::Status st;
    state = *tracker.update(db, lk::kCourseDefaultTarget, st);
    first.add(msSince(t0), cpuMs() - c0);
  }
  std::printf("course state over 5,000 runs, first look: %.1f ms (best %.1f, worst of 5; processor %.1f ms), %zu units included\n",
              first.worst, first.best, first.cpuWorst, state.includedCount);
  {
    // Its parts: opening the store (it checks every page), listing the runs,
    // decoding their keystrokes, replaying them.
    lk::HistoryStore::Status st;
    t0 = Clock::now();
    auto store = lk::HistoryStore::open(db, st, lk::HistoryStore::Mode::ReadOnly);
    const double open = msSince(t0);
    t0 = Clock::now();
    const auto ids = store->lastRunIds(0);
    const double list = msSince(t0);
    t0 = Clock::now();
    std::size_t keys = 0;
    store->forEachRunKeys(0, [&keys](const lk::RunRecord& r) { keys += r.keys.size(); });
    const double read = msSince(t0);
    const auto runs = store->records(ids);
    t0 = Clock::now();
    lk::computeCourse(runs, cw.order);
    std::printf("  of which opening the store %.1f ms, listing %.1f ms, decoding %.1f ms, replaying %.1f ms\n", open, list,
                read, msSince(t0));
  }

  // Later looks: the tracker kept, one run added between them (on a copy of the store).
  const fs::path copy = fs::temp_directory_path() / "lk_bench_course_copy.db";
  fs::remove(copy);
  fs::copy_file(db, copy);
  {
    lk::CourseTracker tracker(cw);
    lk::HistoryStore::Status st;
    tracker.update(copy, lk::kCourseDefaultTarget, st);
    Figures later;
    for (int i = 0; i < 5; ++i) {
      {
        auto store = lk::HistoryStore::open(copy, st);
        lk::RunRecord r = makeRun(gen, cw.order, 1);
        store->addRun(r);
      }
      t0 = Clock::now();
      const double c0 = cpuMs();
      tracker.update(copy, lk::kCourseDefaultTarget, st);
      later.add(msSince(t0), cpuMs() - c0);
    }
    std::printf("course state after one more run, tracker kept: %.1f ms (best %.1f, worst of 5; processor %.1f ms)\n",
                later.worst, later.best, later.cpuWorst);
  }

  // The screen: its first visit reads the word list and the store (and
  // makes the program's first chart); later visits replay only what was
  // added since.
  {
    lk::test::GuiHarness h({lk::registerPracticeScreens, lk::registerCourseScreens});
    fs::copy_file(list, h.fakes.folder.root / lk::kCourseWordsFileName);
    fs::copy_file(copy, h.fakes.folder.root / lk::kHistoryFileName);
    // The learner comes from the training menu, so the widgets, style and
    // fonts every screen shares are up before the course's first visit.
    h.open(lk::ScreenId::t_menu);
    h.current()->close();
    lk::test::GuiHarness::settle();
    Figures firstOpen, laterOpen;
    for (int i = 0; i < 6; ++i) {
      if (i == 0) h.state.course.reset();
      t0 = Clock::now();
      const double c0 = cpuMs();
      h.open(lk::ScreenId::course);
      (i == 0 ? firstOpen : laterOpen).add(msSince(t0), cpuMs() - c0);
      h.current()->close();
      lk::test::GuiHarness::settle();
    }
    std::printf("course screen over 5,000 runs: first visit %.1f ms (processor %.1f), later visits %.1f ms (best %.1f, "
                "worst of 5; processor %.1f)\n",
                firstOpen.worst, firstOpen.cpuWorst, laterOpen.worst, laterOpen.best, laterOpen.cpuWorst);
  }
  fs::remove(copy);

  Figures draw;
  std::size_t n = 0;
  for (std::uint64_t seed = 0; seed < 20; ++seed) {
    t0 = Clock::now();
    lk::SeededRandom random(seed);
    n = lk::drawLesson(cw, state, random).size();
    draw.add(msSince(t0));
  }
  std::printf("lesson draw: %.2f ms (worst of 20), %zu words\n", draw.worst, n);
  return 0;
}
