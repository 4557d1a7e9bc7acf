/*
 * Runs the tempo drill screen on top of a TempoRun. begin() builds a fresh run from a copy of the
 * app's problem set and settings, with a new recorder writing into record_, then starts it at the
 * clock's time, draws it and arms the single-shot timer. tick() advances the run to the present,
 * redraws and re-arms the timer, and typed() forwards each key with its time. show() redraws from
 * the run's queries and hands over to showEnd() once the run has ended. showEnd() fills the end
 * panel, stores the record and defers the unkept-run notice.
 */
#include "music/screens/midi_ensou.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

#include "progress/run_keeping.h"
#include "shell/app_state.h"
#include "shell/screens/picture_button.h"
#include "shell/screens/screen_widgets.h"

namespace lk {

using ui::addLabel;
using ui::addPanel;
using ui::qs;
using ui::setFittedText;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 440;
// The full width of the bar's fill: a window fraction of 0.5 draws 280 pixels.
constexpr int kBarWidth = 560;
// The bar and the lit group move this often between the run's own events.
constexpr int kRefreshMs = 33;

// Colours of the typed part and the rest of the romaji, and of the lit note group, which matches
// the bar's fill.
const QString kTypedColor = QStringLiteral("#a8998a");
const QString kRestColor = QStringLiteral("#8a3b12");
const QString kLitColor = QStringLiteral("#d0601f");

// The reading with the note group of the beat in colour.
QString readingWithGroup(std::u16string_view reading, int group) {
  // Empty pieces are dropped, so groups are counted over the words alone; a group index outside
  // the list, such as -1, lights nothing.
  const QStringList groups = qs(reading).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  QStringList out;
  for (int i = 0; i < groups.size(); ++i) {
    // Escaped before it is wrapped in a span, because label_q4_ renders rich text.
    const QString g = groups[i].toHtmlEscaped();
    out << (i == group ? QStringLiteral("<span style=\"color:%1\">%2</span>").arg(kLitColor, g) : g);
  }
  return out.join(QLatin1Char(' '));
}

// One decimal place: 1234 ms reads "1.2 秒".
QString timeLeftText(std::int64_t ms) { return QStringLiteral("%1 秒").arg(static_cast<double>(ms) / 1000.0, 0, 'f', 1); }

}  // namespace

TempoScreen::TempoScreen(ScreenHost& host) : DrillScreen(ScreenId::midi_ensou, host) {
  QWidget* c = client();
  c->setStyleSheet(QStringLiteral("QWidget#client { background: #f4efe3; }"));
  setClientSize(kWidth, kHeight);

  auto* re_b = makeBackButton(c);
  re_b->setGeometry(526, 10, 100, 36);
  connect(re_b, &QPushButton::clicked, this, [this] { handOver(ScreenId::midi_menu); });

  addLabel(c, QStringLiteral("score_c"), QStringLiteral("SCORE"), QRect(20, 52, 80, 30), 12);
  score_l_ = addLabel(c, QStringLiteral("score_l"), QStringLiteral("0"), QRect(100, 52, 120, 30), 16,
                      Qt::AlignLeft | Qt::AlignVCenter, true);
  addLabel(c, QStringLiteral("combo_c"), QStringLiteral("COMBO"), QRect(240, 52, 80, 30), 12);
  combo_l_ = addLabel(c, QStringLiteral("combo_l"), QStringLiteral("0"), QRect(320, 52, 100, 30), 16,
                      Qt::AlignLeft | Qt::AlignVCenter, true);

  auto* back = addPanel(c, QStringLiteral("lyricback"), QRect(20, 92, 600, 250),
                        QStringLiteral("background: #ffffff; border: 3px solid #8c6a4a; border-radius: 10px;"));
  // Puts the white panel under every other child of the client, including the lyric labels added
  // after it.
  back->lower();
  label_q2_ = addLabel(c, QStringLiteral("label_q2"), QString(), QRect(30, 100, 580, 36), 16, Qt::AlignCenter);
  label_q4_ = addLabel(c, QStringLiteral("label_q4"), QString(), QRect(30, 136, 580, 64), 26, Qt::AlignCenter, true);
  label_q4_->setTextFormat(Qt::RichText);
  label_q_ = addLabel(c, QStringLiteral("label_q"), QString(), QRect(30, 204, 580, 44), 20, Qt::AlignCenter);
  label_q_->setTextFormat(Qt::RichText);
  // The line's window: fills from the left while the line is open.
  bar_ = addPanel(c, QStringLiteral("bar"), QRect(40, 256, kBarWidth, 12),
                  QStringLiteral("background: #e9dfcb; border: 1px solid #a08a6a; border-radius: 4px;"));
  // A child of bar_ that starts at zero width; show() resizes it to the elapsed part of the line's
  // window.
  barFill_ = addPanel(bar_, QStringLiteral("bar_fill"), QRect(0, 0, 0, 12),
                      QStringLiteral("background: #d0601f; border-radius: 4px;"));
  next_l_ = addLabel(c, QStringLiteral("next_l"), QString(), QRect(30, 284, 580, 44), 14, Qt::AlignCenter);
  next_l_->setStyleSheet(QStringLiteral("color: #8c7a68;"));
  // The count-in, over the lyric.
  count_l_ = addLabel(c, QStringLiteral("count_l"), QString(), QRect(260, 136, 120, 64), 36, Qt::AlignCenter, true);

  // The end: the figures, the lines and the three ways on.
  endPanel_ = addPanel(c, QStringLiteral("endback"), QRect(20, 52, 600, 340),
                       QStringLiteral("QFrame#endback { background: #fffaf0; border: 3px solid #8c6a4a; border-radius: 10px; }"));
  rank_l_ = addLabel(endPanel_, QStringLiteral("rank_l"), QString(), QRect(20, 10, 120, 80), 44, Qt::AlignCenter, true);
  result_l_ = addLabel(endPanel_, QStringLiteral("result_l"), QString(), QRect(150, 10, 430, 80), 13,
                       Qt::AlignLeft | Qt::AlignVCenter);
  result_l_->setWordWrap(true);
  // Four columns, matching the four cells showEnd() builds for each line.
  lines_t_ = new QTableWidget(0, 4, endPanel_);
  lines_t_->setObjectName(QStringLiteral("lines_t"));
  lines_t_->setAccessibleName(QStringLiteral("行ごとの結果"));
  lines_t_->setHorizontalHeaderLabels({QStringLiteral("行"), QStringLiteral("歌詞"), QStringLiteral("結果"),
                                       QStringLiteral("残り時間")});
  lines_t_->verticalHeader()->hide();
  // The table's parts are named by it, for screen readers.
  lines_t_->horizontalHeader()->setAccessibleName(lines_t_->accessibleName());
  lines_t_->verticalHeader()->setAccessibleName(lines_t_->accessibleName());
  // The table's corner button gets the same name, so no unnamed part is left for screen readers.
  for (auto* corner : lines_t_->findChildren<QAbstractButton*>()) corner->setAccessibleName(lines_t_->accessibleName());
  lines_t_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lines_t_->setSelectionMode(QAbstractItemView::NoSelection);
  lines_t_->setGeometry(20, 96, 560, 180);
  lines_t_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  lines_t_->setColumnWidth(0, 40);
  lines_t_->setColumnWidth(2, 110);
  lines_t_->setColumnWidth(3, 90);
  again_b_ = ui::addButton(endPanel_, QStringLiteral("again_b"), QStringLiteral("もう一度"), QRect(60, 288, 140, 36));
  // begin() copies state().problems again, so a retry starts from the menu's set and not from the
  // one the last run rewrote.
  connect(again_b_, &QPushButton::clicked, this, &TempoScreen::begin);
  bunseki_b_ = ui::addButton(endPanel_, QStringLiteral("bunseki_b"), QStringLiteral("分析"), QRect(230, 288, 140, 36));
  connect(bunseki_b_, &QPushButton::clicked, this, [this] {
    state().progress.openOnHistory = false;
    state().progress.backToMusicMenu = true;
    handOver(ScreenId::bunseki);
  });
  menu_b_ = ui::addButton(endPanel_, QStringLiteral("menu_b"), QStringLiteral("メニューへ"), QRect(400, 288, 140, 36));
  connect(menu_b_, &QPushButton::clicked, this, [this] { handOver(ScreenId::midi_menu); });
  // Hidden until showEnd(); begin() hides it again for a retry.
  endPanel_->hide();

  titlehyouzi_l_ = addLabel(c, QStringLiteral("titlehyouzi_l"), QString(), QRect(20, 400, 500, 30), 12);

  timer_.setParent(this);
  timer_.setObjectName(QStringLiteral("tempoTimer"));
  // Single shot: each tick() re-arms it through schedule(), so an ended or missing run leaves it
  // stopped.
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &TempoScreen::tick);
}

TempoScreen::~TempoScreen() = default;

// Without a clock service every time reads 0.
std::int64_t TempoScreen::now() const { return services().clock ? services().clock->monotonicMs() : 0; }

void TempoScreen::load() { begin(); }

void TempoScreen::begin() {
  // The timer is stopped and the old run closed before it is dropped, so no pending tick reaches a
  // run being replaced.
  timer_.stop();
  if (run_) run_->close();
  run_.reset();
  endShown_ = false;
  endPanel_->hide();
  AppState& s = state();
  set_ = s.problems;
  record_ = RunRecord{};
  // The recorder must exist before the run, which is given its pointer.
  recorder_ = std::make_unique<KeystrokeRecorder>(record_, services().clock);
  TempoSettings t;
  t.bpm = s.music.bpm;
  t.percent = s.music.tempoPercent;
  t.repeatLine = s.music.repeatLine;
  t.offsetMs = s.options.latencyOffsetMs;
  t.flexible = s.options.flexibleRomaji;
  run_ = std::make_unique<TempoRun>(set_, s.settings, services().midi, services().messages, t, recorder_.get());
  // Without a MIDI output only re_b leads on.
  if (!run_->loaded()) return;
  ui::setElidedText(titlehyouzi_l_, QStringLiteral("%1　テンポ %2 %").arg(qs(run_->title())).arg(t.percent));
  // The run is started at the present time, and the count-in is measured from there.
  run_->start(now());
  show();
  schedule();
}

void TempoScreen::unload() {
  // The run is closed but kept, so run() can still be read after leaving.
  timer_.stop();
  if (run_) run_->close();
}

void TempoScreen::tick() {
  // A screen no longer shown (replaced without a close, as tests do, or
  // outliving its host) has nothing to play.
  if (!run_ || !run_->started() || isClosed() || !isVisible()) return;
  run_->advance(now());
  show();
  schedule();
}

void TempoScreen::schedule() {
  if (!run_ || run_->ended()) return;
  // Waits until the run's next event but no longer than kRefreshMs. With the next event 100 ms
  // away the wait is 33; with one already past (−5) it is 0 and fires at once.
  const std::int64_t wait = std::clamp<std::int64_t>(run_->nextEventMs() - now(), 0, kRefreshMs);
  timer_.start(static_cast<int>(wait));
}

void TempoScreen::typed(char16_t ch) {
  // Keys before start() or after the end are ignored.
  if (!run_ || !run_->started() || run_->ended()) return;
  run_->type(now(), ch);
  show();
}

void TempoScreen::show() {
  // Callers reach show() only with run_ set; once the run has ended, the end panel replaces the
  // running view.
  if (run_->ended()) {
    showEnd();
    return;
  }
  const std::int64_t t = now();
  score_l_->setText(QString::number(run_->score()));
  combo_l_->setText(QString::number(run_->combo()));
  const int line = run_->windowLine();
  const int countIn = run_->countInLeft(t);
  // The count-in number shows only while positive.
  count_l_->setText(countIn > 0 ? QString::number(countIn) : QString());
  count_l_->setVisible(countIn > 0);
  setFittedText(label_q2_, qs(run_->lineText(line)));
  label_q4_->setText(readingWithGroup(run_->reading(line), run_->currentGroup(t)));
  // Both parts are escaped before they go into the rich-text spans.
  const QString typedPart = qs(run_->typed()).toHtmlEscaped();
  const QString rest = qs(run_->remaining()).toHtmlEscaped();
  label_q_->setText(QStringLiteral("<span style=\"color:%1\">%2</span><span style=\"color:%3\">%4</span>")
                        .arg(kTypedColor, typedPart, kRestColor, rest));
  // The line after the window's line is previewed below.
  next_l_->setText(qs(run_->lineText(line + 1)));
  barFill_->resize(static_cast<int>(run_->windowFraction(t) * kBarWidth), bar_->height());
}

void TempoScreen::showEnd() {
  // Guards against a second call: the record is moved away below and must be stored only once.
  if (endShown_) return;
  endShown_ = true;
  timer_.stop();
  const TempoRun& r = *run_;
  // The rank shows only the first character of its name.
  rank_l_->setText(QString::fromLatin1(tempoRankName(r.rank()).data(), 1));
  result_l_->setText(QStringLiteral("スコア %1\n時間内 %2　取りこぼし %3　ミス %4\n最大コンボ %5")
                         .arg(r.score())
                         .arg(r.inTime())
                         .arg(r.lost())
                         .arg(r.misses())
                         .arg(r.maxCombo()));
  lines_t_->setRowCount(static_cast<int>(r.lineResults().size()));
  int row = 0;
  for (const TempoLineResult& l : r.lineResults()) {
    // Lines are shown 1-based; an unfinished line shows its lost count and a dash in place of its
    // time.
    const QStringList cells = {QString::number(l.line + 1), qs(r.lineText(l.line)),
                               l.finished ? QStringLiteral("○") : QStringLiteral("取りこぼし %1").arg(l.lost),
                               l.finished ? timeLeftText(l.timeLeftMs) : QStringLiteral("―")};
    // The table takes ownership of each new item.
    for (int col = 0; col < cells.size(); ++col) lines_t_->setItem(row, col, new QTableWidgetItem(cells[col]));
    ++row;
  }
  score_l_->setText(QString::number(r.score()));
  endPanel_->show();
  endPanel_->raise();
  applyInputRules();  // the end's buttons must not take the keys

  // The tempo figures go into record_ before it is moved out below; record_ stays empty until the
  // next begin().
  record_.tempo = TempoFigures{r.score(), std::string(tempoRankName(r.rank())), r.settings().percent, r.settings().bpm,
                               r.settings().repeatLine};
  // The recorder writes into record_; the run is kept with its tempo figures.
  endRecordedRun(state(), std::move(record_), DrillMode::Tempo, r.lineCount());
  // Runs after the current event has been handled; the check on isClosed() skips the notice if the
  // screen has closed in between.
  QTimer::singleShot(0, this, [this] {
    if (!isClosed()) tellUnkeptRun(state());
  });
}

}  // namespace lk
