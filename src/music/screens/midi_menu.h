#pragma once

// The music menu `midi_menu`: three built-in songs, the file row (read a
// music problem file, then start it with [開始]) and [Return]. Beside the
// songs: how to play them, 練習 (the drill, the default) or 演奏 (on the
// beat, at テンポ %, with 行をくり返す), and each song's best 演奏 score at
// that tempo, from the history store.

#include <array>
#include <memory>

#include "music/music_menu.h"
#include "music/songs.h"
#include "shell/screens/screen.h"

class QCheckBox;
class QLabel;
class QRadioButton;
class QSpinBox;

namespace lk {

class MusicMenuScreen : public Screen {
  Q_OBJECT

 public:
  explicit MusicMenuScreen(ScreenHost& host);
  ~MusicMenuScreen() override;

  void load() override;

 private:
  void startSong(BuiltInSong song);
  void readProblemFile();
  void startFile();
  void start();
  void keepChoice();
  void showBest();

  MusicMenuFile file_;
  QLabel* title_l_;
  QRadioButton* renshuu_o_;
  QRadioButton* ensou_o_;
  QSpinBox* tempo_n_;
  QCheckBox* kurikaesi_ch_;
  std::array<QLabel*, kBuiltInSongCount> best_l_{};  // per song, m1_b first
  QLabel* best_file_l_;  // the file just read
};

}  // namespace lk
