// 演奏 on the real clock: the 演奏 screen plays アルプス一万尺 (at 100 %
// unless a tempo is given) while keys come every 60 ms, with the real
// synthesizer rendering into memory on a thread of its own. Prints how late each metronome tick
// and each line window's change came against the beat it belongs to
// (median, 99th percentile, max), and a key's way from the key event to
// its note reaching the synthesizer while the metronome plays.
//
//   bench_tempo [PERCENT]

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <thread>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "music/platform/fluidsynth_output.h"
#include "music/screens/midi_ensou.h"
#include "music/screens/music_screens.h"
#include "music/songs.h"
#include "shell/screens/gui_test_support.h"

namespace {

using Steady = std::chrono::steady_clock;

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now().time_since_epoch()).count();
}
double nowUs() { return std::chrono::duration<double, std::micro>(Steady::now().time_since_epoch()).count(); }

class SteadyClock : public lk::Clock {
 public:
  lk::LocalDateTime now() override { return {}; }
  std::int64_t monotonicMs() override { return nowMs(); }
};

// Hands everything to the synthesizer and notes when each tick and each
// melody Note On got there.
class TimedOutput : public lk::MidiOutput {
 public:
  explicit TimedOutput(lk::MidiOutput& inner) : inner_(inner) {}
  int deviceCount() override { return inner_.deviceCount(); }
  void open() override { inner_.open(); }
  void send(const lk::ShortMessage& m) override {
    inner_.send(m);
    if (m.status == lk::kPercussionNoteOn && m.data2 > 0) ticks.push_back(nowUs());
    if (m.status == 0x90 && m.data2 > 0) lastNote = nowUs();
  }
  void reset() override { inner_.reset(); }
  void close() override { inner_.close(); }
  std::vector<double> ticks;
  double lastNote = 0;

 private:
  lk::MidiOutput& inner_;
};

struct Spread {
  double p50, p99, max;
};

Spread spread(std::vector<double> v) {
  if (v.empty()) return {0, 0, 0};
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)], v.back()};
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int percent = argc > 1 ? std::atoi(argv[1]) : 100;

  lk::FluidSynthOutput::Options render;
  render.startAudio = false;
  lk::FluidSynthOutput synth(render);
  TimedOutput out(synth);
  // The audio thread: a period of 192 frames every 4 ms, as the stream asks
  // for them, so voices end and the synthesizer works as it does in the program.
  std::atomic<bool> rendering{true};
  std::thread audio([&] {
    std::vector<float> l(192), r(192);
    while (rendering) {
      synth.render(l, r);
      std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
  });
  SteadyClock clock;
  lk::test::GuiHarness h({lk::registerMusicScreens});
  h.fakes.midi = &out;
  h.rewire();
  h.state.services.clock = &clock;
  lk::fillWithSong(h.state.problems, lk::BuiltInSong::M2);
  h.state.music = {true, percent, false, lk::builtInSong(lk::BuiltInSong::M2).bpm};
  out.deviceCount();
  h.open(lk::ScreenId::midi_ensou);
  auto* screen = qobject_cast<lk::TempoScreen*>(h.current());
  const lk::TempoRun& run = *screen->run();
  if (!run.loaded()) {
    std::fprintf(stderr, "no synthesizer\n");
    rendering = false;
    audio.join();
    return 1;
  }

  // Right after each of the screen's own timer ticks: has the window moved on?
  std::vector<double> windowLate;
  int line = -1;
  bool open = false;
  auto checkWindow = [&] {
    const bool nowOpen = run.phase() != lk::TempoRun::Phase::CountIn;
    if (nowOpen && (!open || run.windowLine() != line || run.ended())) {
      const std::int64_t due = run.originMs() + (run.ended() ? run.timeline().back().endMs
                                                             : run.timeline()[static_cast<std::size_t>(run.windowLine())].startMs);
      windowLate.push_back(static_cast<double>(nowMs() - due) * 1000.0);
      line = run.windowLine();
      open = true;
    }
  };
  QObject::connect(screen->findChild<QTimer*>(QStringLiteral("tempoTimer")), &QTimer::timeout, checkWindow);

  // A key every 60 ms once a line is open; a finished line waits for the next.
  std::vector<double> keyToNote;
  QEventLoop loop;
  QTimer keys;
  keys.setTimerType(Qt::PreciseTimer);
  QObject::connect(&keys, &QTimer::timeout, [&] {
    if (run.ended()) {
      keys.stop();
      loop.quit();  // not the application's quit, which would close the screen
      return;
    }
    if (run.phase() != lk::TempoRun::Phase::Open || run.remaining().empty()) return;
    const QChar c(run.remaining().front());
    out.lastNote = 0;
    const double t0 = nowUs();
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(screen, &press);
    if (out.lastNote > 0) keyToNote.push_back(out.lastNote - t0);
    checkWindow();  // the last line's last key ends the song
  });
  keys.start(60);
  loop.exec();

  rendering = false;
  audio.join();
  std::vector<double> tickLate;
  const auto& grid = run.grid();
  for (double t : out.ticks) {
    const auto ms = static_cast<std::int64_t>(t / 1000.0);
    const std::int64_t beat = grid.beatAt(ms - run.originMs());
    tickLate.push_back(t - static_cast<double>(run.originMs() + grid.beatMs(beat)) * 1000.0);
  }
  const Spread ticks = spread(tickLate), windows = spread(windowLate), notes = spread(keyToNote);
  std::printf("演奏 %s at %d %% (%d bpm): score %d, rank %s\n", "アルプス一万尺", run.settings().percent,
              run.settings().bpm, run.score(), std::string(lk::tempoRankName(run.rank())).c_str());
  std::printf("metronome ticks  %3zu  late by  p50 %7.0f us  p99 %7.0f us  max %7.0f us\n", tickLate.size(),
              ticks.p50, ticks.p99, ticks.max);
  std::printf("line windows     %3zu  late by  p50 %7.0f us  p99 %7.0f us  max %7.0f us\n", windowLate.size(),
              windows.p50, windows.p99, windows.max);
  std::printf("key -> note      %3zu           p50 %7.1f us  p99 %7.1f us  max %7.1f us\n", keyToNote.size(),
              notes.p50, notes.p99, notes.max);
  return 0;
}
