#pragma once

// How the music menu plays the next song: 練習 (the drill without a clock,
// the default) or 演奏 (on the song's beat), with 演奏's tempo and practice
// loop. Kept in the application state for the whole run, so a return to
// the menu finds the choices as they were left.

namespace lk {

struct MusicChoice {
  bool tempoMode = false;     // 演奏
  int tempoPercent = 100;     // テンポ, 50 … 150
  bool repeatLine = false;    // 行をくり返す
  int bpm = 96;               // the tempo of the song the menu filled in (a file's: 96)
};

}  // namespace lk
