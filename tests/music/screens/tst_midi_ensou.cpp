// 演奏 from the music menu: the menu's choices, a run on the fake clock
// through the screen to its end, the end's buttons and the best score the
// menu shows afterwards.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>
#include <memory>
#include <vector>

#include "fakes/fake_midi.h"
#include "music/screens/midi_ensou.h"
#include "music/screens/music_screens.h"
#include "music/songs.h"
#include "records/music_problem_file.h"
#include "progress/run_keeping.h"
#include "progress/screens/progress_screens.h"
#include "shell/screens/gui_test_support.h"

using lk::ScreenId;
using lk::test::FakeMidi;
using lk::test::GuiHarness;

class TstMidiEnsou : public QObject {
  Q_OBJECT

  std::unique_ptr<GuiHarness> h;
  FakeMidi midi;

  lk::TempoScreen* screen() const { return qobject_cast<lk::TempoScreen*>(h->current()); }
  const lk::TempoRun& run() const { return *screen()->run(); }
  QWidget* endPanel() const { return h->find<QWidget>(QStringLiteral("endback")); }

  // Types the whole song on time: each line from 100 ms after it opens, a
  // key every 100 ms, with the clock moved before every key. Returns the
  // log, in times from the first line's start.
  std::vector<lk::TimedKey> playSong() {
    std::vector<lk::TimedKey> log;
    const std::int64_t origin = run().originMs();
    for (const lk::TimelineLine& line : run().timeline()) {
      std::int64_t t = line.startMs + 100;
      h->fakes.clock.ms = origin + t;
      screen()->tick();
      const QString keys = QString::fromStdU16String(std::u16string(run().remaining()));
      for (QChar k : keys) {
        h->fakes.clock.ms = origin + t;
        h->type(QString(k));
        log.push_back({t, k.unicode()});
        t += 100;
      }
    }
    return log;
  }

  int tickCount() const {
    int n = 0;
    for (const lk::ShortMessage& m : midi.sent()) n += m.status == lk::kPercussionNoteOn && m.data2 > 0;
    return n;
  }

 private slots:
  void init() {
    h = std::make_unique<GuiHarness>(
        std::initializer_list<GuiHarness::Registration>{lk::registerMusicScreens, lk::registerProgressScreens});
    midi = FakeMidi{};
    h->fakes.midi = &midi;
    h->rewire();
  }
  void cleanup() { h.reset(); }

  // 練習 stays the default and opens the drill as before; 演奏 opens
  // midi_ensou, and the choices are there again on the way back.
  void menuChoosesHowToPlay() {
    h->open(ScreenId::midi_menu);
    auto* renshuu = h->find<QRadioButton>(QStringLiteral("renshuu_o"));
    auto* ensou = h->find<QRadioButton>(QStringLiteral("ensou_o"));
    auto* tempo = h->find<QSpinBox>(QStringLiteral("tempo_n"));
    auto* repeat = h->find<QCheckBox>(QStringLiteral("kurikaesi_ch"));
    QVERIFY(renshuu && ensou && tempo && repeat);
    QCOMPARE(renshuu->text(), QStringLiteral("練習"));
    QCOMPARE(ensou->text(), QStringLiteral("演奏"));
    QCOMPARE(repeat->text(), QStringLiteral("行をくり返す"));
    QCOMPARE(h->textOf(QStringLiteral("tempo_l")), QStringLiteral("テンポ"));
    QVERIFY(renshuu->isChecked());
    QCOMPARE(tempo->value(), 100);
    QCOMPARE(tempo->minimum(), 50);
    QCOMPARE(tempo->maximum(), 150);
    QVERIFY(!tempo->isEnabled() && !repeat->isEnabled());  // 練習 has no tempo
    QVERIFY(h->click(QStringLiteral("m2_b")));
    QCOMPARE(h->currentId(), ScreenId::midi_tra);
    QVERIFY(h->click(QStringLiteral("re_b")));

    // The menu is made anew on every visit.
    QVERIFY(h->click(QStringLiteral("ensou_o")));
    tempo = h->find<QSpinBox>(QStringLiteral("tempo_n"));
    repeat = h->find<QCheckBox>(QStringLiteral("kurikaesi_ch"));
    QVERIFY(tempo->isEnabled() && repeat->isEnabled());
    tempo->setValue(80);
    QVERIFY(h->click(QStringLiteral("kurikaesi_ch")));
    QVERIFY(h->click(QStringLiteral("m2_b")));
    QCOMPARE(h->currentId(), ScreenId::midi_ensou);
    QCOMPARE(h->current()->windowTitle(), QStringLiteral("演奏"));
    QCOMPARE(run().settings().bpm, 120);
    QCOMPARE(run().settings().percent, 80);
    QVERIFY(run().settings().repeatLine);
    QVERIFY(h->click(QStringLiteral("re_b")));
    QCOMPARE(h->currentId(), ScreenId::midi_menu);
    QVERIFY(h->find<QRadioButton>(QStringLiteral("ensou_o"))->isChecked());
    QCOMPARE(h->find<QSpinBox>(QStringLiteral("tempo_n"))->value(), 80);
    QVERIFY(h->find<QCheckBox>(QStringLiteral("kurikaesi_ch"))->isChecked());
  }

  // A song typed on time through the screen: the count-in, the metronome,
  // the end with the score and rank the core gives for the same keys, and
  // the run kept as mode tempo.
  void scriptedRunReachesTheEnd() {
    lk::fillWithSong(h->state.problems, lk::BuiltInSong::M3);
    h->state.music = {true, 100, false, lk::builtInSong(lk::BuiltInSong::M3).bpm};
    h->fakes.clock.ms = 5000;
    h->open(ScreenId::midi_ensou);
    QVERIFY(screen());
    QCOMPARE(run().originMs(), 5000 + 4 * 600);  // four beats at 100 bpm
    QCOMPARE(h->textOf(QStringLiteral("count_l")), QStringLiteral("4"));
    QCOMPARE(tickCount(), 1);
    h->type(QStringLiteral("s"));  // in the count-in: ignored
    QCOMPARE(run().misses(), 0);
    QCOMPARE(run().inTime(), 0);

    const std::vector<lk::TimedKey> log = playSong();
    QVERIFY(run().ended());
    QVERIFY(endPanel()->isVisible());
    QVERIFY(tickCount() > 4);  // the count-in, then the beats the keys and ticks came by

    lk::ProblemSet again;
    lk::fillWithSong(again, lk::BuiltInSong::M3);
    FakeMidi silent;
    lk::TempoRun core(again, lk::KeySettings{}, &silent, nullptr, run().settings());
    lk::playKeyLog(core, log);
    QCOMPARE(run().score(), core.score());
    QCOMPARE(run().score(), 930);
    QCOMPARE(h->textOf(QStringLiteral("rank_l")), QStringLiteral("S"));
    QVERIFY(h->textOf(QStringLiteral("result_l")).contains(QStringLiteral("スコア 930")));
    auto* table = h->find<QTableWidget>(QStringLiteral("lines_t"));
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("○"));
    QCOMPARE(table->item(2, 1)->text(), QStringLiteral("どの花見ても　きれいだな"));

    const lk::RunRecord& kept = h->state.progress.lastRun;
    QVERIFY(h->state.progress.lastRunKept);
    QCOMPARE(kept.mode, lk::DrillMode::Tempo);
    QVERIFY(kept.tempo.has_value());
    QCOMPARE(kept.tempo->score, 930);
    QCOMPARE(kept.tempo->rank, std::string("S"));
    QCOMPARE(kept.tempo->percent, 100);
    QCOMPARE(kept.chars, 78);

    // もう一度: the same song from its count-in.
    QVERIFY(h->click(QStringLiteral("again_b")));
    QCOMPARE(h->currentId(), ScreenId::midi_ensou);
    QVERIFY(!endPanel()->isVisible());
    QCOMPARE(run().score(), 0);
    QCOMPARE(run().phase(), lk::TempoRun::Phase::CountIn);
    QCOMPARE(run().lineText(0), std::u16string_view(u"咲いた　咲いた　チューリップの花が"));
  }

  // Nothing typed: every line is lost when its window closes, rank E, and
  // the run is not kept (no key at all).
  void untypedSongLosesEveryLine() {
    lk::fillWithSong(h->state.problems, lk::BuiltInSong::M3);
    h->state.music = {true, 150, false, 100};
    h->open(ScreenId::midi_ensou);
    h->fakes.clock.ms += 60000;
    screen()->tick();
    QVERIFY(endPanel()->isVisible());
    QCOMPARE(h->textOf(QStringLiteral("rank_l")), QStringLiteral("E"));
    auto* table = h->find<QTableWidget>(QStringLiteral("lines_t"));
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("取りこぼし 27"));
    QVERIFY(!h->state.progress.lastRunKept);
    QVERIFY(h->click(QStringLiteral("menu_b")));
    QCOMPARE(h->currentId(), ScreenId::midi_menu);
  }

  // The bar fills over the line's window and the group of the beat is lit.
  void barAndLitGroupFollowTheClock() {
    lk::fillWithSong(h->state.problems, lk::BuiltInSong::M2);
    h->state.music = {true, 100, false, 120};
    h->fakes.clock.ms = 0;
    h->open(ScreenId::midi_ensou);
    auto* fill = h->find<QWidget>(QStringLiteral("bar_fill"));
    QCOMPARE(fill->width(), 0);
    h->fakes.clock.ms = 2000 + 1000;  // a quarter into the first line's 4 s
    screen()->tick();
    QCOMPARE(fill->width(), 560 / 4);
    QVERIFY(h->textOf(QStringLiteral("label_q4")).contains(QStringLiteral(">ぷ</span>")));
    QVERIFY(h->textOf(QStringLiteral("next_l")).contains(QStringLiteral("こやりの上で")));
    QVERIFY(!h->find<QWidget>(QStringLiteral("count_l"))->isVisible());
  }

  // The menu shows each song's best 演奏 score at the tempo chosen.
  void menuShowsTheBestScore() {
    lk::fillWithSong(h->state.problems, lk::BuiltInSong::M3);
    h->state.music = {true, 100, false, 100};
    h->fakes.clock.ms = 5000;
    h->open(ScreenId::midi_ensou);
    playSong();
    QVERIFY(h->click(QStringLiteral("menu_b")));
    QCOMPARE(h->currentId(), ScreenId::midi_menu);
    QCOMPARE(h->textOf(QStringLiteral("best_l_3")), QStringLiteral("ベスト 930"));
    QCOMPARE(h->textOf(QStringLiteral("best_l_2")), QString());
    h->find<QSpinBox>(QStringLiteral("tempo_n"))->setValue(50);
    QCOMPARE(h->textOf(QStringLiteral("best_l_3")), QString());
    h->find<QSpinBox>(QStringLiteral("tempo_n"))->setValue(100);
    QVERIFY(h->click(QStringLiteral("renshuu_o")));
    QCOMPARE(h->textOf(QStringLiteral("best_l_3")), QString());
  }

  // A music problem file has no tempo: it plays at 96 bpm, and its best
  // shows in the file row once it is read again.
  void fileSongPlaysAt96AndShowsItsBest() {
    lk::MusicProblemFile f;
    f.complete = true;
    f.count = 1;
    f.title = u"かえる";
    f.records = {{u"かえるの", u"か え る の", u"kaeruno", u"0x2x4x5x", u"ドレミファ"}};
    const auto file = h->fakes.folder.root / "kaeru.txt";
    QVERIFY(lk::writeMusicProblemFile(file, f).ok);
    h->state.music.tempoMode = true;
    h->open(ScreenId::midi_menu);
    h->fakes.files.openAnswers.push_back(file);
    QVERIFY(h->click(QStringLiteral("ori_b")));
    QCOMPARE(h->textOf(QStringLiteral("best_file_l")), QString());
    QVERIFY(h->click(QStringLiteral("orikaisi_b")));
    QCOMPARE(h->currentId(), ScreenId::midi_ensou);
    QCOMPARE(run().settings().bpm, 96);
    QCOMPARE(run().timeline()[0].endMs, 4 * 625);
    playSong();
    QVERIFY(run().ended());
    const int score = run().score();
    QVERIFY(h->click(QStringLiteral("menu_b")));
    h->fakes.files.openAnswers.push_back(file);
    QVERIFY(h->click(QStringLiteral("ori_b")));
    QCOMPARE(h->textOf(QStringLiteral("best_file_l")), QStringLiteral("ベスト %1").arg(score));
  }

  void withoutMidiNothingStarts() {
    midi.devices = 0;
    lk::fillWithSong(h->state.problems, lk::BuiltInSong::M1);
    h->state.music.tempoMode = true;
    h->open(ScreenId::midi_ensou);
    QCOMPARE(h->fakes.messages.shown.size(), std::size_t(1));
    QVERIFY(!run().started());
    QVERIFY(!endPanel()->isVisible());
    QVERIFY(h->click(QStringLiteral("re_b")));
  }
};

QTEST_MAIN(TstMidiEnsou)
#include "tst_midi_ensou.moc"
