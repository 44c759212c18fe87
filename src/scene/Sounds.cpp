// The clips are built from notes: each note is a few sine partials, each with its own decay
// (the high ones die first, as on a struck bar), under a raised-cosine attack and a short
// release at the note's end, so no note starts or stops with a click. A clip is normalised to
// its own peak level, which sets its loudness against the others.
#include "scene/Sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace velkaro::scene::sounds {

namespace {

constexpr double Pi = 3.14159265358979323846;

// ---- notes ---------------------------------------------------------------------------------

struct Partial {
    double Ratio;  // of the note's frequency
    double Gain;
    double Decay;  // seconds for the partial to fall to 1/e
};

struct Voice {
    std::vector<Partial> Partials;
    double Attack;   // seconds of raised-cosine rise
    double Release;  // seconds of raised-cosine fall at the note's end
};

struct Note {
    double Start;  // seconds into the clip
    double Hz;
    double Length;  // seconds, release included
    double Gain = 1.0;
    double Glide = 0.0;  // fraction the pitch falls by over the note (0: steady)
};

// A soft mallet on a wooden bar: warm fundamental, a faint bar overtone that dies fast.
const Voice& Mallet()
{
    static const Voice v{{{1.0, 1.0, 0.30}, {3.93, 0.18, 0.05}, {2.0, 0.12, 0.12}}, 0.004, 0.05};
    return v;
}

// A small bell: bright but round, its shimmer gone within a tenth of a second.
const Voice& Bell()
{
    static const Voice v{{{1.0, 1.0, 0.09}, {2.76, 0.22, 0.035}, {5.40, 0.04, 0.015}}, 0.002, 0.03};
    return v;
}

// A breathy, rounded tone for the answers that are not right yet: barely any overtones.
const Voice& Soft()
{
    static const Voice v{{{1.0, 1.0, 0.22}, {2.0, 0.16, 0.10}, {3.0, 0.04, 0.06}}, 0.012, 0.06};
    return v;
}

// A wood-block tap: one short, muted knock.
const Voice& Tap()
{
    static const Voice v{{{1.0, 1.0, 0.012}, {2.5, 0.25, 0.006}}, 0.0015, 0.012};
    return v;
}

double Envelope(double t, double length, const Voice& voice)
{
    double e = 1.0;
    if (t < voice.Attack) e *= 0.5 - 0.5 * std::cos(Pi * t / voice.Attack);
    const double left = length - t;
    if (left < voice.Release) e *= 0.5 - 0.5 * std::cos(Pi * std::max(left, 0.0) / voice.Release);
    return e;
}

// Each partial is a phasor turned a little further every sample and shrunk by its decay: the
// same tone as sin() and exp() per sample, without either (they made building the clips the
// larger part of the game's start-up). A glide lowers the turn by the same step every sample, so
// the turn is itself a phasor. Doubles keep the drift over a clip's samples far below hearing.
void AddNote(std::vector<double>& out, const Note& note, const Voice& voice)
{
    const size_t first = static_cast<size_t>(note.Start * SampleRate);
    const size_t count = static_cast<size_t>(note.Length * SampleRate);
    if (out.size() < first + count) out.resize(first + count, 0.0);
    // Complex numbers by hand: std::complex's product checks for infinities on every multiply.
    struct Phasor {
        double Re = 1.0, Im = 0.0;          // e^(i phase), phase 0: the sine is Im
        double TurnRe = 1.0, TurnIm = 0.0;  // its rotation this sample
        double StepRe = 1.0, StepIm = 0.0;  // the rotation's own change per sample (the glide)
        double Level = 1.0;                 // the decay so far
        double Fall = 1.0;                  // the decay per sample
        double Gain = 0.0;
    };
    std::vector<Phasor> partials;
    partials.reserve(voice.Partials.size());
    for (const Partial& part : voice.Partials) {
        const double step = 2.0 * Pi * note.Hz * part.Ratio / SampleRate;     // phase advance at t = 0
        const double slope = step * note.Glide / (note.Length * SampleRate);  // its fall per sample
        Phasor p;
        p.TurnRe = std::cos(step);
        p.TurnIm = std::sin(step);
        p.StepRe = std::cos(slope);
        p.StepIm = -std::sin(slope);
        p.Fall = std::exp(-1.0 / (part.Decay * SampleRate));
        p.Gain = part.Gain;
        partials.push_back(p);
    }
    // A steady note's rotation never changes (turned by exactly 1): those products are skipped,
    // which gives the very same samples in less time (the start of a phone waits for them).
    const bool glides = note.Glide != 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / SampleRate;
        double s = 0.0;
        for (Phasor& p : partials) {
            s += p.Gain * p.Level * p.Im;
            const double re = p.Re * p.TurnRe - p.Im * p.TurnIm;
            p.Im = p.Re * p.TurnIm + p.Im * p.TurnRe;
            p.Re = re;
            if (glides) {
                const double turnRe = p.TurnRe * p.StepRe - p.TurnIm * p.StepIm;
                p.TurnIm = p.TurnRe * p.StepIm + p.TurnIm * p.StepRe;
                p.TurnRe = turnRe;
            }
            p.Level *= p.Fall;
        }
        out[first + i] += note.Gain * Envelope(t, note.Length, voice) * s;
    }
}

// ---- clips ---------------------------------------------------------------------------------

engine::SoundClip Finish(std::string name, std::vector<double> mix, double peak)
{
    double loudest = 0.0;
    for (double s : mix) loudest = std::max(loudest, std::abs(s));
    const double scale = loudest > 0.0 ? peak / loudest : 0.0;
    auto clip = std::make_shared<engine::AudioClip>();
    clip->Name = std::move(name);
    clip->SampleRate = SampleRate;
    clip->Samples.reserve(mix.size());
    for (double s : mix) clip->Samples.push_back(static_cast<float>(s * scale));
    return clip;
}

engine::SoundClip Render(std::string name, const Voice& voice, std::initializer_list<Note> notes, double peak)
{
    std::vector<double> mix;
    for (const Note& n : notes) AddNote(mix, n, voice);
    return Finish(std::move(name), std::move(mix), peak);
}

// Note frequencies, equal temperament.
constexpr double C4 = 261.63, E4 = 329.63, C5 = 523.25, D5 = 587.33, E5 = 659.26, G5 = 783.99;
constexpr double C6 = 1046.50, E6 = 1318.51, G6 = 1567.98, C7 = 2093.00;

engine::SoundClip BuildClick()
{
    return Render("SndClick", Tap(), {{0.0, 1250.0, 0.045, 1.0, 0.15}}, 0.30);
}

engine::SoundClip BuildCoinTick()
{
    return Render("SndCoinTick", Bell(), {{0.0, G6, 0.16}}, 0.40);
}

engine::SoundClip BuildLevelCompleted()
{
    // C major rising, then the top note rings over a soft chord of the two below it.
    return Render("SndLevelCompleted", Mallet(),
                  {{0.00, C5, 0.30, 0.80},
                   {0.09, E5, 0.30, 0.80},
                   {0.18, G5, 0.36, 0.85},
                   {0.30, C6, 0.88, 1.00},
                   {0.30, E5, 0.85, 0.35},
                   {0.30, G5, 0.85, 0.35}},
                  0.70);
}

engine::SoundClip BuildNearlyRight()
{
    return Render("SndNearlyRight", Soft(), {{0.00, D5, 0.20, 0.85}, {0.13, E5, 0.30, 1.00}}, 0.55);
}

engine::SoundClip BuildWrongAnswer()
{
    return Render("SndWrongAnswer", Soft(), {{0.00, E4, 0.20, 1.00}, {0.14, C4, 0.28, 1.00, 0.04}}, 0.60);
}

engine::SoundClip BuildCoinsReceived()
{
    return Render("SndCoinsReceived", Bell(),
                  {{0.00, C6, 0.16, 0.70}, {0.06, E6, 0.16, 0.75}, {0.12, G6, 0.18, 0.85}, {0.18, C7, 0.26, 1.00}},
                  0.55);
}

// ---- the cache -----------------------------------------------------------------------------

enum Slot {
    SlotClick,
    SlotCoinTick,
    SlotLevelCompleted,
    SlotNearlyRight,
    SlotWrongAnswer,
    SlotCoinsReceived,
    SlotCount
};

std::array<engine::SoundClip, SlotCount>& Cache()
{
    static std::array<engine::SoundClip, SlotCount> cache;
    return cache;
}

engine::SoundClip Cached(Slot slot, engine::SoundClip (*build)())
{
    engine::SoundClip& clip = Cache()[slot];
    if (!clip) clip = build();
    return clip;
}

}  // namespace

engine::SoundClip Click()
{
    return Cached(SlotClick, BuildClick);
}
engine::SoundClip CoinTick()
{
    return Cached(SlotCoinTick, BuildCoinTick);
}
engine::SoundClip LevelCompleted()
{
    return Cached(SlotLevelCompleted, BuildLevelCompleted);
}
engine::SoundClip NearlyRight()
{
    return Cached(SlotNearlyRight, BuildNearlyRight);
}
engine::SoundClip WrongAnswer()
{
    return Cached(SlotWrongAnswer, BuildWrongAnswer);
}
engine::SoundClip CoinsReceived()
{
    return Cached(SlotCoinsReceived, BuildCoinsReceived);
}

bool BuildNext()
{
    // In the order of the slots, each by the call that names it.
    static constexpr engine::SoundClip (*Named[SlotCount])() = {Click,       CoinTick,    LevelCompleted,
                                                                NearlyRight, WrongAnswer, CoinsReceived};
    for (size_t slot = 0; slot < SlotCount; ++slot) {
        if (Cache()[slot]) continue;
        Named[slot]();
        return true;
    }
    return false;
}

void ResetCache()
{
    Cache().fill(nullptr);
}

}  // namespace velkaro::scene::sounds
