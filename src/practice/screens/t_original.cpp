/*
 * Runs the word drill screen. load() builds a WordDrill over the problem set together with a
 * KeystrokeRecorder, and a one-second countdown timer drives the signboard until the drill reports
 * the countdown over, when the drill view replaces it. Each key goes to the drill through typed(),
 * whose verdict updates the miss count, the remaining-keys line, the question markers and the
 * sounds. A second timer shows the elapsed seconds, and a third draws the ghost bar against the
 * best earlier run of the same title. On a clear the timers stop, the recorded run is handed on,
 * and Enter or the button leads to the result screen.
 */
#include "practice/screens/t_original.h"

#include <QFontMetrics>
#include <QPushButton>
#include <algorithm>
#include <limits>

#include "practice/screens/keyboard_guide.h"
#include "shell/screens/screen_widgets.h"
#include "progress/run_keeping.h"
#include "shell/app_state.h"
#include "shell/screens/picture_button.h"

namespace lk {

using ui::addLabel;
using ui::addPanel;
using ui::addShape;
using ui::qs;
using ui::setFittedText;
using ui::setShapeFill;

namespace {

// Fixed client size; every widget below is placed in these coordinates.
constexpr int kWidth = 640;
constexpr int kHeight = 420;
// Question markers start white and turn black once their question is done.
const QColor kMarkerOpen = Qt::white;
const QColor kMarkerDone = Qt::black;
// How long the next expected key shows red after a miss.
constexpr int kMissCueMs = 150;
const QColor kMissCueColor(0xd0, 0x20, 0x20);

}  // namespace

WordDrillScreen::WordDrillScreen(ScreenHost& host) : DrillScreen(ScreenId::t_original, host) {
  QWidget* c = client();
  c->setObjectName(QStringLiteral("client"));
  c->setStyleSheet(QStringLiteral("QWidget#client { background: #eef3f8; }"));
  setClientSize(kWidth, kHeight);

  // Countdown view: the signboard with title, question count and countdown.
  kanban_ = addPanel(c, QStringLiteral("kanban"), QRect(150, 60, 340, 230),
                     QStringLiteral("background: #c8955a; border: 6px solid #7a5230; border-radius: 14px;"));
  title_l_ = addLabel(c, QStringLiteral("title_l"), QString(), QRect(170, 80, 300, 50), 22,
                      Qt::AlignCenter, true);
  kazu_l_ = addLabel(c, QStringLiteral("kazu_l"), QString(), QRect(170, 130, 300, 36), 16, Qt::AlignCenter);
  count_l_ = addLabel(c, QStringLiteral("count_l"), QStringLiteral("3"), QRect(170, 180, 300, 80), 40,
                      Qt::AlignCenter, true);
  // The signboard's text reads white on its brown panel.
  for (QLabel* l : {title_l_, kazu_l_, count_l_}) l->setStyleSheet(QStringLiteral("color: white;"));

  // Drill view: number and misses on top, the two question lines in the
  // middle, markers and time below, title at the bottom left.
  label3_ = addLabel(c, QStringLiteral("Label3"), QStringLiteral("No."), QRect(24, 14, 50, 30), 14);
  label_n_ = addLabel(c, QStringLiteral("label_n"), QString(), QRect(74, 14, 80, 30), 14, Qt::AlignLeft | Qt::AlignVCenter, true);
  label1_ = addLabel(c, QStringLiteral("Label1"), QStringLiteral("Miss:"), QRect(470, 14, 70, 30), 14);
  label_m_ = addLabel(c, QStringLiteral("label_m"), QString(), QRect(540, 14, 80, 30), 14, Qt::AlignLeft | Qt::AlignVCenter, true);

  traback_ = addPanel(c, QStringLiteral("traback"), QRect(20, 56, 600, 220),
                      QStringLiteral("background: #ffffff; border: 3px solid #4a6d8c; border-radius: 10px;"));
  auto* divider = addPanel(traback_, QStringLiteral("traback_divider"), QRect(16, 110, 568, 2),
                           QStringLiteral("background: #9fb6cc; border: none;"));
  divider->show();
  label_q2_ = addLabel(c, QStringLiteral("label_q2"), QString(), QRect(30, 66, 580, 96), 24, Qt::AlignCenter, true);
  label_q_ = addLabel(c, QStringLiteral("label_q"), QString(), QRect(30, 172, 580, 96), 22, Qt::AlignCenter);
  label_q_->setStyleSheet(QStringLiteral("color: #1d4f91;"));
  // A white-backed label laid over the first character of label_q_ during a miss; mouse clicks
  // pass through it, and plain text format keeps a typed key from being read as rich text.
  missCue_l_ = addLabel(c, QStringLiteral("misscue_l"), QString(), QRect(30, 172, 20, 96), 22, Qt::AlignLeft | Qt::AlignVCenter);
  missCue_l_->setTextFormat(Qt::PlainText);
  missCue_l_->setStyleSheet(QStringLiteral("color: %1; background: #ffffff;").arg(kMissCueColor.name()));
  missCue_l_->setAttribute(Qt::WA_TransparentForMouseEvents);
  missCue_l_->hide();

  picture2_ = addPanel(c, QStringLiteral("Picture2"), QRect(20, 292, 600, 34),
                       QStringLiteral("background: #dde6ef; border: 1px solid #7d93a8;"));
  for (int i = 0; i < WordDrill::kMarkerCount; ++i) {
    // Markers are 11 px apart, with 3 px more after every ten: marker 10 sits at 13 + 110 + 3 =
    // 126.
    shape1_[static_cast<std::size_t>(i)] =
        addShape(picture2_, QStringLiteral("Shape1_%1").arg(i), QRect(13 + i * 11 + (i / 10) * 3, 9, 9, 16), kMarkerOpen);
  }
  // The ghost bar: the best run's keys (pale) and this run's (dark) on one track.
  ghost_track_ = addPanel(c, QStringLiteral("ghost_track"), QRect(20, 330, 360, 10),
                          QStringLiteral("background: #dde6ef; border: 1px solid #7d93a8;"));
  // The ghost fill spans the track's full height; the own fill is a 4 px band inside it, so both
  // show on one track.
  ghost_fill_ = addPanel(ghost_track_, QStringLiteral("ghost_fill"), QRect(0, 0, 0, 10),
                         QStringLiteral("background: #b9c9e8; border: none;"));
  own_fill_ = addPanel(ghost_track_, QStringLiteral("own_fill"), QRect(0, 3, 0, 4),
                       QStringLiteral("background: #1d4f91; border: none;"));
  ghost_l_ = addLabel(c, QStringLiteral("ghost_l"), QString(), QRect(386, 324, 80, 22), 11);
  ghost_l_->setAccessibleName(QStringLiteral("ゴースト"));
  label2_ = addLabel(c, QStringLiteral("Label2"), QStringLiteral("Time:"), QRect(470, 336, 70, 30), 14);
  label_t_ = addLabel(c, QStringLiteral("label_t"), QString(), QRect(540, 336, 80, 30), 14, Qt::AlignLeft | Qt::AlignVCenter, true);

  kekkaback_ = addPanel(c, QStringLiteral("kekkaback"), QRect(200, 286, 240, 46),
                        QStringLiteral("background: #4a6d8c; border-radius: 8px;"));
  kekka_b_ = new QPushButton(QStringLiteral("結果画面へ"), c);
  kekka_b_->setObjectName(QStringLiteral("kekka_b"));
  kekka_b_->setGeometry(210, 292, 220, 34);
  connect(kekka_b_, &QPushButton::clicked, this, [this] { handOver(ScreenId::t_kekka); });

  titlehyouzi_l_ = addLabel(c, QStringLiteral("titlehyouzi_l"), QString(), QRect(20, 380, 360, 30), 12);

  auto* re_b = makeBackButton(c);
  re_b->setGeometry(520, 376, 100, 36);
  connect(re_b, &QPushButton::clicked, this,
          [this] { handOver(state().progress.courseRunning ? ScreenId::course : ScreenId::t_menu); });

  // Only the countdown signboard starts visible; showDrillView brings up the drill view.
  for (QWidget* w : std::initializer_list<QWidget*>{traback_, label_q2_, label_q_, label3_, label_n_, label1_, label_m_,
                                                    label2_, label_t_, picture2_, kekkaback_, kekka_b_}) {
    w->hide();
  }
  for (QFrame* s : shape1_) s->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{ghost_track_, ghost_l_}) w->hide();
  // Panels go below the labels placed over them.
  kanban_->lower();
  traback_->lower();

  // Timer2 ticks the countdown and Timer1 the elapsed clock, both once a second; missCue fires
  // once, kMissCueMs after it starts.
  timer2_ = new QTimer(this);
  timer2_->setObjectName(QStringLiteral("Timer2"));
  timer2_->setInterval(1000);
  connect(timer2_, &QTimer::timeout, this, &WordDrillScreen::countdownTick);
  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(1000);
  connect(timer1_, &QTimer::timeout, this, &WordDrillScreen::clockTick);
  missCue_ = new QTimer(this);
  missCue_->setObjectName(QStringLiteral("missCue"));
  missCue_->setSingleShot(true);
  missCue_->setInterval(kMissCueMs);
  connect(missCue_, &QTimer::timeout, this, &WordDrillScreen::endMissCue);
  ghostTimer_ = new QTimer(this);
  ghostTimer_->setObjectName(QStringLiteral("ghostTimer"));
  ghostTimer_->setInterval(kGhostTickMs);
  connect(ghostTimer_, &QTimer::timeout, this, &WordDrillScreen::ghostTick);

  // The keyboard guide reads the keys still to type, and gets an empty string before any drill
  // exists.
  new KeyboardGuide(*this, [this] { return drill_ ? std::u16string(drill_->remaining()) : std::u16string(); });
}

WordDrillScreen::~WordDrillScreen() = default;

void WordDrillScreen::load() {
  AppState& s = state();
  Random* random = services().random;
  // Without a random source the drill still runs, in list order.
  struct InOrder : Random {
    void reseed() override {}
    double next() override { return 0.0; }
  };
  // Static, so the reference handed to WordDrill outlives load.
  static InOrder inOrder;
  // The Next flags are one-shot: set by the screen that leads here, they become this run's Running
  // flags and are cleared, so the following drill starts without them.
  s.progress.reviewRunning = s.progress.reviewNext;
  s.progress.reviewNext = false;
  s.progress.courseRunning = s.progress.courseNext;
  s.progress.courseNext = false;
  // Kept so the result screen's もう一度 can put back the same set.
  s.drillProblems = s.problems;
  // A fresh recorder for each run writes into record_; showCleared hands record_ on.
  recorder_ = std::make_unique<KeystrokeRecorder>(record_, services().clock);
  drill_ = std::make_unique<WordDrill>(s.problems, s.settings, s.result, random ? *random : inOrder,
                                       s.options.flexibleRomaji, recorder_.get());
  // The ghost is chosen before the countdown starts, and showDrillView starts its timer only if
  // one was found.
  loadGhost();

  ui::setElidedText(title_l_, qs(s.problems.title));
  ui::setElidedText(titlehyouzi_l_, qs(s.problems.title));
  kazu_l_->setText(QString::number(drill_->questionCount()) + QStringLiteral("問"));
  count_l_->setText(qs(drill_->countdownText()));
  timer2_->start();
}

// Leaving the screen stops every timer and hides any miss cue, so no tick runs on a hidden screen.
void WordDrillScreen::unload() {
  endMissCue();
  timer1_->stop();
  timer2_->stop();
  ghostTimer_->stop();
}

void WordDrillScreen::countdownTick() {
  if (!drill_) return;
  // True means the countdown is over; otherwise the number is redrawn only while the drill is
  // still in the Countdown phase.
  if (drill_->countdownTick()) {
    showDrillView();
    return;
  }
  if (drill_->phase() == WordDrill::Phase::Countdown) count_l_->setText(qs(drill_->countdownText()));
}

void WordDrillScreen::showDrillView() {
  for (QWidget* w : std::initializer_list<QWidget*>{title_l_, count_l_, kazu_l_, kanban_}) w->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{traback_, label1_, label2_, label3_, label_n_, label_m_, label_t_,
                                                    picture2_, label_q2_, label_q_}) {
    w->show();
  }
  label_t_->setText(QStringLiteral("0"));
  label_m_->setText(QString::number(state().result.missCount));
  // Only as many markers as questions are shown; questionCount must not exceed kMarkerCount, the
  // size of shape1_.
  for (int i = 0; i < drill_->questionCount(); ++i) shape1_[static_cast<std::size_t>(i)]->show();
  showMarkers();
  timer2_->stop();
  // The countdown can end with the drill already cleared, and then no timer is started.
  if (drill_->phase() == WordDrill::Phase::Cleared) {
    // Every question had nothing to type.
    if (state().settings.soundOn()) play(kWordClearSound);
    showCleared();
    return;
  }
  showQuestion();
  showGhost();
  if (ghost_) ghostTimer_->start();
  timer1_->start();
}

void WordDrillScreen::showMarkers() {
  // A finished question can carry empty ones after it along, so all are redrawn.
  for (int i = 0; i < drill_->questionCount(); ++i) {
    // Only done markers are painted; open ones are left as they are.
    if (drill_->markerDone(i)) setShapeFill(shape1_[static_cast<std::size_t>(i)], kMarkerDone);
  }
}

void WordDrillScreen::showQuestion() {
  label_n_->setText(QString::number(drill_->current() + 1));
  setFittedText(label_q2_, qs(drill_->questionText()));
  // Sized once per question: the remaining keys only get shorter.
  setFittedText(label_q_, qs(drill_->remaining()));
}

void WordDrillScreen::clockTick() {
  // The label changes only when the drill's clockTick returns true.
  if (drill_ && drill_->clockTick()) {
    label_t_->setText(QString::number(state().result.elapsedSeconds));
  }
}

void WordDrillScreen::ghostTick() {
  if (drill_ && drill_->phase() == WordDrill::Phase::Running) showGhost();
}

void WordDrillScreen::typed(char16_t ch) {
  if (!drill_) return;
  // Once cleared, Enter leads on to the result; before that it is a key like any other.
  if (drill_->phase() == WordDrill::Phase::Cleared) {
    // Enter works only once the result button is shown; every other key is dropped after the
    // clear.
    if (ch == u'\r' && kekka_b_->isVisible()) kekka_b_->click();
    return;
  }
  const WordDrill::KeyResult r = drill_->type(ch);
  // The drill's sounds play before the verdict is handled, misses included.
  for (std::string_view sound : r.sounds) play(sound);
  switch (r.verdict) {
    case WordDrill::Verdict::Ignored:
      return;
    case WordDrill::Verdict::Miss:
      label_m_->setText(QString::number(state().result.missCount));
      // The red cue appears only when the missCue option is on.
      if (state().options.missCue) showMissCue();
      return;
    case WordDrill::Verdict::Hit:
      break;
  }
  // A hit ends any red cue still showing.
  if (missCue_->isActive()) endMissCue();
  ++hits_;  // the ghost bar shows it on its next tick
  if (!r.questionDone) {
    // A guide that changed spelling may be longer: only then is it sized again.
    if (r.reshaped) setFittedText(label_q_, qs(drill_->remaining()));
    else label_q_->setText(qs(drill_->remaining()));
    return;
  }
  // After a finished question, either the clear view or the next question follows.
  showMarkers();
  if (r.cleared) {
    showCleared();
  } else {
    showQuestion();
  }
}

void WordDrillScreen::loadGhost() {
  ghost_.reset();
  hits_ = 0;
  // -1 matches no key count, so the first showGhost always writes the label.
  shownGhost_ = shownOwn_ = -1;
  const AppState& s = state();
  // A ghost needs the ghost option, a drill that set ghostCourse, no 復習 running and a data folder;
  // otherwise ghost_ stays empty and the bar never shows.
  if (!s.options.ghost || !s.progress.ghostCourse || s.progress.reviewRunning || !services().folder) return;
  HistoryStore::Status status;
  auto store = openHistoryToRead(*services().folder, status);
  if (!store) return;
  RunFilter f;
  f.mode = DrillMode::Word;
  f.title = s.problems.title;
  // Only word-mode runs under the same title are candidates for the best run.
  const std::vector<RunSummary> runs = store->runs(0, f);
  if (const auto id = bestRunId(runs)) {
    std::vector<RunRecord> best = store->records({*id});
    // The first record returned for the best run's id becomes the ghost; an empty answer leaves
    // none.
    if (!best.empty()) ghost_.emplace(best.front());
  }
}

void WordDrillScreen::showGhost() {
  if (!ghost_ || !recorder_) return;
  // The keys the best run had typed at this run's elapsed time.
  const int ghost = ghost_->keysAt(recorder_->elapsedMs());
  // The bar's full width: the keys of this drill or of the ghost's, the more
  // (どの綴りでも counts only keys typed, so charCount grows as it goes).
  const int total = std::max({1, state().result.charCount, hits_, ghost_->keysAt(std::numeric_limits<std::int32_t>::max())});
  const int width = ghost_track_->width();
  // Only what changed is touched, so a tick without news repaints nothing.
  const int ghostWidth = std::min(width, width * ghost / total);
  const int ownWidth = std::min(width, width * hits_ / total);
  if (ghost_fill_->width() != ghostWidth) ghost_fill_->resize(ghostWidth, ghost_fill_->height());
  if (own_fill_->width() != ownWidth) own_fill_->resize(ownWidth, own_fill_->height());
  if (ghost != shownGhost_ || hits_ != shownOwn_) {
    shownGhost_ = ghost;
    shownOwn_ = hits_;
    ghost_l_->setText(qs(ghostLead(hits_, ghost)));
    // The raw counts are also set on the label as properties, besides its text.
    ghost_l_->setProperty("ghostKeys", ghost);
    ghost_l_->setProperty("ownKeys", hits_);
  }
  // The bar first appears on the first showGhost, which follows the countdown.
  if (ghost_track_->isHidden()) {
    ghost_track_->show();
    ghost_l_->show();
  }
}

void WordDrillScreen::showMissCue() {
  const QString remaining = qs(drill_->remaining());
  if (remaining.isEmpty()) return;
  // The next expected key is drawn again in red exactly over itself; the
  // line's own text stays as it is.
  const QString next = remaining.left(remaining.at(0).isHighSurrogate() ? 2 : 1);
  const QFontMetrics fm(label_q_->font());
  const QRect room = label_q_->contentsRect();
  // The line is centred, so its text starts half the spare width in: a 580 px room holding 200 px
  // of text starts 190 px from its left.
  const int left = room.left() + (room.width() - fm.size(0, remaining).width()) / 2;
  missCue_l_->setFont(label_q_->font());
  missCue_l_->setText(next);
  // The cue covers only that character's width and the full line height, and its white background
  // hides the blue glyph beneath.
  missCue_l_->setGeometry(label_q_->x() + left, label_q_->y() + room.top(), fm.size(0, next).width(), room.height());
  missCue_l_->show();
  missCue_l_->raise();
  // Starting a running single-shot timer restarts it, so each miss gets the full kMissCueMs.
  missCue_->start();
}

void WordDrillScreen::endMissCue() {
  missCue_->stop();
  missCue_l_->hide();
}

void WordDrillScreen::showCleared() {
  timer1_->stop();
  ghostTimer_->stop();
  // record_ is moved out here, so the run is handed on once; course lessons are kept as Course
  // runs and all others as Word runs.
  endRecordedRun(state(), std::move(record_), state().progress.courseRunning ? DrillMode::Course : DrillMode::Word,
                 drill_->questionCount());
  endMissCue();
  label_q_->setText(QString());
  label_n_->setText(QString());
  ghost_track_->hide();
  ghost_l_->hide();
  // The top line shows the clear text, while the marker strip gives way to the result button.
  setFittedText(label_q2_, QStringLiteral("クリア！"));
  picture2_->hide();
  kekkaback_->show();
  kekka_b_->show();
  kekkaback_->raise();
  kekka_b_->raise();
  applyInputRules();  // the result button must not take the focus from the keys
}

void WordDrillScreen::play(std::string_view sound) {
  // Empty sound names and a missing sound service are skipped silently.
  if (!sound.empty() && services().sound) services().sound->play(sound);
}

}  // namespace lk
