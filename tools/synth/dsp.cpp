/*
 * Implements the generators, envelopes, filters and effects from which sounds are built. The
 * filter, delay and reverb take one sample per call and carry their history along, so each signal
 * needs its own instance, fed in time order. The delay and reverb return the effect alone; mixing
 * in the dry signal is up to the caller.
 */
#include "dsp.h"

#include <algorithm>

namespace synth {

namespace detail {
SineTable::SineTable() {
    // The extra last entry repeats the start of the cycle, so fastSin can read v[i + 1] at the
    // last index without wrapping.
    for (int i = 0; i <= kSize; ++i) values[i] = std::sin(kTwoPi * i / kSize);
}
const SineTable kSine;
}  // namespace detail

std::uint64_t Rng::next() {
    // The step is odd and the sum wraps modulo 2^64, so the state passes through all 2^64 values
    // before repeating, whatever the seed.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t seedFrom(const char* text) {
    std::uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a
    for (const char* p = text; *p; ++p) {
        // The unsigned cast gives bytes above 127 the same hash whether char is signed or not.
        h ^= static_cast<unsigned char>(*p);
        h *= 0x100000001B3ull;
    }
    return h;
}

double Envelope::at(double t, double gate) const {
    if (t < 0) return 0;
    double level = t < attack ? 0.5 - 0.5 * std::cos(kPi * t / attack) : 1.0;
    double since = std::max(0.0, t - attack);
    level *= sustain + (1.0 - sustain) * std::exp(-since / std::max(decay, 1e-6));
    // The release multiplies whatever level has been reached, so a gate that closes during the
    // attack causes no jump.
    if (t > gate) level *= fallCurve((t - gate) / std::max(release, 1e-6));
    return level;
}

void fadeOut(std::vector<float>& x, double seconds) {
    const std::size_t n = std::min(x.size(), frames(seconds));
    for (std::size_t i = 0; i < n; ++i) {
        float& v = x[x.size() - n + i];
        // Counting from i + 1 makes the last sample exactly zero.
        v = static_cast<float>(v * fallCurve(static_cast<double>(i + 1) / n));
    }
}

Wavetable::Wavetable(const std::vector<double>& harmonics, double fundamentalHz)
    : table_(kSize + 1) {
    std::vector<double> acc(kSize, 0.0);
    for (std::size_t h = 0; h < harmonics.size(); ++h) {
        double k = static_cast<double>(h + 1);
        if (harmonics[h] == 0 || k * fundamentalHz > 0.45 * kRate) continue;
        for (int i = 0; i < kSize; ++i) acc[i] += harmonics[h] * std::sin(kTwoPi * k * i / kSize);
    }
    // Dividing by the peak means the harmonic amplitudes matter only relative to each other. The
    // tiny floor leaves a silent table when all harmonics were skipped.
    double peak = 1e-12;
    for (double v : acc) peak = std::max(peak, std::abs(v));
    for (int i = 0; i < kSize; ++i) table_[i] = static_cast<float>(acc[i] / peak);
    table_[kSize] = table_[0];
}

float Wavetable::at(double phase) const {
    double p = (phase - std::floor(phase)) * kSize;
    // A tiny negative phase can round up to a full cycle, making p equal kSize; the limit keeps i
    // + 1 inside the table.
    int i = std::min(static_cast<int>(p), kSize - 1);
    float f = static_cast<float>(p - i);
    return table_[i] + f * (table_[i + 1] - table_[i]);
}

void Svf::set(double cutoffHz, double q) {
    // The tangent below grows without bound towards half the sample rate, so the cutoff stops
    // short of it.
    cutoffHz = std::clamp(cutoffHz, 10.0, 0.49 * kRate);
    g_ = std::tan(kPi * cutoffHz / kRate);
    k_ = 1.0 / std::max(q, 0.05);
    a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
}

// One step yields all three outputs and advances the state, so calling lowpass and highpass for
// the same sample would run the filter twice.
Svf::Out Svf::process(double x) {
    double v3 = x - ic2_;
    double v1 = a1_ * ic1_ + a2_ * v3;
    double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    return {v2, v1, x - k_ * v1 - v2};
}

PingPongDelay::PingPongDelay(double seconds, double feedback, double toneHz)
    : left_(std::max<std::size_t>(1, frames(seconds))), right_(left_.size()), feedback_(feedback) {
    toneL_.set(toneHz);
    toneR_.set(toneHz);
}

void PingPongDelay::process(float inL, float inR, float& outL, float& outR) {
    // Both sides are read before either is written. Input is first heard on the left after one
    // delay time, then on the right after two.
    float dl = left_[pos_], dr = right_[pos_];
    // Mono input enters on the left; each repeat crosses over.
    left_[pos_] = static_cast<float>(0.5f * (inL + inR) + feedback_ * toneR_.process(dr));
    right_[pos_] = static_cast<float>(feedback_ * toneL_.process(dl));
    pos_ = (pos_ + 1) % left_.size();
    outL = dl;
    outR = dr;
}

namespace {
constexpr int kCombTuning[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllpassTuning[] = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;
}  // namespace

// Limiting the feedback to 0.97 keeps the comb loops below unity gain, so the tail dies away.
Reverb::Reverb(double roomSize, double damping)
    : feedback_(std::clamp(roomSize, 0.0, 0.97)), damping_(std::clamp(damping, 0.0, 1.0)) {
    for (int n : kCombTuning) {
        combsL_.push_back({std::vector<float>(n, 0.f)});
        combsR_.push_back({std::vector<float>(n + kStereoSpread, 0.f)});
    }
    for (int n : kAllpassTuning) {
        allpassL_.push_back({std::vector<float>(n, 0.f)});
        allpassR_.push_back({std::vector<float>(n + kStereoSpread, 0.f)});
    }
}

float Reverb::comb(Comb& c, float x) {
    float out = c.buf[c.pos];
    // This low-pass sits inside the loop, so the highs fade faster with each pass.
    c.store = out * (1.0 - damping_) + c.store * damping_;
    c.buf[c.pos] = static_cast<float>(x + c.store * feedback_);
    c.pos = (c.pos + 1) % c.buf.size();
    return out;
}

float Reverb::allpass(Allpass& a, float x) {
    float delayed = a.buf[a.pos];
    a.buf[a.pos] = x + delayed * 0.5f;
    a.pos = (a.pos + 1) % a.buf.size();
    return delayed - x;
}

void Reverb::process(float inL, float inR, float& outL, float& outR) {
    // Both sides get the same mono input; the width comes from the right side's longer buffers.
    float in = 0.015f * (inL + inR);
    float l = 0, r = 0;
    for (auto& c : combsL_) l += comb(c, in);
    for (auto& c : combsR_) r += comb(c, in);
    for (auto& a : allpassL_) l = allpass(a, l);
    for (auto& a : allpassR_) r = allpass(a, r);
    outL = l;
    outR = r;
}

}  // namespace synth
