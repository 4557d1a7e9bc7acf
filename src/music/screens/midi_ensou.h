#pragma once

// 演奏 (`midi_ensou`): the music drill on the song's beat. It shows its
// TempoRun (the line with what is typed and what is left, the next line,
// a bar over the line's window, the note group of the beat lit, the score
// and the combo) and forwards keys and timer ticks to it, with every time
// read from the clock service. At the end: score, rank, the counts, the
// longest combo and the table of lines, with もう一度, 分析 and メニューへ.

#include <QTimer>
#include <memory>

#include "music/tempo_run.h"
#include "progress/keystroke_record.h"
#include "shell/screens/screen.h"

class QFrame;
class QLabel;
class QPushButton;
class QTableWidget;

namespace lk {

class TempoScreen : public DrillScreen {
  Q_OBJECT

 public:
  explicit TempoScreen(ScreenHost& host);
  ~TempoScreen() override;

  void load() override;

  const TempoRun* run() const { return run_.get(); }

 public slots:
  // The timer's work, also called by tests after moving the fake clock.
  void tick();

 protected:
  void typed(char16_t ch) override;
  void unload() override;

 private:
  void begin();
  std::int64_t now() const;
  void show();
  void schedule();
  void showEnd();

  ProblemSet set_;  // the run's copy: the run rewrites it, もう一度 starts from the menu's
  std::unique_ptr<TempoRun> run_;
  RunRecord record_;
  std::unique_ptr<KeystrokeRecorder> recorder_;
  QTimer timer_;
  bool endShown_ = false;

  QLabel* titlehyouzi_l_;
  QLabel* score_l_;
  QLabel* combo_l_;
  QLabel* count_l_;
  QLabel* label_q2_;
  QLabel* label_q4_;
  QLabel* label_q_;
  QLabel* next_l_;
  QFrame* bar_;
  QFrame* barFill_;
  QFrame* endPanel_;
  QLabel* rank_l_;
  QLabel* result_l_;
  QTableWidget* lines_t_;
  QPushButton* again_b_;
  QPushButton* bunseki_b_;
  QPushButton* menu_b_;
};

}  // namespace lk
