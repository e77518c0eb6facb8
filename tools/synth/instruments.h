// The instruments of the sequencer: each returns a Voice that renders one note, mono, with its
// own envelope so that it starts and ends at silence. Pitched voices read `hz`; drums ignore it.
#pragma once

#include "sequencer.h"

namespace synth {

Voice electricPiano();  // two-operator FM with a short bright tine at the attack
Voice warmPad();        // three detuned saw tables through a slowly opening low-pass
Voice roundBass();      // sine-heavy bass with a little FM bite at the start
Voice pluckBass();      // shorter, rounder bass for the busier track
Voice softFlute();      // near-sine lead with delayed vibrato and a breath of noise
Voice celesta();        // small bell: light FM and a fast fourth partial
Voice marimba();        // three tuned modes and a mallet tick
Voice pluck();          // Karplus-Strong string
Voice ocarinaLead();    // hollow, mostly odd harmonics, gentle filter sweep
Voice oldPiano();       // slightly stretched partials that die away faster as they go up
Voice clarinet();       // odd harmonics, vibrato

Voice softKick();
Voice brushSnare();
Voice rimClick();
Voice closedHat();
Voice shaker();
Voice softClap();
Voice brushTap();  // the ride of the old record's drummer

}  // namespace synth
