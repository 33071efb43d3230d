// Synthesises the game's sounds and writes them as 16-bit mono PCM WAV files under
// assets/sounds/: the piece sounds (grab, drop, assemble), the menu click, the calm main
// music (a seamless loop) and the short win and lose phrases. Everything is computed from
// fixed notes and a fixed noise seed, so each run writes the same bytes.
// Usage: make_sounds [assets folder]

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/wav_encoder.h"
#include "platform/files.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kEffectRate = 44100;  // short sounds keep their crisp attack
constexpr int kMusicRate = 22050;   // music is mellow anyway, and half the size

double NoteHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// A mono track. Notes added with wrap fold their tails back to the start, which makes a
// loop seamless: the end flows into the beginning exactly as one bar flows into the next.
struct Track {
    int rate;
    std::vector<double> samples;
    bool wrap = false;

    Track(int r, double seconds, bool w = false)
        : rate(r), samples(static_cast<size_t>(std::lround(seconds * r)), 0.0), wrap(w) {}

    void Add(long index, double value) {
        const long n = static_cast<long>(samples.size());
        if (wrap)
            index %= n;
        if (index >= 0 && index < n)
            samples[static_cast<size_t>(index)] += value;
    }
    long At(double seconds) const { return std::lround(seconds * rate); }
};

// Deterministic white noise in -1..1.
class Noise {
  public:
    double Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
    }

  private:
    uint32_t state_ = 0x2468ace1u;
};

// Attack then exponential decay; the attack keeps a note from clicking.
double Envelope(double t, double attack, double decay) {
    if (t < 0.0)
        return 0.0;
    const double rise = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
    return rise * std::exp(-t / decay);
}

// Soft electric-piano / music-box tone: harmonics that fade faster the higher they are.
void Pluck(Track& tr, double start, double midi, double seconds, double amp, double decay) {
    static const double kPartials[] = {1.0, 0.42, 0.18, 0.08, 0.04};
    const double hz = NoteHz(midi);
    const long first = tr.At(start), count = tr.At(seconds);
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / tr.rate;
        // Fade over the last 30 ms so a cut-off note does not click.
        const double tail = std::min(1.0, (seconds - t) / 0.03);
        double v = 0.0;
        for (int k = 0; k < 5; ++k) {
            const double env = Envelope(t, 0.006, decay / (1.0 + 0.7 * k));
            v += kPartials[k] * env * std::sin(2.0 * kPi * hz * (k + 1) * t);
        }
        tr.Add(first + i, amp * tail * v);
    }
}

// A warm sustained chord tone: two slightly detuned sines with a slow swell and release.
void Pad(Track& tr, double start, double midi, double seconds, double amp) {
    const double hz = NoteHz(midi);
    const double attack = 0.5, release = 0.8;
    const long first = tr.At(start), count = tr.At(seconds + release);
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / tr.rate;
        double env = std::min(1.0, t / attack);
        if (t > seconds)
            env *= std::max(0.0, 1.0 - (t - seconds) / release);
        env = env * env * (3.0 - 2.0 * env);
        const double v = std::sin(2.0 * kPi * hz * t) + std::sin(2.0 * kPi * (hz + 0.4) * t) +
                         0.25 * std::sin(2.0 * kPi * 2.0 * hz * t);
        tr.Add(first + i, amp * env * v / 2.25);
    }
}

// A small bell: inharmonic partials, the high ones short (none above what the rate holds).
void Bell(Track& tr, double start, double hz, double seconds, double amp) {
    static const double kRatio[] = {1.0, 2.0, 2.76, 5.40};
    static const double kLevel[] = {1.0, 0.45, 0.30, 0.12};
    const long first = tr.At(start), count = tr.At(seconds);
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / tr.rate;
        const double tail = std::min(1.0, (seconds - t) / 0.02);
        double v = 0.0;
        for (int k = 0; k < 4 && hz * kRatio[k] < tr.rate / 2.2; ++k) {
            v += kLevel[k] * Envelope(t, 0.002, seconds / (2.5 + 2.0 * k)) *
                 std::sin(2.0 * kPi * hz * kRatio[k] * t);
        }
        tr.Add(first + i, amp * tail * v);
    }
}

// A brass-like tone for the fanfare: a band-limited sawtooth whose brightness swells in.
void Brass(Track& tr, double start, double midi, double seconds, double amp) {
    const double hz = NoteHz(midi);
    const long first = tr.At(start), count = tr.At(seconds);
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / tr.rate;
        const double release = std::min(1.0, (seconds - t) / 0.12);
        const double env = std::min(1.0, t / 0.03) * release * (0.75 + 0.25 * std::exp(-t / 0.1));
        const double bright = std::min(1.0, t / 0.06);
        double v = 0.0;
        for (int k = 1; k <= 8 && hz * k < tr.rate / 2.5; ++k)
            v += (k == 1 ? 1.0 : bright) / k * std::sin(2.0 * kPi * hz * k * t);
        tr.Add(first + i, amp * env * v);
    }
}

// A soft reed for the lose phrase: odd harmonics and a gentle vibrato that starts late.
void Reed(Track& tr, double start, double midi, double seconds, double amp) {
    const double hz = NoteHz(midi);
    const long first = tr.At(start), count = tr.At(seconds);
    double phase = 0.0;
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / tr.rate;
        const double depth = 0.006 * std::min(1.0, t / 0.4);
        phase += 2.0 * kPi * hz * (1.0 + depth * std::sin(2.0 * kPi * 5.0 * t)) / tr.rate;
        const double env = std::min(1.0, t / 0.05) * std::min(1.0, (seconds - t) / 0.25);
        const double v =
            std::sin(phase) + 0.3 * std::sin(3.0 * phase) + 0.12 * std::sin(5.0 * phase);
        tr.Add(first + i, amp * env * v);
    }
}

// A sine whose pitch glides exponentially, with an attack and decay: the body of a tick or
// tap.
void Blip(Track& tr, double start, double fromHz, double toHz, double seconds, double decay,
          double amp) {
    const long first = tr.At(start), count = tr.At(seconds);
    double phase = 0.0;
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / tr.rate;
        const double hz = fromHz * std::pow(toHz / fromHz, t / seconds);
        phase += 2.0 * kPi * hz / tr.rate;
        tr.Add(first + i, amp * Envelope(t, 0.0015, decay) * std::sin(phase));
    }
}

// A burst of noise through a one-pole low-pass: the contact part of a click.
void Burst(Track& tr, double start, double seconds, double decay, double cutoffHz, double amp,
           Noise& noise) {
    const long first = tr.At(start), count = tr.At(seconds);
    const double a = 1.0 - std::exp(-2.0 * kPi * cutoffHz / tr.rate);
    double y = 0.0;
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / tr.rate;
        y += a * (noise.Next() - y);
        tr.Add(first + i, amp * Envelope(t, 0.0005, decay) * y);
    }
}

// Scales the track so that its loudest sample reaches peak (0..1 of full scale).
void Normalise(Track& tr, double peak) {
    double most = 0.0;
    for (double s : tr.samples)
        most = std::max(most, std::fabs(s));
    if (most > 0.0) {
        for (double& s : tr.samples)
            s *= peak / most;
    }
}

// A few milliseconds of fade at the end, so a sound that is not a loop ends on silence.
void FadeOut(Track& tr, double seconds) {
    const long n = static_cast<long>(tr.samples.size());
    const long fade = std::min(n, tr.At(seconds));
    for (long i = 0; i < fade; ++i)
        tr.samples[static_cast<size_t>(n - 1 - i)] *= static_cast<double>(i) / fade;
}

std::vector<uint8_t> EncodeWav(const Track& tr) {
    std::vector<int16_t> pcm;
    pcm.reserve(tr.samples.size());
    for (double v : tr.samples)
        pcm.push_back(static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0)));
    return platform::EncodeWavMono16(pcm, tr.rate);
}

// A soft pick-up tick: a short rising blip over a breath of noise.
Track Grab(Noise& noise) {
    Track tr(kEffectRate, 0.08);
    Blip(tr, 0.0, 900.0, 1500.0, 0.08, 0.014, 1.0);
    Burst(tr, 0.0, 0.02, 0.004, 3500.0, 0.35, noise);
    Normalise(tr, 0.45);
    FadeOut(tr, 0.005);
    return tr;
}

// A soft tap: a low falling thump with a dull contact.
Track Drop(Noise& noise) {
    Track tr(kEffectRate, 0.16);
    Blip(tr, 0.0, 240.0, 140.0, 0.16, 0.035, 1.0);
    Burst(tr, 0.0, 0.03, 0.006, 1200.0, 0.5, noise);
    Normalise(tr, 0.5);
    FadeOut(tr, 0.008);
    return tr;
}

// A piece lands home: a crisp click, then two bell notes a fifth apart.
Track Assemble(Noise& noise) {
    Track tr(kEffectRate, 0.75);
    Burst(tr, 0.0, 0.012, 0.002, 6000.0, 0.5, noise);
    Blip(tr, 0.0, 2200.0, 1800.0, 0.02, 0.004, 0.4);
    Bell(tr, 0.012, NoteHz(84), 0.7, 0.5);   // C6
    Bell(tr, 0.075, NoteHz(91), 0.65, 0.4);  // G6
    Normalise(tr, 0.5);
    FadeOut(tr, 0.02);
    return tr;
}

// A menu click: very short and bright.
Track UiClick(Noise& noise) {
    Track tr(kEffectRate, 0.04);
    Blip(tr, 0.0, 1900.0, 1600.0, 0.04, 0.006, 1.0);
    Burst(tr, 0.0, 0.008, 0.0015, 5000.0, 0.3, noise);
    Normalise(tr, 0.4);
    FadeOut(tr, 0.004);
    return tr;
}

// The main music: eight bars at 100 beats a minute (19.2 s) in C major, a music-box melody
// over a soft pad, a plucked bass and quiet off-beat chord tones. The last bar (G) leads back
// into the first (C).
Track MusicMain() {
    const double beat = 0.6;
    const int bars = 8;
    Track tr(kMusicRate, bars * 4 * beat, true);
    struct Bar {
        int bass;
        int chord[3];
    };
    const Bar kBars[bars] = {
        {48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {55, 59, 62}},
        {48, {60, 64, 67}}, {45, {57, 60, 64}}, {50, {57, 62, 65}}, {43, {55, 59, 62}},
    };
    for (int b = 0; b < bars; ++b) {
        const double t0 = b * 4 * beat;
        for (int note : kBars[b].chord)
            Pad(tr, t0, note, 4 * beat - 0.3, 0.05);
        Pluck(tr, t0, kBars[b].bass, 2 * beat, 0.22, 0.5);
        Pluck(tr, t0 + 2 * beat, kBars[b].bass + 7, 2 * beat, 0.14, 0.45);
        static const int kOrder[4] = {0, 1, 2, 1};
        for (int i = 0; i < 4; ++i)
            Pluck(tr, t0 + (i + 0.5) * beat, kBars[b].chord[kOrder[i]] + 12, beat, 0.05, 0.25);
    }
    struct Note {
        double at, beats;
        int midi;
    };
    const Note kMelody[] = {
        {0, 1, 76},  {1, 1, 79},    {2, 1, 81},  {3, 1, 79},                      // C
        {4, 2, 76},  {6, 1, 74},    {7, 1, 72},                                   // Am
        {8, 1, 69},  {9, 1, 72},    {10, 1, 77}, {11, 1, 76},                     // F
        {12, 2, 74}, {14, 1, 67},   {15, 1, 71},                                  // G
        {16, 1, 76}, {17, 1, 79},   {18, 1, 84}, {19, 0.5, 83}, {19.5, 0.5, 81},  // C
        {20, 2, 79}, {22, 1, 76},   {23, 1, 72},                                  // Am
        {24, 1, 77}, {25, 1, 76},   {26, 1, 74}, {27, 1, 69},                     // Dm
        {28, 2, 71}, {30, 1.5, 74},                                               // G
    };
    for (const Note& n : kMelody)
        Pluck(tr, n.at * beat, n.midi, n.beats * beat + 0.6, 0.3, 0.55);
    Normalise(tr, 0.3);
    return tr;
}

// The win fanfare: a quick rising call, then a held C major chord with a bell on top.
Track MusicWin() {
    Track tr(kMusicRate, 3.0);
    Brass(tr, 0.00, 67, 0.16, 0.3);  // G4
    Brass(tr, 0.16, 72, 0.16, 0.3);  // C5
    Brass(tr, 0.32, 76, 0.16, 0.3);  // E5
    Brass(tr, 0.48, 79, 0.40, 0.3);  // G5
    Brass(tr, 0.88, 76, 0.16, 0.3);  // E5
    for (int note : {72, 76, 79, 84})
        Brass(tr, 1.04, note, 1.8, 0.18);
    Pluck(tr, 1.04, 48, 1.9, 0.35, 0.8);  // C3 underneath
    Bell(tr, 1.04, NoteHz(96), 1.5, 0.12);
    Normalise(tr, 0.55);
    FadeOut(tr, 0.1);
    return tr;
}

// The lose phrase: slow steps down a C minor scale to a long low C.
Track MusicLose() {
    Track tr(kMusicRate, 3.0);
    const int kSteps[] = {67, 65, 63, 62};  // G4 F4 Eb4 D4
    for (int i = 0; i < 4; ++i)
        Reed(tr, i * 0.42, kSteps[i], 0.45, 0.3);
    Reed(tr, 1.68, 60, 1.25, 0.3);  // C4
    Pad(tr, 1.68, 48, 0.5, 0.12);
    Pad(tr, 1.68, 55, 0.5, 0.08);
    Normalise(tr, 0.45);
    FadeOut(tr, 0.05);
    return tr;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path root =
        argc > 1 ? std::filesystem::path(argv[1]) : platform::DataPath();
    Noise noise;
    struct Output {
        const char* name;
        Track track;
    };
    // Fixed order: the noise generator is shared, so the order is part of the output.
    const Output outputs[] = {
        {"grab.wav", Grab(noise)},         {"drop.wav", Drop(noise)},
        {"assemble.wav", Assemble(noise)}, {"ui_click.wav", UiClick(noise)},
        {"music_main.wav", MusicMain()},   {"music_win.wav", MusicWin()},
        {"music_lose.wav", MusicLose()},
    };
    size_t total = 0;
    for (const Output& o : outputs) {
        const std::vector<uint8_t> bytes = EncodeWav(o.track);
        const std::filesystem::path path = root / "sounds" / o.name;
        std::string error;
        if (!platform::WriteFileAtomic(path, bytes, &error)) {
            std::fprintf(stderr, "Can't write %s: %s\n", path.string().c_str(), error.c_str());
            return 1;
        }
        total += bytes.size();
        std::printf("%s: %.2f s, %zu bytes\n", path.string().c_str(),
                    static_cast<double>(o.track.samples.size()) / o.track.rate, bytes.size());
    }
    std::printf("%zu bytes in all\n", total);
    return 0;
}
