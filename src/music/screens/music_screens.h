#pragma once

// The music screens: midi_menu, midi_tra and midi_ensou (演奏).

namespace lk {

class ScreenRegistry;

void registerMusicScreens(ScreenRegistry& registry);

}  // namespace lk
