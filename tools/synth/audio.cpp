/*
 * Turns float channels into 16-bit WAV bytes and back, measures their levels and reshapes them in
 * place. The finishing functions keep no state between calls: normaliseLoudness runs measure,
 * derives one gain and hands it to scale, so filtering, fading or mean removal has to come before
 * it or the level shifts again. Channels must have equal length, because frames() looks at the
 * first one alone; writeWav checks this, while the measurements rely on it.
 */
#include "audio.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

#include "dsp.h"

namespace synth {

namespace fs = std::filesystem;

double Audio::seconds() const {
    return static_cast<double>(frames()) / kRate;
}

std::int16_t toPcm16(float sample) {
    // Full scale is 32767 both ways, so 1.0 gives 32767 and -1.0 gives -32767. An input of 1.2
    // rounds to 39320 and clamps to 32767; the clamp must precede the cast, since converting an
    // out-of-range double to an integer is undefined.
    double v = std::round(static_cast<double>(sample) * 32767.0);
    return static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
}

namespace {

void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
std::uint32_t get32(const unsigned char* p) {
    // The top byte is widened to unsigned first, because 0x80 or more shifted by 24 does not fit
    // in a signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t get16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

bool writeWav(const fs::path& file, const Audio& audio, std::string& error) {
    const std::size_t channels = audio.channels.size();
    const std::size_t n = audio.frames();
    if (channels == 0 || channels > 2) {
        error = file.string() + ": a clip needs one or two channels";
        return false;
    }
    for (const auto& c : audio.channels) {
        if (c.size() != n) {
            error = file.string() + ": channels differ in length";
            return false;
        }
    }
    // One second of stereo makes 44100 * 2 * 2 = 176400 data bytes. The 36 counts the header bytes
    // after the RIFF size field (4 for WAVE, 24 for the format chunk, 8 for the data chunk's
    // header), and the total has to fit in that 32-bit field.
    const std::uint64_t dataBytes = static_cast<std::uint64_t>(n) * channels * 2;
    if (dataBytes > 0xFFFFFFFFull - 36) {
        error = file.string() + ": too long for a WAV file";
        return false;
    }
    std::string bytes;
    bytes.reserve(44 + dataBytes);
    bytes += "RIFF";
    put32(bytes, static_cast<std::uint32_t>(36 + dataBytes));
    bytes += "WAVEfmt ";
    put32(bytes, 16);
    put16(bytes, 1);  // PCM
    put16(bytes, static_cast<std::uint16_t>(channels));
    put32(bytes, kRate);
    put32(bytes, static_cast<std::uint32_t>(kRate * channels * 2));
    put16(bytes, static_cast<std::uint16_t>(channels * 2));
    put16(bytes, 16);
    bytes += "data";
    put32(bytes, static_cast<std::uint32_t>(dataBytes));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t c = 0; c < channels; ++c)
            put16(bytes, static_cast<std::uint16_t>(toPcm16(audio.channels[c][i])));

    // The temporary name stays in the target's folder, so the rename does not have to cross file
    // systems.
    fs::path temp = file;
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = temp.string() + ": cannot open for writing";
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes what is still buffered, so a late write error shows in the stream state
        // before the rename.
        out.close();
        if (!out) {
            error = temp.string() + ": write failed";
            std::error_code ignored;
            fs::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) {
        // The message has to be built before the remove below, which overwrites ec.
        error = file.string() + ": cannot replace: " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

bool readWav(const fs::path& file, Audio& audio, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot open";
        return false;
    }
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
    auto fail = [&](std::size_t at, const std::string& what) {
        error = file.string() + ": at byte " + std::to_string(at) + ": expected " + what;
        return false;
    };
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
        return fail(0, "a RIFF/WAVE header");
    std::size_t pos = 12;
    int channels = 0;
    bool haveFormat = false;
    while (pos + 8 <= b.size()) {
        std::string tag(b.begin() + pos, b.begin() + pos + 4);
        std::size_t len = get32(&b[pos + 4]);
        std::size_t body = pos + 8;
        // The loop condition guarantees body <= b.size(), so this subtraction cannot wrap,
        // whatever length the chunk claims.
        if (len > b.size() - body) return fail(pos, "a chunk that fits in the file");
        if (tag == "fmt ") {
            if (len < 16) return fail(pos, "a 16-byte format chunk");
            channels = get16(&b[body + 2]);
            if (get16(&b[body]) != 1 || get16(&b[body + 14]) != 16) return fail(body, "16-bit PCM");
            if (get32(&b[body + 4]) != static_cast<std::uint32_t>(kRate))
                return fail(body + 4, "a rate of " + std::to_string(kRate) + " Hz");
            if (channels < 1 || channels > 2) return fail(body + 2, "one or two channels");
            haveFormat = true;
        } else if (tag == "data") {
            // Without a format chunk channels is still 0 and the division below would be by zero.
            if (!haveFormat) return fail(pos, "the format chunk before the data");
            // A trailing partial frame is dropped: 10 bytes of stereo give 2 frames.
            std::size_t n = len / (2 * channels);
            audio.channels.assign(channels, std::vector<float>(n));
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c) {
                    auto v = static_cast<std::int16_t>(get16(&b[body + 2 * (i * channels + c)]));
                    audio.channels[c][i] = static_cast<float>(v / 32767.0);
                }
            return true;
        }
        // Chunks are padded to an even length that the length field leaves out, so a 5-byte chunk
        // advances by 6.
        pos = body + len + (len & 1);
    }
    return fail(pos, "a data chunk");
}

namespace {

// A rough stand-in for the ear's weighting: lows count less, the presence range a bit more.
std::vector<double> weightedPower(const Audio& audio) {
    std::vector<double> power(audio.frames(), 0.0);
    for (const auto& ch : audio.channels) {
        // Fresh filters for each channel keep one channel's history out of the next.
        Svf low, shelf;
        low.set(80, 0.7071);
        shelf.set(1500, 0.7071);
        for (std::size_t i = 0; i < ch.size(); ++i) {
            double x = low.highpass(ch[i]);
            // Adding 0.585 of the high-passed signal lifts the highs towards a gain of 1.585,
            // about 4 dB, and leaves the lows nearly as they were.
            x += 0.585 * shelf.highpass(x);
            // Averaging over the channels makes a mono clip and the same sound on both stereo
            // sides measure alike.
            power[i] += x * x / static_cast<double>(audio.channels.size());
        }
    }
    return power;
}

}  // namespace

Levels measure(const Audio& audio) {
    Levels l;
    const std::size_t n = audio.frames();
    if (n == 0) return l;
    double peak = 0, sum2 = 0;
    for (const auto& ch : audio.channels) {
        double sum = 0;
        for (float v : ch) {
            peak = std::max(peak, static_cast<double>(std::abs(v)));
            sum2 += static_cast<double>(v) * v;
            sum += v;
        }
        double dc = sum / static_cast<double>(n);
        if (std::abs(dc) > std::abs(l.dcOffset)) l.dcOffset = dc;
    }
    l.peakDb = gainToDb(peak);
    l.rmsDb = gainToDb(std::sqrt(sum2 / static_cast<double>(n * audio.channels.size())));

    std::vector<double> power = weightedPower(audio);
    // The window is 2205 frames, or the whole clip if that is shorter. The running sum adds the
    // newest power and drops the one leaving the window, so the cost does not grow with the window
    // length. Sums taken while the window is still filling cannot beat the first full one, as no
    // power is negative.
    const std::size_t window = std::min(n, frames(0.05));
    double acc = 0, best = 0;
    for (std::size_t i = 0; i < n; ++i) {
        acc += power[i];
        if (i >= window) acc -= power[i - window];
        best = std::max(best, acc);
    }
    l.loudnessDb = gainToDb(std::sqrt(std::max(0.0, best) / static_cast<double>(window)));
    return l;
}

double seamRoughness(const Audio& audio) {
    const std::size_t n = audio.frames();
    const std::size_t near = frames(0.01);
    if (n < 4 * near) return 0;
    double worst = 0;
    for (const auto& ch : audio.channels) {
        // Second differences: a step stands out in them far more than in the signal itself.
        auto at = [&](std::size_t i) { return static_cast<double>(ch[i % n]); };
        auto bend = [&](std::size_t i) { return std::abs(at(i + 2) - 2 * at(i + 1) + at(i)); };
        // These are the two bends that straddle the join: one reads frames n-2, n-1, 0 and the
        // other n-1, 0, 1. A clip flat at 0.5 that restarts flat at 0 gives |0 - 1 + 0.5| = 0.5
        // here.
        double seam = std::max(bend(n - 2), bend(n - 1));
        // The tiny floor avoids dividing by zero when the audio around the join is silent or
        // perfectly straight.
        double local = 1e-9;
        for (std::size_t k = 0; k < near; ++k) local = std::max({local, bend(n - 3 - k), bend(k)});
        worst = std::max(worst, seam / local);
    }
    return worst;
}

void scale(Audio& audio, double gain) {
    for (auto& ch : audio.channels)
        for (float& v : ch) v = static_cast<float>(v * gain);
}

void normalisePeak(Audio& audio, double peakDb) {
    double peak = 0;
    for (const auto& ch : audio.channels)
        for (float v : ch) peak = std::max(peak, static_cast<double>(std::abs(v)));
    // A silent clip stays as it is, since no gain could bring it to the target.
    if (peak > 0) scale(audio, dbToGain(peakDb) / peak);
}

void normaliseLoudness(Audio& audio, double loudnessDb, double peakCeilingDb) {
    Levels l = measure(audio);
    if (l.peakDb <= -200) return;
    // The smaller gain wins. With loudness -20, peak -6, target -15 and ceiling -3, the loudness
    // asks for +5 dB but the peak allows +3, so the clip ends at -17.
    double gainDb = std::min(loudnessDb - l.loudnessDb, peakCeilingDb - l.peakDb);
    scale(audio, dbToGain(gainDb));
}

void finishOneShot(Audio& audio, double fadeInSeconds, double fadeOutSeconds) {
    for (auto& ch : audio.channels) {
        Svf dc;
        dc.set(20, 0.7071);
        // The filter runs before the fades, because its output need not be zero at the ends;
        // fading last makes the first and last samples exactly zero.
        for (float& v : ch) v = static_cast<float>(dc.highpass(v));
        const std::size_t n = ch.size();
        // Clips shorter than a fade get it over their whole length, and both fades may overlap. A
        // zero length skips its loop, and with it the division.
        const std::size_t in = std::min(n, frames(fadeInSeconds));
        const std::size_t out = std::min(n, frames(fadeOutSeconds));
        for (std::size_t i = 0; i < in; ++i)
            ch[i] = static_cast<float>(ch[i] * (1.0 - fallCurve(static_cast<double>(i) / in)));
        for (std::size_t i = 0; i < out; ++i)
            ch[n - 1 - i] =
                static_cast<float>(ch[n - 1 - i] * (1.0 - fallCurve(static_cast<double>(i) / out)));
    }
}

void removeMean(Audio& audio) {
    for (auto& ch : audio.channels) {
        if (ch.empty()) continue;
        double sum = 0;
        for (float v : ch) sum += v;
        // Shifting the samples can raise the peak, so levelling belongs after this step.
        const double mean = sum / static_cast<double>(ch.size());
        for (float& v : ch) v = static_cast<float>(v - mean);
    }
}

}  // namespace synth
