/*
 * Turns a JSON sound entry into 16-bit mono samples, and such samples into MP3 bytes. synthesize()
 * adds decaying tones into one buffer of doubles, where overlapping notes sum, and converts to
 * integers only at the end. encodeMp3() is a separate step that takes one LAME encoder from set-up
 * to close. Both use kRate, so pitch and length survive encoding.
 */
#include "SoundWriter.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>

namespace contentgen {

namespace {
constexpr double kTwoPi = 6.283185307179586;

double frequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Adds to what the buffer already holds and grows it with silence if needed. The level rises over
// at most 220 samples, about 5 ms, so the tone does not start with a click, then decays to roughly
// 0.05 of its peak.
void addTone(std::vector<double>& out, size_t start, double seconds, double hz, double volume, bool rough) {
    size_t n = size_t(seconds * SoundWriter::kRate);
    if (out.size() < start + n) out.resize(start + n, 0.0);
    const size_t attack = std::min<size_t>(n / 4, 220);
    for (size_t k = 0; k < n; ++k) {
        double t = double(k) / SoundWriter::kRate;
        double env = k < attack ? double(k) / double(attack) : std::exp(-3.0 * double(k - attack) / double(n));
        double v = std::sin(kTwoPi * hz * t) + 0.3 * std::sin(kTwoPi * 2 * hz * t);
        if (rough) v = v > 0 ? 0.8 : -0.8;
        out[start + k] += v * env * volume;
    }
}
}  // namespace

std::vector<int16_t> SoundWriter::synthesize(const nlohmann::json& entry) {
    const std::string kind = entry.value("kind", std::string("click"));
    const auto notes = entry.at("notes").get<std::vector<int>>();
    const double beat = entry.value("beat", 0.2);
    std::vector<double> mix;
    if (kind == "tune") {
        // Two passes of the phrase: a loop of a few seconds.
        size_t at = 0;
        for (int pass = 0; pass < 2; ++pass) {
            for (int note : notes) {
                // Each tone lasts 1.4 beats but the next starts after one, so neighbours overlap;
                // the second tone is an octave lower.
                addTone(mix, at, beat * 1.4, frequency(note), 0.35, false);
                addTone(mix, at, beat * 1.4, frequency(note - 12), 0.15, false);
                at += size_t(beat * kRate);
            }
        }
        mix.resize(at, 0.0);  // ends on the beat so it loops cleanly
    } else if (kind == "phrase") {
        size_t at = 0;
        for (int note : notes) {
            addTone(mix, at, beat * 1.6, frequency(note), 0.45, false);
            at += size_t(beat * kRate);
        }
    } else if (kind == "buzz") {
        // at(0) throws on an empty note list, while the loops above just yield no samples.
        addTone(mix, 0, 0.35, frequency(notes.at(0)), 0.3, true);
    } else {
        addTone(mix, 0, 0.12, frequency(notes.at(0)), 0.5, false);
    }
    std::vector<int16_t> pcm(mix.size());
    // Clamped before the cast because summed tones can pass 1.0: 1.3 becomes 30000, where 39000
    // would not fit 16 bits.
    for (size_t k = 0; k < mix.size(); ++k) pcm[k] = int16_t(std::lround(std::clamp(mix[k], -1.0, 1.0) * 30000.0));
    return pcm;
}

std::vector<uint8_t> SoundWriter::encodeMp3(const std::vector<int16_t>& samples, std::string& error) {
    lame_global_flags* gf = lame_init();
    if (!gf) {
        error = "cannot start the MP3 encoder";
        return {};
    }
    lame_set_num_channels(gf, 1);
    lame_set_in_samplerate(gf, kRate);
    lame_set_out_samplerate(gf, kRate);
    lame_set_mode(gf, MONO);
    lame_set_brate(gf, 64);
    lame_set_VBR(gf, vbr_off);
    lame_set_quality(gf, 5);
    lame_set_write_id3tag_automatic(gf, 0);
    lame_set_bWriteVbrTag(gf, 0);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        error = "the MP3 encoder refused its settings";
        return {};
    }
    // LAME's worst case is 1.25 bytes per sample plus 7200; the extra 16384 leaves room for the
    // flush, which appends after the first n bytes.
    std::vector<uint8_t> out(samples.size() * 5 / 4 + 7200 + 16384);
    std::vector<int16_t> pcm = samples;
    int n = lame_encode_buffer(gf, pcm.data(), pcm.data(), int(pcm.size()), out.data(), int(out.size()));
    if (n < 0) {
        lame_close(gf);
        error = "MP3 encoding failed (" + std::to_string(n) + ")";
        return {};
    }
    int m = lame_encode_flush(gf, out.data() + n, int(out.size()) - n);
    lame_close(gf);
    if (m < 0) {
        error = "MP3 encoding failed at the end (" + std::to_string(m) + ")";
        return {};
    }
    out.resize(size_t(n + m));
    return out;
}

}  // namespace contentgen
