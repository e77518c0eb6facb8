/*
 * Builds the instruments as factories: each returns a lambda that fills a whole buffer for one
 * note, working out time from the sample index. Filters, phases and random generators are created
 * inside the lambda, so notes share no state and can be rendered in any order. Pitched voices
 * shape their sound with an Envelope that follows the note's gate and scale it with amp(); drums
 * ignore the gate, decay on their own, scale by velocity directly and end in fadeOut(). Where a
 * voice computes high partials one by one, those at or above 0.45 of the sample rate are left out
 * so that they don't fold back as false tones.
 */
#include "instruments.h"

#include <algorithm>
#include <cmath>

#include "dsp.h"

namespace synth {

namespace {

double timeOf(std::size_t i) {
    return static_cast<double>(i) / kRate;
}

// Slow vibrato that fades in after `delay` seconds, as a player would add it.
double vibrato(double t, double delay, double rate, double depth) {
    // Squaring the fade makes the wobble creep in: with a delay of 0.2 s, at 0.35 s `in` is 0.5
    // and only a quarter of the depth applies. The result is a factor for the frequency, so
    // callers add it up in a running phase; multiplied by t instead, the pitch error would grow
    // with time.
    double in = std::clamp((t - delay) / 0.3, 0.0, 1.0);
    return 1.0 + depth * in * in * fastSin(kTwoPi * rate * t);
}

// Velocity 0 still gives 0.3 and velocity 1 gives 1.0, so soft notes stay audible. The drums don't
// use this, and fall silent at velocity 0.
double amp(double velocity) {
    return 0.3 + 0.7 * velocity;
}

// exp(-t / tau) sample by sample without calling exp.
class Decay {
  public:
    // tau is in seconds and must not be zero. After tau * kRate calls the value has dropped to
    // 1/e, about 0.37.
    explicit Decay(double tau) : step_(std::exp(-1.0 / (tau * kRate))) {}
    // Returns the value before stepping it, so the first call gives exactly 1. Time passes only
    // through calls, so call it once per sample.
    double next() {
        double v = value_;
        value_ *= step_;
        return v;
    }

  private:
    double value_ = 1.0, step_;
};

}  // namespace

Voice electricPiano() {
    return [](std::vector<float>& out, const NoteContext& n) {
        // High notes get less modulation, which would sound shrill there: 1.25 up to 200 Hz, 1.0
        // at 600 Hz, and 0.45 from 1480 Hz.
        const double bright = std::clamp(1.25 - (n.hz - 200.0) / 1600.0, 0.45, 1.25);
        const Envelope env{0.002, std::clamp(2.4 - n.hz / 600.0, 0.7, 2.4), 0.0, 0.35};
        // Modulating the note by 14 times its own frequency puts the first upper sideband at 15
        // times, so that is the one that has to fit.
        const bool tineFits = 15.0 * n.hz < 0.45 * kRate;
        Decay bodyIndex(0.45), tineLevel(0.08), tineIndex(0.02);
        for (std::size_t i = 0; i < out.size(); ++i) {
            double t = timeOf(i), ph = kTwoPi * n.hz * t;
            double index = 0.15 + n.velocity * bright * bodyIndex.next();
            double body = fastSin(ph + index * fastSin(ph));
            // All three decays step before the test below, so they keep pace with t even when the
            // tine is skipped.
            double tine = 0, level = tineLevel.next(), tineMod = tineIndex.next();
            if (tineFits && level > 1e-4)
                tine = 0.22 * bright * level * fastSin(ph + 1.1 * tineMod * fastSin(14.0 * ph));
            out[i] = static_cast<float>(env.at(t, n.gate) * amp(n.velocity) * (0.8 * body + tine));
        }
    };
}

Voice warmPad() {
    return [](std::vector<float>& out, const NoteContext& n) {
        std::vector<double> saw(24);
        for (std::size_t k = 0; k < saw.size(); ++k) saw[k] = 1.0 / static_cast<double>(k + 1);
        // About 8 cents flat and 9 cents sharp. The uneven spread gives two beat rates, 1.0 and
        // 1.1 Hz for a 220 Hz note, so the shimmer doesn't pulse regularly.
        const double detune[] = {0.9954, 1.0, 1.0052};
        const Wavetable table(saw, n.hz * detune[2]);
        Rng rng(n.seed);
        // Phases count cycles, not radians. Random starts keep the three saws from lining up at
        // each attack. They are never wrapped, so the table is read at values beyond 1.
        double phase[] = {rng.uniform(), rng.uniform(), rng.uniform()};
        const Envelope env{0.7, 1.2, 0.75, 1.4};
        Svf filter;
        for (std::size_t i = 0; i < out.size(); ++i) {
            double t = timeOf(i);
            double e = env.at(t, n.gate);
            // The cutoff follows the envelope, from 450 Hz at silence to 1750 Hz at full level and
            // velocity. Refreshing it every 32 samples saves work, and sample 0 is included so the
            // filter is set before its first use.
            if (i % 32 == 0) filter.set(450.0 + 1300.0 * e * (0.6 + 0.4 * n.velocity), 0.8);
            double x = 0;
            for (int o = 0; o < 3; ++o) {
                x += table.at(phase[o]);
                phase[o] += n.hz * detune[o] / kRate;
            }
            out[i] = static_cast<float>(e * amp(n.velocity) * filter.lowpass(x / 3.0));
        }
    };
}

namespace {
Voice fmBass(double bite, double biteTime, Envelope env, double cutoff) {
    // Captures by value because the returned voice outlives this call and its arguments.
    return [=](std::vector<float>& out, const NoteContext& n) {
        Svf filter;
        filter.set(cutoff, 0.7071);
        for (std::size_t i = 0; i < out.size(); ++i) {
            double t = timeOf(i), ph = kTwoPi * n.hz * t;
            // At full velocity a bite of 0.9 starts the index at 1.05, and after biteTime it is
            // down to about 0.48. Soft notes lose the bite but keep the 0.15.
            double index = 0.15 + bite * n.velocity * std::exp(-t / biteTime);
            double x = fastSin(ph + index * fastSin(ph)) + 0.12 * fastSin(2 * ph);
            out[i] = static_cast<float>(env.at(t, n.gate) * amp(n.velocity) * filter.lowpass(x));
        }
    };
}
}  // namespace

Voice roundBass() {
    return fmBass(0.9, 0.06, {0.004, 0.6, 0.55, 0.09}, 1000);
}
Voice pluckBass() {
    return fmBass(1.4, 0.05, {0.003, 0.25, 0.35, 0.07}, 1400);
}

Voice softFlute() {
    return [](std::vector<float>& out, const NoteContext& n) {
        const Wavetable table({1, 0.32, 0.1, 0.04}, n.hz);
        const Envelope env{0.06, 0.3, 0.8, 0.18};
        Rng rng(n.seed);
        Svf breath;
        // Centres the breath an octave above the note, so the noise takes on its pitch; the cap
        // takes over from 4000 Hz.
        breath.set(std::min(2.0 * n.hz, 8000.0), 2.0);
        double phase = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            double t = timeOf(i);
            double x = table.at(phase) + 0.08 * breath.bandpass(rng.bipolar());
            // Added up sample by sample so that vibrato bends the speed of the phase without
            // jumps. The depth is about 6 cents each way.
            phase += n.hz * vibrato(t, 0.2, 5.0, 0.0035) / kRate;
            out[i] = static_cast<float>(env.at(t, n.gate) * amp(n.velocity) * x);
        }
    };
}

Voice celesta() {
    return [](std::vector<float>& out, const NoteContext& n) {
        // High bells ring shorter: 1.2 less a third of the frequency in kHz, never under 0.5,
        // which is reached at 2100 Hz.
        const Envelope env{0.0015, std::clamp(1.2 - n.hz / 3000.0, 0.5, 1.2), 0.0, 0.3};
        const bool fourthFits = 4.0 * n.hz < 0.45 * kRate;
        for (std::size_t i = 0; i < out.size(); ++i) {
            double t = timeOf(i), ph = kTwoPi * n.hz * t;
            double x = fastSin(ph + 0.5 * std::exp(-t / 0.12) * fastSin(ph));
            if (fourthFits) x += 0.22 * std::exp(-t / 0.06) * fastSin(4.0 * ph);
            out[i] = static_cast<float>(env.at(t, n.gate) * amp(n.velocity) * x);
        }
    };
}

Voice marimba() {
    return [](std::vector<float>& out, const NoteContext& n) {
        // Low bars ring longer: 0.55 s at 440 Hz, 0.39 s at 880 Hz, and 0.9 s at most, where 110
        // Hz would give 1.1.
        const double tau = std::clamp(0.55 * std::sqrt(440.0 / n.hz), 0.25, 0.9);
        struct Resonance {
            double ratio, level, tau;
        };
        // The upper modes die 4 and 10 times faster than the first, so the strike is bright and
        // what rings on is nearly a pure tone.
        const Resonance modes[] = {{1.0, 1.0, tau}, {3.93, 0.3, tau / 4}, {9.2, 0.08, tau / 10}};
        const Envelope env{0.0008, 1.0, 1.0, 0.12};
        Rng rng(n.seed);
        OnePoleLowpass mallet;
        mallet.set(3000);
        for (std::size_t i = 0; i < out.size(); ++i) {
            double t = timeOf(i);
            double x = 0;
            for (const Resonance& m : modes)
                if (m.ratio * n.hz < 0.45 * kRate)
                    x += m.level * std::exp(-t / m.tau) * fastSin(kTwoPi * m.ratio * n.hz * t);
            x += 0.3 * std::exp(-t / 0.002) * mallet.process(rng.bipolar());
            out[i] = static_cast<float>(env.at(t, n.gate) * amp(n.velocity) * x);
        }
    };
}

Voice pluck() {
    return [](std::vector<float>& out, const NoteContext& n) {
        // The string is a delay line one period long. If kRate / hz were 100.25, delay would be
        // 99.75, whole 99 and frac 0.75. whole has to be at least 1, since the loop reads y[i -
        // whole] while y[i] is still being computed.
        const double delay = kRate / n.hz - 0.5;  // the averaging filter adds half a sample
        const auto whole = static_cast<std::size_t>(delay);
        const double frac = delay - static_cast<double>(whole);
        const double t60 = std::clamp(1.6 * std::sqrt(220.0 / n.hz), 0.4, 2.5);
        // Gain for one trip round the string. The note makes hz trips a second, so after t60
        // seconds they multiply to 0.001, or -60 dB. At 220 Hz, t60 is 1.6 s: 352 trips at about
        // 0.98 each.
        const double loss = std::pow(10.0, -3.0 / (n.hz * t60));
        Rng rng(n.seed);
        OnePoleLowpass tone;
        tone.set(2000 + 4000 * n.velocity);
        std::vector<double> burst(whole + 1);
        double mean = 0;
        // Harder plucks pass more treble into the burst. Its mean is taken out because the
        // averaging in the loop lets a constant offset through, and it would circle along with the
        // note.
        for (double& b : burst) mean += (b = tone.process(rng.bipolar()));
        mean /= static_cast<double>(burst.size());
        const Envelope env{0.001, 1.0, 1.0, 0.08};
        std::vector<double> y(out.size(), 0.0);
        double previous = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            double x = i < burst.size() ? burst[i] - mean : 0.0;
            double d = 0;
            // Reads between two past samples to get the fractional delay. The guards hold back
            // reads until the first period has passed, so the unsigned indexes can't wrap below
            // zero.
            if (i > whole)
                d = (1 - frac) * y[i - whole] + (i > whole + 1 ? frac * y[i - whole - 1] : 0);
            // Averaging with the previous delayed value is a gentle low-pass on every trip, so
            // high harmonics fade before low ones, as on a real string.
            y[i] = x + loss * 0.5 * (d + previous);
            previous = d;
            out[i] = static_cast<float>(env.at(timeOf(i), n.gate) * amp(n.velocity) * y[i]);
        }
    };
}

Voice ocarinaLead() {
    return [](std::vector<float>& out, const NoteContext& n) {
        const Wavetable table({1, 0.08, 0.3, 0.03, 0.12, 0.01, 0.05}, n.hz);
        const Envelope env{0.012, 0.25, 0.65, 0.12};
        Svf filter;
        double phase = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            double t = timeOf(i);
            // The cutoff falls from 4300 towards 1800 Hz, which gives each note a brighter start.
            if (i % 32 == 0) filter.set(1800 + 2500 * std::exp(-t / 0.15), 0.7);
            double x = filter.lowpass(table.at(phase));
            phase += n.hz * vibrato(t, 0.15, 5.5, 0.003) / kRate;
            out[i] = static_cast<float>(env.at(t, n.gate) * amp(n.velocity) * x);
        }
    };
}

Voice oldPiano() {
    return [](std::vector<float>& out, const NoteContext& n) {
        const double tau0 = std::clamp(2.5 * std::sqrt(261.6 / n.hz), 0.8, 4.0);
        struct Partial {
            double re, im, cosw, sinw, level, fall;
        };
        std::vector<Partial> partials;
        for (int k = 1; k <= 10; ++k) {
            // Stretches the partials as stiff strings do: the tenth lies about 2% above ten times
            // the pitch. f grows with k, so the first one too high ends the loop.
            double f = k * n.hz * std::sqrt(1.0 + 0.0004 * k * k);
            if (f > 0.45 * kRate) break;
            double w = kTwoPi * f / kRate;
            // A harder strike is brighter: beyond the 1/k slope, each partial loses a factor of
            // 0.82 at velocity 1 but 0.64 at velocity 0.
            double level = std::pow(k, -1.0) * std::exp(-(k - 1) * (0.45 - 0.25 * n.velocity));
            double tau = tau0 / (1.0 + 0.6 * (k - 1));
            partials.push_back(
                {1, 0, std::cos(w), std::sin(w), level, std::exp(-1.0 / (tau * kRate))});
        }
        const Envelope env{0.0015, 1.0, 1.0, 0.18};
        Rng rng(n.seed);
        OnePoleLowpass hammer;
        hammer.set(2500);
        for (std::size_t i = 0; i < out.size(); ++i) {
            double t = timeOf(i), x = 0;
            for (Partial& p : partials) {
                // Each partial is a point turning round a circle and shrinking a little per
                // sample, which spares a sine call. It starts at re 1, im 0, so the im read here
                // begins at zero without a click. The new re waits in a local because im still
                // needs the old one.
                x += p.level * p.im;
                double re = p.re * p.cosw - p.im * p.sinw;
                p.im = (p.re * p.sinw + p.im * p.cosw) * p.fall;
                p.re = re * p.fall;
            }
            x += 0.15 * n.velocity * std::exp(-t / 0.004) * hammer.process(rng.bipolar());
            out[i] = static_cast<float>(env.at(t, n.gate) * amp(n.velocity) * x);
        }
    };
}

Voice clarinet() {
    return [](std::vector<float>& out, const NoteContext& n) {
        const Wavetable table({1, 0.04, 0.6, 0.03, 0.35, 0.02, 0.2, 0.01, 0.1, 0, 0.05}, n.hz);
        const Envelope env{0.035, 0.3, 0.85, 0.1};
        Svf filter;
        filter.set(3500, 0.7071);
        double phase = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            double t = timeOf(i);
            double x = filter.lowpass(table.at(phase));
            phase += n.hz * vibrato(t, 0.2, 5.2, 0.0025) / kRate;
            out[i] = static_cast<float>(env.at(t, n.gate) * amp(n.velocity) * x);
        }
    };
}

// ---- drums: natural decays, fixed lengths; the tail fade makes the end silent --------------

Voice softKick() {
    return [](std::vector<float>& out, const NoteContext& n) {
        double phase = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            double t = timeOf(i);
            // The pitch drops from 118 Hz towards 48 Hz, passing about 74 Hz after 30 ms. As it
            // keeps changing, the phase has to be summed below rather than taken as f times t.
            double f = 48.0 + 70.0 * std::exp(-t / 0.03);
            double attack = std::min(1.0, t / 0.001);
            out[i] = static_cast<float>(n.velocity * attack * std::exp(-t / 0.16) * fastSin(phase));
            phase += kTwoPi * f / kRate;
        }
        fadeOut(out, 0.03);
    };
}

namespace {
// Filtered noise with an attack and an exponential decay, plus an optional damped tone.
void noiseHit(std::vector<float>& out, const NoteContext& n, double centre, double q, bool high,
              double attack, double decay, double toneHz, double toneLevel, double toneDecay) {
    Rng rng(n.seed);
    Svf filter;
    filter.set(centre, q);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = timeOf(i);
        // One call advances the filter and yields its outputs together; calling it once per output
        // would run the filter too fast.
        auto f = filter.process(rng.bipolar());
        double noise = high ? f.high : f.band;
        double a = t < attack ? 0.5 - 0.5 * std::cos(kPi * t / attack) : 1.0;
        double x = a * std::exp(-t / decay) * noise;
        if (toneLevel > 0)
            x += toneLevel * a * std::exp(-t / toneDecay) * fastSin(kTwoPi * toneHz * t);
        out[i] = static_cast<float>(n.velocity * x);
    }
    fadeOut(out, 0.02);
}
}  // namespace

Voice brushSnare() {
    return [](std::vector<float>& out, const NoteContext& n) {
        noiseHit(out, n, 2500, 0.6, false, 0.003, 0.09, 200, 0.2, 0.03);
    };
}
Voice rimClick() {
    return [](std::vector<float>& out, const NoteContext& n) {
        noiseHit(out, n, 3000, 2.0, false, 0.0004, 0.01, 1700, 0.5, 0.012);
    };
}
Voice closedHat() {
    return [](std::vector<float>& out, const NoteContext& n) {
        // A tone level of 0 switches the tone off, so the final 1 has no effect.
        noiseHit(out, n, 7500, 0.7071, true, 0.0005, 0.028, 0, 0, 1);
    };
}
Voice shaker() {
    return [](std::vector<float>& out, const NoteContext& n) {
        noiseHit(out, n, 6000, 1.2, false, 0.006, 0.045, 0, 0, 1);
    };
}
Voice softClap() {
    return [](std::vector<float>& out, const NoteContext& n) {
        Rng rng(n.seed);
        Svf filter;
        filter.set(1300, 1.5);
        for (std::size_t i = 0; i < out.size(); ++i) {
            double t = timeOf(i), e = 0;
            // A clap is a few hands a few milliseconds apart, then the room.
            for (double at : {0.0, 0.009, 0.019})
                if (t >= at) e += std::min(1.0, (t - at) / 0.0008) * std::exp(-(t - at) / 0.006);
            // The room joins while the third clap is still fading, which hides the seam. Before
            // that, each clap falls to about a fifth before the next one, so they are heard apart.
            if (t >= 0.025) e += 0.6 * std::exp(-(t - 0.025) / 0.07);
            out[i] = static_cast<float>(n.velocity * e * filter.bandpass(rng.bipolar()));
        }
        fadeOut(out, 0.02);
    };
}
Voice brushTap() {
    return [](std::vector<float>& out, const NoteContext& n) {
        Rng rng(n.seed);
        Svf filter;
        filter.set(4000, 0.7071);
        for (std::size_t i = 0; i < out.size(); ++i) {
            double t = timeOf(i);
            double a = std::min(1.0, t / 0.0015);
            double metal = 0.3 * (fastSin(kTwoPi * 3100 * t) + 0.7 * fastSin(kTwoPi * 4730 * t) +
                                  0.5 * fastSin(kTwoPi * 6210 * t));
            // The metal decays twice over, by 0.08 s and 0.05 s together, so it is down to 1/e
            // after some 31 ms while the brush noise goes on.
            double x = a * std::exp(-t / 0.08) *
                       (filter.highpass(rng.bipolar()) + metal * std::exp(-t / 0.05));
            out[i] = static_cast<float>(n.velocity * x);
        }
        fadeOut(out, 0.02);
    };
}

}  // namespace synth
