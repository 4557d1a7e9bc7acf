/*
 * Plays back one RunRecord in a dialog. The constructor lays out fixed-geometry widgets and works
 * out the run's RunProfile once. Every change of position goes through setPositionMs to show_(),
 * which recounts the keys, the miss and the question due at that time and redraws the labels and
 * the time bar. The timer, the slider and the next-miss button are the three ways the position
 * moves; play and pause only start and stop the timer and relabel the button.
 */
#include "progress/screens/replay_view.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <algorithm>

#include "shell/screens/screen_widgets.h"

namespace lk {

namespace {

// Shows a space as a visible ␣ and escapes any other key, since keys_l_ renders rich text and a
// typed < or & would otherwise be read as markup.
QString keyHtml(char16_t k) {
  return k == u' ' ? QStringLiteral("␣") : QString(QChar(k)).toHtmlEscaped();
}

// Milliseconds to seconds with one decimal, e.g. 12345 gives "12.3".
QString seconds(int ms) { return QString::number(ms / 1000.0, 'f', 1); }

}  // namespace

ReplayView::ReplayView(const RunRecord& run, QWidget* parent) : QDialog(parent), run_(run), profile_(profileRun(run)) {
  setObjectName(QStringLiteral("replay_view"));
  setWindowTitle(QStringLiteral("再生　") + ui::qs(run.title));
  // Room above the keys for the question, when the run kept its questions.
  const int top = run_.asked.empty() ? 0 : 76;
  resize(700, 260 + top);

  question_l_ = new QLabel(this);
  question_l_->setObjectName(QStringLiteral("replay_question"));
  question_l_->setAccessibleName(QStringLiteral("問題"));
  question_l_->setTextFormat(Qt::PlainText);
  question_l_->setAlignment(Qt::AlignCenter);
  question_l_->setGeometry(20, 12, 660, 40);
  question_l_->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
  romaji_l_ = new QLabel(this);
  romaji_l_->setObjectName(QStringLiteral("replay_romaji"));
  romaji_l_->setTextFormat(Qt::PlainText);
  romaji_l_->setAlignment(Qt::AlignCenter);
  romaji_l_->setGeometry(20, 54, 660, 26);
  romaji_l_->setStyleSheet(QStringLiteral("color: #1d4f91; font-size: 16px;"));
  // The question labels sit in the space reserved by top, so they are hidden when it is zero.
  question_l_->setVisible(top > 0);
  romaji_l_->setVisible(top > 0);

  keys_l_ = new QLabel(this);
  keys_l_->setObjectName(QStringLiteral("replay_keys"));
  keys_l_->setTextFormat(Qt::RichText);
  keys_l_->setGeometry(20, 16 + top, 660, 90);
  keys_l_->setWordWrap(true);
  keys_l_->setStyleSheet(QStringLiteral("background: white; font-size: 20px; font-family: monospace;"));
  keys_l_->setAccessibleName(QStringLiteral("打鍵"));
  miss_l_ = new QLabel(this);
  miss_l_->setObjectName(QStringLiteral("replay_miss"));
  miss_l_->setGeometry(20, 112 + top, 500, 26);
  time_l_ = new QLabel(this);
  time_l_->setObjectName(QStringLiteral("replay_time"));
  time_l_->setGeometry(530, 112 + top, 150, 26);
  time_l_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  time_bar_ = new QSlider(Qt::Horizontal, this);
  time_bar_->setObjectName(QStringLiteral("time_bar"));
  time_bar_->setAccessibleName(QStringLiteral("時間"));
  time_bar_->setGeometry(20, 146 + top, 660, 26);
  // At least 1, so that a run of zero length still gives the slider a non-empty range.
  time_bar_->setRange(0, std::max(profile_.runMs, 1));
  // Only a user drag emits sliderMoved; the setValue in show_() does not, so redrawing never feeds
  // back into the position.
  connect(time_bar_, &QSlider::sliderMoved, this, [this](int ms) { setPositionMs(ms); });

  play_b_ = new QPushButton(QStringLiteral("再生"), this);
  play_b_->setObjectName(QStringLiteral("play_b"));
  play_b_->setGeometry(20, 190 + top, 110, 34);
  connect(play_b_, &QPushButton::clicked, this, [this] { playing_ ? pause() : play(); });
  speed_c_ = new QComboBox(this);
  speed_c_->setObjectName(QStringLiteral("speed_c"));
  speed_c_->setAccessibleName(QStringLiteral("速さ"));
  speed_c_->addItem(QStringLiteral("1×"), 1);
  speed_c_->addItem(QStringLiteral("2×"), 2);
  speed_c_->addItem(QStringLiteral("4×"), 4);
  speed_c_->setGeometry(140, 192 + top, 80, 30);
  next_miss_b_ = new QPushButton(QStringLiteral("次のミス"), this);
  next_miss_b_->setObjectName(QStringLiteral("next_miss_b"));
  next_miss_b_->setGeometry(230, 190 + top, 120, 34);
  connect(next_miss_b_, &QPushButton::clicked, this, [this] { jumpToNextMiss(); });
  auto* close_b = new QPushButton(QStringLiteral("閉じる"), this);
  close_b->setObjectName(QStringLiteral("close_b"));
  close_b->setGeometry(580, 190 + top, 100, 34);
  connect(close_b, &QPushButton::clicked, this, &QDialog::close);

  timer_ = new QTimer(this);
  timer_->setInterval(kTickMs);
  // Each timeout counts as exactly kTickMs of run time, whatever time really passed; tick scales
  // it by the chosen speed.
  connect(timer_, &QTimer::timeout, this, [this] { tick(kTickMs); });
  show_();
}

void ReplayView::setPositionMs(int ms) {
  // Clamped to the run's length, so the slider, the timer and the miss jump cannot move past
  // either end.
  positionMs_ = std::clamp(ms, 0, profile_.runMs);
  show_();
}

void ReplayView::play() {
  if (positionMs_ >= profile_.runMs) positionMs_ = 0;  // from the start again once at the end
  playing_ = true;
  play_b_->setText(QStringLiteral("一時停止"));
  timer_->start();
  show_();
}

void ReplayView::pause() {
  playing_ = false;
  play_b_->setText(QStringLiteral("再生"));
  timer_->stop();
}

void ReplayView::tick(int elapsedMs) {
  if (!playing_) return;
  // Advances by the tick times the chosen speed: a 40 ms tick at 4× moves 160 ms.
  setPositionMs(positionMs_ + elapsedMs * speed_c_->currentData().toInt());
  // Stopping at the end leaves the position on runMs, so the next play() starts over from 0.
  if (positionMs_ >= profile_.runMs) pause();
}

bool ReplayView::jumpToNextMiss() {
  // Takes the first entry of missCosts whose key is not shown yet; moving to that key's own time
  // makes it shown, because show_() counts keys at or before the position.
  for (const MissCost& m : profile_.missCosts) {
    if (static_cast<int>(m.key) >= shown_) {
      setPositionMs(run_.keys[m.key].ms);
      return true;
    }
  }
  return false;
}

void ReplayView::show_() {
  // Keys are in time order: those at or before the position are shown.
  const auto end = std::upper_bound(run_.keys.begin(), run_.keys.end(), positionMs_,
                                    [](int ms, const Keystroke& k) { return ms < k.ms; });
  // shown_ counts keys whose ms is not above the position: keys at 100, 250 and 400 ms with the
  // position at 250 give 2.
  shown_ = static_cast<int>(end - run_.keys.begin());
  missShown_ = -1;
  // Scans the whole list and keeps the last miss whose key is among the shown ones.
  for (int i = 0; i < static_cast<int>(profile_.missCosts.size()); ++i) {
    if (static_cast<int>(profile_.missCosts[static_cast<std::size_t>(i)].key) < shown_) missShown_ = i;
  }
  // The question whose first key is the latest shown; the first one before any key.
  int question = run_.asked.empty() ? -1 : 0;
  // Starts at 1 because question 0 is on screen from the beginning, and stops at the first
  // question whose first key is not shown yet: first keys 0, 5 and 9 with shown_ 6 choose question
  // 1.
  for (std::size_t q = 1; q < run_.asked.size(); ++q) {
    if (static_cast<int>(run_.asked[q].firstKey) < shown_) question = static_cast<int>(q);
    else break;
  }
  // The question and its romaji are only rewritten when the question changes, not on every tick.
  if (question != questionShown_) {
    questionShown_ = question;
    const RunQuestion* q = question >= 0 ? &run_.asked[static_cast<std::size_t>(question)] : nullptr;
    question_l_->setText(q ? ui::qs(q->text) : QString());
    // Its keys as the drill asked them (the key settings' spelling, or in
    // どの綴りでも the one typed): the hits of the question; its canonical
    // romaji when none came.
    std::u16string keys;
    if (q) {
      const auto [first, end] = run_.keysOf(static_cast<std::size_t>(question));
      for (std::size_t i = first; i < end; ++i) {
        if (run_.keys[i].hit) keys += run_.keys[i].typed;
      }
      if (keys.empty()) keys = q->romaji;
    }
    romaji_l_->setText(ui::qs(keys));
  }
  // The keys of the question on screen (all of them for a run without questions).
  const int from = question >= 0 ? static_cast<int>(run_.keysOf(static_cast<std::size_t>(question)).first) : 0;
  QString html;
  // Starts at the later of the question's first key and the kShownKeys-th key back, so the line
  // never holds an earlier question's keys.
  for (int i = std::max(from, shown_ - kShownKeys); i < shown_; ++i) {
    const Keystroke& k = run_.keys[static_cast<std::size_t>(i)];
    // A miss is shown struck through in red, with the key that came rather than the one expected.
    html += k.hit ? keyHtml(k.typed) : QStringLiteral("<span style=\"color:#d02020\"><s>%1</s></span>").arg(keyHtml(k.typed));
  }
  keys_l_->setText(html);
  if (missShown_ >= 0) {
    const MissCost& m = profile_.missCosts[static_cast<std::size_t>(missShown_)];
    const Keystroke& k = run_.keys[m.key];
    // Numbers the miss from 1 among all misses of the run, then gives its unit, the expected and
    // typed keys, and what it cost.
    miss_l_->setText(QStringLiteral("ミス %1/%2：%3 で %4 のところ %5（%6 ms）")
                         .arg(missShown_ + 1)
                         .arg(profile_.missCosts.size())
                         .arg(ui::qs(std::u16string(run_.unitOf(k))), keyHtml(k.expected), keyHtml(k.typed))
                         .arg(m.costMs));
  } else {
    // ミスなし appears only for a run with no misses at all; before the first miss of a run that has
    // some, the line stays empty.
    miss_l_->setText(profile_.missCosts.empty() ? QStringLiteral("ミスなし") : QString());
  }
  time_l_->setText(QStringLiteral("%1 / %2 秒").arg(seconds(positionMs_), seconds(profile_.runMs)));
  // Keeps the slider in step during playback and after a jump.
  time_bar_->setValue(positionMs_);
}

}  // namespace lk
