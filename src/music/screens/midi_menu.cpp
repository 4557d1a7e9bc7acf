/*
 * Builds the music menu screen: three song buttons, the 練習/演奏 mode controls with tempo and line
 * repeat, and the problem-file row. Every control change goes through keepChoice, which writes
 * state().music, enables or disables the tempo controls and refreshes the best-score labels
 * through showBest. A song button or the file row's start button fills state().problems, sets the
 * bpm and calls start, which hands over to the 演奏 screen or to the drill depending on the saved
 * mode. load() puts the saved choice back into the controls each time the screen is entered.
 */
#include "music/screens/midi_menu.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "shell/screens/screen_widgets.h"
#include "shell/app_state.h"
#include "shell/screens/picture_button.h"
#include "music/tempo_timeline.h"
#include "progress/run_keeping.h"

namespace lk {

using ui::addLabel;
using ui::addPanel;
using ui::qs;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

}  // namespace

// The window is fixed at 640 × 480; all geometry below is in absolute pixels inside the client
// widget.
MusicMenuScreen::MusicMenuScreen(ScreenHost& host) : Screen(ScreenId::midi_menu, host) {
  QWidget* c = client();
  c->setStyleSheet(QStringLiteral("QWidget#client { background: #f4efe3; }"));
  setClientSize(kWidth, kHeight);

  addLabel(c, QStringLiteral("Label1"), QStringLiteral("Music Menu"), QRect(40, 30, 360, 56), 30,
           Qt::AlignLeft | Qt::AlignVCenter, true);
  auto* re_b = makeBackButton(c);
  re_b->setGeometry(456, 40, 120, 40);
  // Return goes back to the m_menu screen, not to any screen that opened this one.
  connect(re_b, &QPushButton::clicked, this, [this] { handOver(ScreenId::m_menu); });

  // The song buttons, top to bottom as the menu was laid out.
  struct SongButton {
    const char* name;
    BuiltInSong song;
    int top;
    QColor color;
  };
  // Each entry gives the button's object name, the song it starts, its top edge and its colour;
  // the tops are 84 px apart, so M3 is on top and M1 at the bottom.
  const SongButton songs[] = {
      {"m3_b", BuiltInSong::M3, 120, QColor(0xc8, 0x4f, 0x6e)},
      {"m2_b", BuiltInSong::M2, 204, QColor(0x3f, 0x8a, 0x5c)},
      {"m1_b", BuiltInSong::M1, 288, QColor(0x8c, 0x6a, 0x4a)},
  };
  for (const auto& s : songs) {
    auto* b = new PictureButton(qs(builtInSong(s.song).title), c);
    b->setObjectName(QString::fromLatin1(s.name));
    b->setGeometry(200, s.top, 240, 64);
    b->setColor(s.color);
    // The song is copied out of the loop variable so that each lambda captures its own value.
    const BuiltInSong song = s.song;
    connect(b, &QPushButton::clicked, this, [this, song] { startSong(song); });
    // The best label sits to the right of its button, 18 px below the button's top, and starts
    // empty; showBest fills it.
    QLabel* best = addLabel(c, QStringLiteral("best_l_%1").arg(static_cast<int>(s.song)), QString(),
                            QRect(452, s.top + 18, 170, 28), 11, Qt::AlignLeft | Qt::AlignVCenter);
    // The slot is the enum value minus one, so M1 lands at index 0, which is how showBest maps
    // index i back to song i + 1.
    best_l_[static_cast<std::size_t>(static_cast<int>(s.song) - 1)] = best;
  }

  // How the songs are played.
  auto* mode = new QButtonGroup(this);
  // Both radio buttons join one exclusive QButtonGroup, so exactly one mode is checked once load
  // has run.
  renshuu_o_ = new QRadioButton(QStringLiteral("練習"), c);
  renshuu_o_->setObjectName(QStringLiteral("renshuu_o"));
  // Sized to their captions: a button takes clicks on its indicator and text only.
  renshuu_o_->move(36, 124);
  renshuu_o_->resize(renshuu_o_->sizeHint());
  ensou_o_ = new QRadioButton(QStringLiteral("演奏"), c);
  ensou_o_->setObjectName(QStringLiteral("ensou_o"));
  ensou_o_->move(36, 154);
  ensou_o_->resize(ensou_o_->sizeHint());
  mode->addButton(renshuu_o_);
  mode->addButton(ensou_o_);
  QLabel* tempo_l = addLabel(c, QStringLiteral("tempo_l"), QStringLiteral("テンポ"), QRect(36, 194, 140, 22), 11);
  tempo_n_ = new QSpinBox(c);
  tempo_n_->setObjectName(QStringLiteral("tempo_n"));
  // The range and the step of 10 limit the tempo to whole percentages between the shared minimum
  // and maximum, the same bounds the tempo timeline uses.
  tempo_n_->setRange(kTempoPercentMin, kTempoPercentMax);
  tempo_n_->setSingleStep(10);
  tempo_n_->setSuffix(QStringLiteral(" %"));
  tempo_n_->setAccessibleName(tempo_l->text());
  // The spin box's inner line edit also gets the caption as its accessible name, because focus
  // lands on the line edit rather than on the spin box itself.
  if (auto* edit = tempo_n_->findChild<QLineEdit*>()) edit->setAccessibleName(tempo_l->text());
  tempo_n_->setGeometry(36, 218, 110, 28);
  // Setting the buddy lets the テンポ label's mnemonic move focus to the spin box.
  tempo_l->setBuddy(tempo_n_);
  kurikaesi_ch_ = new QCheckBox(QStringLiteral("行をくり返す"), c);
  kurikaesi_ch_->setObjectName(QStringLiteral("kurikaesi_ch"));
  kurikaesi_ch_->move(36, 260);
  kurikaesi_ch_->resize(kurikaesi_ch_->sizeHint());
  // Only ensou_o_ is connected: in the exclusive group, checking either button toggles ensou_o_,
  // so this one signal catches every mode change.
  connect(ensou_o_, &QRadioButton::toggled, this, &MusicMenuScreen::keepChoice);
  connect(tempo_n_, &QSpinBox::valueChanged, this, &MusicMenuScreen::keepChoice);
  connect(kurikaesi_ch_, &QCheckBox::toggled, this, &MusicMenuScreen::keepChoice);

  // The file row along the bottom.
  addPanel(c, QStringLiteral("file_panel"), QRect(20, 392, 600, 72),
           QStringLiteral("background: #e9dfcb; border: 1px solid #a08a6a; border-radius: 8px;"));
  auto* ori_b = new QPushButton(QStringLiteral("問題ファイルの読み込み"), c);
  ori_b->setObjectName(QStringLiteral("ori_b"));
  ori_b->setGeometry(36, 408, 180, 40);
  connect(ori_b, &QPushButton::clicked, this, &MusicMenuScreen::readProblemFile);
  addLabel(c, QStringLiteral("Label5"), QStringLiteral(" TITLE"), QRect(228, 404, 60, 20), 11);
  title_l_ = addLabel(c, QStringLiteral("title_l"), QString(), QRect(228, 426, 260, 26), 11,
                      Qt::AlignLeft | Qt::AlignVCenter, true);
  best_file_l_ = addLabel(c, QStringLiteral("best_file_l"), QString(), QRect(300, 404, 190, 20), 11);
  auto* orikaisi_b = new PictureButton(QStringLiteral("開始"), c);
  orikaisi_b->setObjectName(QStringLiteral("orikaisi_b"));
  orikaisi_b->setGeometry(500, 404, 106, 48);
  orikaisi_b->setColor(QColor(0xd0, 0x6a, 0x1f));
  connect(orikaisi_b, &QPushButton::clicked, this, &MusicMenuScreen::startFile);
}

MusicMenuScreen::~MusicMenuScreen() = default;

// Runs on every entry to the menu and clears the problem title held in the shared state.
void MusicMenuScreen::load() {
  state().problems.title.clear();
  const MusicChoice choice = state().music;  // the controls' signals write it back
  (choice.tempoMode ? ensou_o_ : renshuu_o_)->setChecked(true);
  tempo_n_->setValue(choice.tempoPercent);
  kurikaesi_ch_->setChecked(choice.repeatLine);
  // Called explicitly because setting a control to the value it already holds emits no signal;
  // this keeps the enabled states and the best labels current in that case too.
  keepChoice();
}

// Copies all three controls into state().music at once, so any single change leaves the saved
// choice consistent.
void MusicMenuScreen::keepChoice() {
  MusicChoice& m = state().music;
  m.tempoMode = ensou_o_->isChecked();
  m.tempoPercent = tempo_n_->value();
  m.repeatLine = kurikaesi_ch_->isChecked();
  // In 練習 the tempo and the line repeat do not apply, so both controls are greyed out but keep
  // their values.
  tempo_n_->setEnabled(m.tempoMode);
  kurikaesi_ch_->setEnabled(m.tempoMode);
  showBest();
}

// Shows best scores only in 演奏 mode; in 練習, or without a folder service, no store is opened and
// every label is cleared.
void MusicMenuScreen::showBest() {
  const bool tempo = state().music.tempoMode;
  std::unique_ptr<HistoryStore> store;
  if (tempo && services().folder) {
    HistoryStore::Status status;
    store = openHistoryToRead(*services().folder, status);
  }
  for (int i = 0; i < kBuiltInSongCount; ++i) {
    QLabel* label = best_l_[static_cast<std::size_t>(i)];
    // Scores are looked up by song title and by the current tempo percent, so changing the tempo
    // shows a different best or none.
    const auto best = store ? store->bestTempoScore(builtInSong(static_cast<BuiltInSong>(i + 1)).title,
                                                    state().music.tempoPercent)
                            : std::nullopt;
    label->setText(best ? QStringLiteral("ベスト %1").arg(*best) : QString());
  }
  // The file's best is shown only once file_ reports ready, and it is looked up under the title
  // now held in the problem set.
  const auto fileBest =
      store && file_.ready() ? store->bestTempoScore(state().problems.title, state().music.tempoPercent) : std::nullopt;
  best_file_l_->setText(fileBest ? QStringLiteral("ベスト %1").arg(*fileBest) : QString());
}

// The mode alone picks the next screen: midi_ensou for 演奏, midi_tra for 練習.
void MusicMenuScreen::start() { handOver(state().music.tempoMode ? ScreenId::midi_ensou : ScreenId::midi_tra); }

// The problem set is refilled from the built-in data and the bpm comes from the song before the
// screen changes, because the next screen reads both from the state.
void MusicMenuScreen::startSong(BuiltInSong song) {
  fillWithSong(state().problems, song);
  state().music.bpm = builtInSong(song).bpm;
  start();
}

void MusicMenuScreen::readProblemFile() {
  // Without a file service the button does nothing.
  if (!services().files) return;
  const auto chosen = services().files->openProblemFile();
  if (!chosen) return;  // cancelled: the last read stays as it was
  // The read writes into state().problems; its outcome optionally carries a new title label and a
  // message.
  const MusicMenuFile::ReadOutcome out = file_.read(state().problems, *chosen);
  // The title label changes only when the outcome provides one, so a failed read can leave the
  // previous title shown.
  if (out.titleLabel) ui::setElidedText(title_l_, qs(*out.titleLabel));
  showBest();
  if (!out.message.empty() && services().messages) services().messages->show(out.message);
}

// An empty refusal means the read file can be started; otherwise the refusal is shown, if a
// message service exists, and nothing starts.
void MusicMenuScreen::startFile() {
  const std::u16string_view refusal = file_.startRefusal(state().problems);
  if (!refusal.empty()) {
    if (services().messages) services().messages->show(refusal);
    return;
  }
  // Problem files are always played at the fixed kProblemFileBpm rather than at a per-file tempo.
  state().music.bpm = kProblemFileBpm;
  start();
}

}  // namespace lk
