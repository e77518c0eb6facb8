// Small signal-processing kit for the sound tool: a seeded random source, envelopes, band-limited
// wavetables, filters, a stereo delay and a reverb.
//
// Everything is deterministic: the same seed gives the same samples on the same toolchain, so
// a rebuild reproduces every clip bit for bit. All processors work at `kRate`.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace synth {

constexpr int kRate = 44100;
constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

inline std::size_t frames(double seconds) {
    return seconds <= 0 ? 0 : static_cast<std::size_t>(std::lround(seconds * kRate));
}
inline double midiToHz(double midi) {
    return 440.0 * std::exp2((midi - 69.0) / 12.0);
}
inline double dbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}
inline double gainToDb(double g) {
    return g > 0 ? 20.0 * std::log10(g) : -200.0;
}

// sin from a table with linear steps: within 1e-7 of std::sin and several times faster, which
// matters when every note of a 90-second track runs a few oscillators per sample.
namespace detail {
struct SineTable {
    static constexpr int kSize = 8192;
    double values[kSize + 1];
    SineTable();
};
extern const SineTable kSine;
}  // namespace detail

inline double fastSin(double radians) {
    double p = radians * (detail::SineTable::kSize / kTwoPi);
    double whole = std::floor(p);
    auto i = static_cast<long long>(whole) & (detail::SineTable::kSize - 1);
    double f = p - whole;
    const double* v = detail::kSine.values;
    return v[i] + f * (v[i + 1] - v[i]);
}

// splitmix64: tiny, fast and the same everywhere (std distributions are not).
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }  // [0, 1)
    double bipolar() { return 2.0 * uniform() - 1.0; }                          // [-1, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    // A new generator whose stream does not overlap this one's in practice.
    Rng fork(std::uint64_t salt) { return Rng(next() ^ (salt * 0x9E3779B97F4A7C15ull)); }

  private:
    std::uint64_t state_;
};

// Stable seed from a name, so a clip's randomness does not depend on the order clips render in.
std::uint64_t seedFrom(const char* text);

// Amplitude envelope: raised-cosine attack, exponential decay towards the sustain level, and a
// release that starts at the gate and falls to exactly zero with zero slope at both ends (no
// kink at the gate, no click at the end).
struct Envelope {
    double attack = 0.005;
    double decay = 0.3;  // time constant of the fall towards `sustain`, seconds
    double sustain = 1.0;
    double release = 0.1;

    double at(double t, double gate) const;
    double length(double gate) const { return gate + release; }
};

// 1 at u = 0 to 0 at u = 1 with zero slope at both ends.
inline double fallCurve(double u) {
    if (u <= 0) return 1;
    if (u >= 1) return 0;
    return 1 - u * u * (3 - 2 * u);
}

// Brings the last `seconds` of a buffer down to silence along fallCurve.
void fadeOut(std::vector<float>& x, double seconds);

// One cycle of a waveform built from harmonic amplitudes, with the harmonics that would pass
// Nyquist at `fundamentalHz` left out so the tone never aliases.
class Wavetable {
  public:
    Wavetable(const std::vector<double>& harmonics, double fundamentalHz);
    float at(double phase) const;  // phase in cycles, any real value

  private:
    static constexpr int kSize = 2048;
    std::vector<float> table_;
};

// Topology-preserving state-variable filter: stays stable while its cutoff moves every sample.
class Svf {
  public:
    void set(double cutoffHz, double q);
    struct Out {
        double low, band, high;
    };
    Out process(double x);
    double lowpass(double x) { return process(x).low; }
    double highpass(double x) { return process(x).high; }
    double bandpass(double x) { return process(x).band; }
    void reset() { ic1_ = ic2_ = 0; }

  private:
    double g_ = 0, k_ = 1.4142, a1_ = 0, a2_ = 0, a3_ = 0;
    double ic1_ = 0, ic2_ = 0;
};

class OnePoleLowpass {
  public:
    void set(double cutoffHz) { a_ = 1.0 - std::exp(-kTwoPi * cutoffHz / kRate); }
    double process(double x) { return y_ += a_ * (x - y_); }

  private:
    double a_ = 1, y_ = 0;
};

// Stereo feedback delay whose repeats bounce between the sides and darken as they go.
class PingPongDelay {
  public:
    PingPongDelay(double seconds, double feedback, double toneHz);
    void process(float inL, float inR, float& outL, float& outR);

  private:
    std::vector<float> left_, right_;
    std::size_t pos_ = 0;
    double feedback_;
    OnePoleLowpass toneL_, toneR_;
};

// Schroeder-Moorer reverb: eight damped combs into four allpasses per side, the right side
// slightly longer for width.
class Reverb {
  public:
    Reverb(double roomSize, double damping);
    void process(float inL, float inR, float& outL, float& outR);

  private:
    struct Comb {
        std::vector<float> buf;
        std::size_t pos = 0;
        double store = 0;
    };
    struct Allpass {
        std::vector<float> buf;
        std::size_t pos = 0;
    };
    float comb(Comb& c, float x);
    float allpass(Allpass& a, float x);

    double feedback_, damping_;
    std::vector<Comb> combsL_, combsR_;
    std::vector<Allpass> allpassL_, allpassR_;
};

}  // namespace synth
