// The effects, each built from oscillators, filtered noise and envelopes. Lengths and pitches are chosen
// for where the game plays them: the landing sound on every hop must be short, the click quieter still,
// the intro's drums, fanfare and splash long enough to carry their screens.
#include "assets/sound/effects.h"

#include <cmath>

namespace sound_gen {

namespace {

// A sine whose frequency follows `freq` (Hz, of time) and whose level follows `amp`, integrated phase so
// that pitch sweeps are smooth.
template <typename F, typename A>
Clip Sweep(double seconds, F freq, A amp)
{
    Clip clip = Silence(seconds);
    double phase = 0;
    for (std::size_t i = 0; i < clip.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        clip[i] = static_cast<float>(std::sin(2 * kPi * phase)) * amp(t);
        phase += freq(t) / kRate;
    }
    return clip;
}

// A band-limited sawtooth-like tone (harmonics 1/k up to 5 kHz) following `freq`, level `amp`.
template <typename F, typename A>
Clip Buzz(double seconds, F freq, A amp, double rolloff = 1.0)
{
    Clip clip = Silence(seconds);
    double phase = 0;
    for (std::size_t i = 0; i < clip.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = freq(t);
        double v = 0;
        for (int k = 1; k * f < 5000 && k <= 40; ++k) v += std::sin(2 * kPi * k * phase) / std::pow(k, rolloff);
        clip[i] = static_cast<float>(v * 0.5) * amp(t);
        phase += f / kRate;
        phase -= std::floor(phase);
    }
    return clip;
}

// A voiced sound: a buzz through three formant filters whose centres follow `formant(t, n)`.
template <typename F, typename A, typename R>
Clip Vowel(double seconds, F pitch, A amp, R formant, std::uint32_t seed = 7)
{
    Clip source = Buzz(
        seconds, pitch, [](double) { return 1.0f; }, 0.8);
    Noise breath(seed);
    BandPass f1, f2, f3;
    Clip clip(source.size());
    for (std::size_t i = 0; i < clip.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float x = source[i] + 0.05f * breath.Next();
        const float v = 1.0f * f1.Run(x, static_cast<float>(formant(t, 0)), 6.0f) +
                        0.6f * f2.Run(x, static_cast<float>(formant(t, 1)), 8.0f) +
                        0.25f * f3.Run(x, static_cast<float>(formant(t, 2)), 10.0f);
        clip[i] = v * amp(t);
    }
    return clip;
}

// Noise through a band-pass whose centre follows `centre`, level `amp`.
template <typename C, typename A>
Clip Hiss(double seconds, std::uint32_t seed, C centre, A amp, float q = 1.5f)
{
    Clip clip = Silence(seconds);
    Noise noise(seed);
    BandPass filter;
    for (std::size_t i = 0; i < clip.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        clip[i] = filter.Run(noise.Next(), static_cast<float>(centre(t)), q) * amp(t);
    }
    return clip;
}

double Note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

Clip Kick()
{
    return Sweep(
        0.35, [](double t) { return 50 + 110 * std::exp(-t / 0.04); },
        [](double t) { return AttackDecay(t, 0.002, 0.12); });
}

Clip Snare(std::uint32_t seed, float level)
{
    Clip body = Sweep(
        0.2, [](double) { return 190.0; }, [](double t) { return AttackDecay(t, 0.001, 0.05); });
    Clip rattle = Hiss(
        0.25, seed, [](double) { return 2500.0; }, [](double t) { return AttackDecay(t, 0.001, 0.07); }, 0.9f);
    Mix(body, rattle, 0, 2.5f);
    for (float& s : body) s *= level;
    return body;
}

Clip Tom(double pitch)
{
    return Sweep(
        0.4, [pitch](double t) { return pitch * (1 + 0.5 * std::exp(-t / 0.03)); },
        [](double t) { return AttackDecay(t, 0.002, 0.16); });
}

Clip Cymbal(std::uint32_t seed, double seconds)
{
    Clip a = Hiss(
        seconds, seed, [](double) { return 3500.0; }, [](double t) { return AttackDecay(t, 0.002, 0.6); }, 0.7f);
    Clip b = Hiss(
        seconds, seed + 1, [](double) { return 3300.0; }, [](double t) { return AttackDecay(t, 0.002, 0.9); }, 2.5f);
    Mix(a, b, 0, 0.8f);
    return a;
}

// --- the effects ---------------------------------------------------------------------------------------

Clip Button()
{
    // A tick: a few milliseconds of bright noise over a high ping.
    Clip ping = Sweep(
        0.025, [](double) { return 1900.0; }, [](double t) { return AttackDecay(t, 0.0005, 0.004); });
    Clip tick = Hiss(
        0.02, 36, [](double) { return 3200.0; }, [](double t) { return AttackDecay(t, 0.0003, 0.002); }, 1.0f);
    Mix(ping, tick, 0, 2.0f);
    return ping;
}

Clip Bluup()
{
    // Nibbet lands: a quick upward bubble.
    Clip clip = Sweep(
        0.17, [](double t) { return 260 + 700 * std::pow(t / 0.17, 0.6); },
        [](double t) { return AttackDecay(t, 0.006, 0.05); });
    Clip overtone = Sweep(
        0.17, [](double t) { return 2 * (260 + 700 * std::pow(t / 0.17, 0.6)); },
        [](double t) { return AttackDecay(t, 0.004, 0.025); });
    Mix(clip, overtone, 0, 0.25f);
    return clip;
}

Clip Floop()
{
    // A soft downward drop with a breath of air: a snow ball settling, a choice confirmed.
    Clip clip = Sweep(
        0.3, [](double t) { return 250 + 650 * std::exp(-t / 0.07); },
        [](double t) { return AttackDecay(t, 0.01, 0.08); });
    Clip air = Hiss(
        0.3, 10, [](double t) { return 1200 - 2000 * t; }, [](double t) { return AttackDecay(t, 0.01, 0.06); }, 1.2f);
    Mix(clip, air, 0, 0.6f);
    return clip;
}

Clip Boing()
{
    // A spring: a twang whose pitch wobbles and settles.
    auto freq = [](double t) { return 170 * (1 + 0.45 * std::exp(-t / 0.22) * std::sin(2 * kPi * 11 * t)) + 40 * t; };
    auto amp = [](double t) { return AttackDecay(t, 0.003, 0.22); };
    Clip clip = Sweep(0.7, freq, amp);
    Clip twang = Sweep(
        0.7, [freq](double t) { return 2.01 * freq(t); }, [](double t) { return AttackDecay(t, 0.002, 0.1); });
    Mix(clip, twang, 0, 0.35f);
    return clip;
}

Clip Fall()
{
    // Falling off the board: a long whistle down, fading as it goes.
    return Sweep(
        1.0, [](double t) { return 200 + 1300 * std::exp(-t * 2.2) + 12 * std::sin(2 * kPi * 6 * t); },
        [](double t) { return Ramp(t, 0.0, 1.0, 0.0, 0.03) * Ramp(t, 1.0, 0.15, 0.4, 1.0); });
}

Clip Crash()
{
    // Landing far below: a thump, a burst of rubble that darkens, a few late pieces.
    Clip clip = Sweep(
        0.4, [](double t) { return 45 + 60 * std::exp(-t / 0.05); },
        [](double t) { return AttackDecay(t, 0.002, 0.15); });
    Clip burst = Silence(1.0);
    Noise noise(19);
    LowPass lp;
    for (std::size_t i = 0; i < burst.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        burst[i] =
            lp.Run(noise.Next(), static_cast<float>(400 + 7000 * std::exp(-t / 0.12))) * AttackDecay(t, 0.001, 0.25);
    }
    Mix(clip, burst, 0, 1.6f);
    const double pieces[] = {0.18, 0.27, 0.41, 0.52};
    for (int k = 0; k < 4; ++k) {
        Clip piece = Hiss(
            0.06, 40 + k, [k](double) { return 1500.0 + 400 * k; },
            [](double t) { return AttackDecay(t, 0.001, 0.015); }, 2.0f);
        Mix(clip, piece, pieces[k], 1.5f - 0.25f * k);
    }
    return clip;
}

Clip Die2()
{
    // Touched by a creature: a sinking wah-wah-wah-waah.
    Clip clip;
    const int notes[] = {67, 66, 65};
    for (int k = 0; k < 3; ++k) {
        const double f = Note(notes[k]) / 2;
        Clip note = Vowel(
            0.26, [f](double) { return f; }, [](double t) { return AttackDecay(t, 0.02, 0.15); },
            [](double t, int n) {
                return n == 0   ? 400 + 500 * std::min(1.0, t / 0.1)
                       : n == 1 ? 900 + 300 * std::min(1.0, t / 0.1)
                                : 2500.0;
            });
        Mix(clip, note, 0.28 * k, 1.0f);
    }
    const double last = Note(64) / 2;
    Clip tail = Vowel(
        0.8, [last](double t) { return last * (1 + 0.02 * std::sin(2 * kPi * 5 * t)) - 20 * t; },
        [](double t) { return Ramp(t, 0.0, 1.0, 0.0, 0.03) * Ramp(t, 1.0, 0.0, 0.3, 0.8); },
        [](double t, int n) {
            return n == 0 ? 400 + 450 * std::min(1.0, t / 0.15) : n == 1 ? 900 + 250 * std::min(1.0, t / 0.15) : 2500.0;
        });
    Mix(clip, tail, 0.84, 1.0f);
    return clip;
}

Clip UhOh()
{
    // "Uh-oh" as Nibbet steps into nothing: two sung syllables, the second a third lower.
    Clip uh = Vowel(
        0.16, [](double) { return 300.0; }, [](double t) { return AttackDecay(t, 0.015, 0.12); },
        [](double, int n) { return n == 0   ? 640.0
                                   : n == 1 ? 1190.0
                                            : 2390.0; }, 3);
    Clip oh = Vowel(
        0.36, [](double t) { return 240.0 - 25 * t; },
        [](double t) { return Ramp(t, 0.0, 1.0, 0.0, 0.02) * Ramp(t, 1.0, 0.0, 0.15, 0.36); },
        [](double, int n) { return n == 0   ? 450.0
                                   : n == 1 ? 800.0
                                            : 2600.0; }, 4);
    Clip clip;
    Mix(clip, uh, 0, 1.0f);
    Mix(clip, oh, 0.2, 1.0f);
    return clip;
}

Clip Ugg()
{
    // Left Icy's grunt: low, rough, short.
    Clip clip = Vowel(
        0.38, [](double t) { return 115 - 40 * t + 6 * std::sin(2 * kPi * 23 * t); },
        [](double t) { return Ramp(t, 0.0, 1.0, 0.0, 0.03) * Ramp(t, 1.0, 0.0, 0.2, 0.38); },
        [](double, int n) { return n == 0   ? 480.0
                                   : n == 1 ? 950.0
                                            : 2300.0; }, 23);
    return clip;
}

Clip Ww()
{
    // Right Icy's whistle: up and bright, with a wobble.
    Clip clip = Sweep(
        0.5, [](double t) { return 700 + 1300 * std::min(1.0, t / 0.35) + 40 * std::sin(2 * kPi * 7 * t); },
        [](double t) { return Ramp(t, 0.0, 1.0, 0.0, 0.04) * Ramp(t, 1.0, 0.0, 0.3, 0.5); });
    Clip breath = Hiss(
        0.5, 22, [](double t) { return 1500 + 2500 * std::min(1.0, t / 0.35); },
        [](double t) { return Ramp(t, 0.0, 1.0, 0.0, 0.04) * Ramp(t, 1.0, 0.0, 0.3, 0.5); }, 4.0f);
    Mix(clip, breath, 0, 0.25f);
    return clip;
}

Clip Green()
{
    // Zevoz ade Dide turning tessels back: two falling glassy notes.
    Clip clip;
    const double notes[] = {Note(84), Note(79)};
    for (int k = 0; k < 2; ++k) {
        const double f = notes[k];
        Clip note = Sweep(
            0.2, [f](double) { return f; }, [](double t) { return AttackDecay(t, 0.002, 0.06); });
        Clip partial = Sweep(
            0.2, [f](double) { return 2.76 * f; }, [](double t) { return AttackDecay(t, 0.001, 0.03); });
        Mix(note, partial, 0, 0.3f);
        Mix(clip, note, 0.085 * k, 1.0f);
    }
    return clip;
}

Clip Yeah()
{
    // The round is won: a small crowd's cheer (sung "yeah"s at scattered pitches) over clapping.
    Clip clip = Silence(1.4);
    Noise pick(12);
    for (int voice = 0; voice < 10; ++voice) {
        const double pitch = 170 + 170 * (0.5 + 0.5 * pick.Next());
        const double onset = 0.05 * (0.5 + 0.5 * pick.Next());
        const double length = 0.8 + 0.3 * (0.5 + 0.5 * pick.Next());
        Clip v = Vowel(
            length,
            [pitch](double t) {
                return pitch * (1 + 0.25 * std::min(1.0, t / 0.2)) * (1 + 0.015 * std::sin(2 * kPi * 5.5 * t));
            },
            [length](double t) { return Ramp(t, 0.0, 1.0, 0.0, 0.06) * Ramp(t, 1.0, 0.0, length * 0.5, length); },
            [](double t, int n) {
                const double k = std::min(1.0, t / 0.25);  // "ey" opening to "ah"
                return n == 0 ? 450 + 300 * k : n == 1 ? 2000 - 800 * k : 2700.0;
            },
            100 + voice);
        Mix(clip, v, onset, 0.35f);
    }
    Noise clapTimes(77);
    for (int clap = 0; clap < 40; ++clap) {
        const double at = 0.02 + 1.2 * (0.5 + 0.5 * clapTimes.Next());
        Clip c = Hiss(
            0.04, 200 + clap, [](double) { return 1800.0; }, [](double t) { return AttackDecay(t, 0.0008, 0.01); },
            1.2f);
        Mix(clip, c, at, 0.5f * Ramp(at, 1.0, 0.3, 0.3, 1.2));
    }
    return clip;
}

Clip Pool()
{
    // The board flies apart: a rising rush of air.
    return Hiss(
        0.9, 13, [](double t) { return 300 + 3000 * t; },
        [](double t) { return Ramp(t, 0.0, 1.0, 0.0, 0.35) * Ramp(t, 1.0, 0.0, 0.4, 0.9); }, 1.2f);
}

Clip Extra()
{
    // An extra life: a bright arpeggio up to a held note.
    Clip clip;
    const int notes[] = {72, 76, 79, 84};
    for (int k = 0; k < 4; ++k) {
        const double f = Note(notes[k]);
        const double length = k == 3 ? 0.45 : 0.12;
        Clip note = Buzz(
            length, [f](double t) { return f * (1 + 0.006 * std::sin(2 * kPi * 6 * t)); },
            [length](double t) { return AttackDecay(t, 0.004, length * 0.45); }, 1.6);
        Mix(clip, note, 0.075 * k, 1.0f);
    }
    return clip;
}

// The flight on a carrier bird: every component repeats a whole number of times in the loop's length and
// the noise is filtered circularly, so the last sample leads into the first as smoothly as any other two.
Clip Spin()
{
    constexpr int kLoop = kRate / 2;  // 0.5 s; tones at multiples of 2 Hz fit it exactly
    Clip clip(kLoop, 0.0f);
    double phase = 0;
    for (int i = 0; i < kLoop; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = 440 + 60 * std::sin(2 * kPi * 4 * t);      // 2 wobbles per loop
        const double am = 0.75 + 0.25 * std::sin(2 * kPi * 8 * t);  // 4 flutters per loop
        clip[i] = static_cast<float>(am * (std::sin(2 * kPi * phase) + 0.3 * std::sin(2 * kPi * 2 * phase)));
        phase += f / kRate;
    }
    // Wing noise: a loop of noise, band-passed over two passes so the filter state wraps round.
    Clip noise(kLoop);
    Noise source(15);
    for (float& s : noise) s = source.Next();
    BandPass filter;
    Clip wings(kLoop);
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < kLoop; ++i) wings[i] = filter.Run(noise[i], 900.0f, 1.0f);
    for (int i = 0; i < kLoop; ++i) {
        const double t = static_cast<double>(i) / kRate;
        clip[i] += static_cast<float>(0.6 * (0.5 + 0.5 * std::sin(2 * kPi * 8 * t))) * wings[i];
    }
    return clip;
}

Clip Drums()
{
    // The opening screen (3.5 s before the fanfare): toms rolling in, a snare crescendo, and a kick and a
    // cymbal at 3.2 s to finish.
    Clip clip;
    const double beat = 0.2;  // eighth notes at 150 beats a minute
    const double toms[] = {180, 180, 150, 150, 120, 120, 95, 95};
    for (int k = 0; k < 8; ++k) Mix(clip, Tom(toms[k]), beat * k, 0.9f);
    const double rollStart = beat * 8;
    for (int k = 0; k < 16; ++k) Mix(clip, Snare(50 + k, 0.3f + 0.045f * k), rollStart + k * beat / 2, 1.0f);
    const double hit = rollStart + 8 * beat;
    Mix(clip, Kick(), hit, 1.4f);
    Mix(clip, Snare(90, 1.0f), hit, 1.0f);
    Mix(clip, Cymbal(91, 1.1), hit, 0.8f);
    return clip;
}

Clip Fanfare()
{
    // The splash screen's fanfare: a brass call (G C E, G held) and a full C chord.
    Clip clip;
    auto brass = [](double f, double length) {
        Clip note = Buzz(
            length, [f](double t) { return f * (1 + 0.004 * std::sin(2 * kPi * 5 * t)); },
            [length](double t) { return Ramp(t, 0.0, 1.0, 0.0, 0.03) * Ramp(t, 1.0, 0.0, length - 0.08, length); });
        LowPass tone;
        for (std::size_t i = 0; i < note.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            note[i] = tone.Run(note[i], static_cast<float>(900 + 2500 * std::min(1.0, t / 0.06)));
        }
        return note;
    };
    const double step = 0.15;
    Mix(clip, brass(Note(67), 0.14), 0, 1.0f);
    Mix(clip, brass(Note(72), 0.14), step, 1.0f);
    Mix(clip, brass(Note(76), 0.14), 2 * step, 1.0f);
    Mix(clip, brass(Note(79), 0.42), 3 * step, 1.0f);
    Mix(clip, brass(Note(76), 0.14), 3 * step + 0.45, 1.0f);
    const double chordAt = 3 * step + 0.62;
    for (int note : {60, 64, 67, 72}) Mix(clip, brass(Note(note), 1.3), chordAt, 0.55f);
    Mix(clip, Cymbal(33, 1.0), chordAt, 0.06f);  // a touch of shimmer, under the brass
    return clip;
}

Clip Splash()
{
    // Something big falls in the water: the smack, the spray settling, bubbles rising after.
    Clip clip = Silence(1.5);
    Noise noise(44);
    LowPass lp;
    for (std::size_t i = 0; i < clip.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        clip[i] =
            lp.Run(noise.Next(), static_cast<float>(600 + 6000 * std::exp(-t / 0.25))) * AttackDecay(t, 0.004, 0.35);
    }
    Mix(clip,
        Sweep(
            0.3, [](double t) { return 60 + 80 * std::exp(-t / 0.05); },
            [](double t) { return AttackDecay(t, 0.003, 0.1); }),
        0, 0.8f);
    Noise bubbles(45);
    for (int k = 0; k < 9; ++k) {
        const double at = 0.35 + 0.9 * (0.5 + 0.5 * bubbles.Next());
        const double f = 500 + 700 * (0.5 + 0.5 * bubbles.Next());
        Clip b = Sweep(
            0.06, [f](double t) { return f * (1 + 6 * t); }, [](double t) { return AttackDecay(t, 0.003, 0.02); });
        Mix(clip, b, at, 0.35f);
    }
    return clip;
}

}  // namespace

const EffectRecipe kEffects[] = {
    {"BUTTON", Button, false, kCommonLoudness * 0.2f, "a short, quiet tick: every button and menu choice"},
    {"BLUUP", Bluup, false, kCommonLoudness, "a quick upward bubble: Nibbet lands on a tessel or a bird"},
    {"FLOOP", Floop, false, kCommonLoudness,
     "a soft downward drop with air: a snow ball settles; a menu choice confirmed; \"Test Wave\""},
    {"BOING", Boing, false, kCommonLoudness,
     "a spring's twang: the chaser hops; the title's pulse; round start and game over"},
    {"FALL", Fall, false, kCommonLoudness, "a long whistle down: Nibbet falls past the board; the chaser falls off it"},
    {"CRASH", Crash, false, kCommonLoudness, "a thump and rubble: Nibbet lands far below the board after his fall"},
    {"DIE2", Die2, false, kCommonLoudness, "a sinking wah-wah-wah-waah: Nibbet is touched by a creature"},
    {"UHOH", UhOh, false, kCommonLoudness,
     "a sung \"uh-oh\": Nibbet has hopped off the board; a name reaching its length limit"},
    {"UGG", Ugg, false, kCommonLoudness, "a low rough grunt: Left Icy appears and hops"},
    {"WW", Ww, false, kCommonLoudness, "a rising wobbly whistle: Right Icy appears and hops"},
    {"GREEN", Green, false, kCommonLoudness, "two falling glassy notes: Zevoz ade Dide appears and turns tessels back"},
    {"YEAH", Yeah, false, kCommonLoudness, "a small crowd cheering over claps: a round won; Zevoz ade Dide caught"},
    {"POOL", Pool, false, kCommonLoudness, "a rising rush of air: the won board flies apart"},
    {"EXTRA", Extra, false, kCommonLoudness, "a bright arpeggio: an extra life"},
    {"SPIN", Spin, true, kCommonLoudness * 0.8f,
     "a fluttering whirr, a seamless 0.5 s loop: the flight on a carrier bird"},
    {"DRUMS", Drums, false, kCommonLoudness, "toms, a snare roll and a cymbal: the opening splash screen"},
    {"FANFARE", Fanfare, false, kCommonLoudness, "a brass call and a held chord: the splash screen"},
    {"SPLASH", Splash, false, kCommonLoudness, "a big splash with bubbles: the splash screen"},
};
const int kEffectCount = static_cast<int>(sizeof(kEffects) / sizeof(kEffects[0]));

}  // namespace sound_gen
