#include "data/GameMusic.h"

#include <array>
#include <cmath>

namespace tf::sounds {

using namespace synth;

namespace {

// A note of a written part: when it starts (in beats from the start of its bar), its pitch
// (MIDI number) and how long it is held (beats).
struct Note {
  float beat;
  float pitch;
  float length;
};

struct Song {
  float beat;  // seconds
  LoopMix mix;
  Song(float bpm, int bars)
      : beat(60.0f / bpm), mix{std::vector<float>(samplesFor(bars * 4.0f * 60.0f / bpm))} {}
  float at(int bar, float beatInBar) const {
    return (static_cast<float>(bar) * 4.0f + beatInBar) * beat;
  }
  std::size_t sample(int bar, float beatInBar) const { return samplesFor(at(bar, beatInBar)); }
};

// Release after the held part: every instrument ends its notes with this fade.
float release(float t, float held, float tau) { return t < held ? 1.0f : expDecay(t - held, tau); }

/// Electric-piano-like tone: a sine phase-modulated by its own frequency, the modulation
/// fading fast so the attack is bright and the tail round.
void keys(LoopMix& m, std::size_t at, float pitch, float held, float gain) {
  const float hz = midiHz(pitch);
  const std::size_t len = samplesFor(held + 0.8f);
  float pc = 0.0f, pm = 0.0f;
  const float dc = hz / kRate, dm = hz * 2.0f / kRate;
  for (std::size_t i = 0; i < len; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float index = 0.2f + 1.4f * expDecay(t, 0.18f);
    const float v = sine()(pc + index * sine()(pm) * 0.16f);
    pc += dc;
    pm += dm;
    if (pc >= 1.0f) pc -= 1.0f;
    if (pm >= 1.0f) pm -= 1.0f;
    const float env = std::min(1.0f, t / 0.004f) * expDecay(t, 1.6f) * release(t, held, 0.18f);
    m.add(at, i, gain * env * v);
  }
}

/// Warm pad: two slightly detuned saws through a low-pass, slow in and out.
void pad(LoopMix& m, std::size_t at, float pitch, float held, float gain, float cutoff = 900.0f) {
  const float hz = midiHz(pitch);
  const std::size_t len = samplesFor(held + 1.2f);
  Osc a, b, c;
  LowPass lp, lp2;
  lp.set(cutoff);
  lp2.set(cutoff);
  for (std::size_t i = 0; i < len; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float env = std::min(1.0f, t / 0.7f) * release(t, held, 0.45f);
    const float v = 0.4f * a.saw(hz * 0.997f) + 0.4f * b.saw(hz * 1.003f) + 0.3f * c.sin(hz);
    m.add(at, i, gain * env * lp2(lp(v)));
  }
}

/// Round bass: sine with a little triangle, plucked.
void bass(LoopMix& m, std::size_t at, float pitch, float held, float gain) {
  const float hz = midiHz(pitch);
  const std::size_t len = samplesFor(held + 0.3f);
  Osc a, b;
  LowPass lp;
  lp.set(700.0f);
  for (std::size_t i = 0; i < len; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float env =
        std::min(1.0f, t / 0.006f) * (0.55f + 0.45f * expDecay(t, 0.25f)) * release(t, held, 0.07f);
    m.add(at, i, gain * env * lp(a.sin(hz) + 0.35f * b.tri(hz)));
  }
}

/// A soft singing lead: triangle and sine an octave up, vibrato growing in after the attack.
void flute(LoopMix& m, std::size_t at, float pitch, float held, float gain) {
  const float hz = midiHz(pitch);
  const std::size_t len = samplesFor(held + 0.5f);
  Osc a, b, lfo;
  LowPass lp;
  lp.set(3200.0f);
  for (std::size_t i = 0; i < len; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float vib = 1.0f + 0.004f * std::min(1.0f, t / 0.4f) * lfo.sin(5.2f);
    const float env =
        std::min(1.0f, t / 0.03f) * (0.75f + 0.25f * expDecay(t, 0.3f)) * release(t, held, 0.16f);
    m.add(at, i, gain * env * lp(a.tri(hz * vib) + 0.25f * b.sin(hz * 2.0f * vib)));
  }
}

/// Bright lead of the ride: two detuned pulses, the filter opening on each note.
void lead(LoopMix& m, std::size_t at, float pitch, float held, float gain) {
  const float hz = midiHz(pitch);
  const std::size_t len = samplesFor(held + 0.2f);
  Osc a, b;
  Svf f;
  for (std::size_t i = 0; i < len; ++i) {
    const float t = static_cast<float>(i) / kRate;
    if ((i & 31) == 0) f.set(1200.0f + 2600.0f * expDecay(t, 0.12f), 1.2f);
    const float env =
        std::min(1.0f, t / 0.005f) * (0.7f + 0.3f * expDecay(t, 0.2f)) * release(t, held, 0.06f);
    m.add(at, i,
          gain * env * f.lowPass(0.5f * a.pulse(hz, 0.3f) + 0.5f * b.pulse(hz * 1.006f, 0.3f)));
  }
}

/// Driving bass of the ride: a saw whose filter snaps shut on every note.
void sawBass(LoopMix& m, std::size_t at, float pitch, float held, float gain, float bright) {
  const float hz = midiHz(pitch);
  const std::size_t len = samplesFor(held + 0.08f);
  Osc a, sub;
  Svf f;
  for (std::size_t i = 0; i < len; ++i) {
    const float t = static_cast<float>(i) / kRate;
    if ((i & 31) == 0) f.set(180.0f + bright * 1400.0f * expDecay(t, 0.06f), 1.4f);
    const float env = std::min(1.0f, t / 0.003f) * release(t, held, 0.03f);
    m.add(at, i, gain * env * (f.lowPass(a.saw(hz)) + 0.5f * sub.sin(hz * 0.5f)));
  }
}

/// A short chord stab.
void stab(LoopMix& m, std::size_t at, const std::array<float, 3>& chord, float gain) {
  for (float p : chord) {
    const float hz = midiHz(p);
    Osc a, b;
    LowPass lp;
    lp.set(2200.0f);
    const std::size_t len = samplesFor(0.3f);
    for (std::size_t i = 0; i < len; ++i) {
      const float t = static_cast<float>(i) / kRate;
      const float env = std::min(1.0f, t / 0.003f) * expDecay(t, 0.07f);
      m.add(at, i, gain * env * lp(0.5f * a.saw(hz) + 0.5f * b.saw(hz * 1.005f)));
    }
  }
}

void kick(LoopMix& m, std::size_t at, float gain, float punch = 90.0f) {
  Osc o;
  for (std::size_t i = 0; i < samplesFor(0.35f); ++i) {
    const float t = static_cast<float>(i) / kRate;
    m.add(at, i, gain * o.sin(48.0f + punch * expDecay(t, 0.025f)) * expDecay(t, 0.11f));
  }
}

void snare(LoopMix& m, std::size_t at, float gain, Noise& n, float tone = 190.0f) {
  Osc o;
  Svf f;
  f.set(2200.0f, 0.7f);
  for (std::size_t i = 0; i < samplesFor(0.22f); ++i) {
    const float t = static_cast<float>(i) / kRate;
    m.add(at, i,
          gain * (0.7f * f.bandPass(n.white()) * expDecay(t, 0.055f) +
                  0.35f * o.sin(tone) * expDecay(t, 0.03f)));
  }
}

/// Hats and shakers: differenced noise, short (closed) or long (open).
void hat(LoopMix& m, std::size_t at, float gain, Noise& n, float tau) {
  float prev = 0.0f;
  for (std::size_t i = 0; i < samplesFor(tau * 5.0f); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float w = n.white();
    m.add(at, i, gain * (w - prev) * std::min(1.0f, t / 0.002f) * expDecay(t, tau));
    prev = w;
  }
}

void shaker(LoopMix& m, std::size_t at, float gain, Noise& n) {
  Svf f;
  f.set(6500.0f, 1.0f);
  for (std::size_t i = 0; i < samplesFor(0.09f); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float env = std::min(1.0f, t / 0.015f) * expDecay(t, 0.025f);
    m.add(at, i, gain * env * f.bandPass(n.white()));
  }
}

void crash(LoopMix& m, std::size_t at, float gain, Noise& n) {
  float prev = 0.0f;
  LowPass lp;
  lp.set(9000.0f);
  for (std::size_t i = 0; i < samplesFor(1.8f); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float w = n.white();
    m.add(at, i, gain * lp(w - prev) * expDecay(t, 0.45f));
    prev = w;
  }
}

void tom(LoopMix& m, std::size_t at, float hz, float gain) {
  Osc o;
  for (std::size_t i = 0; i < samplesFor(0.3f); ++i) {
    const float t = static_cast<float>(i) / kRate;
    m.add(at, i, gain * o.sin(hz * (1.0f + 0.5f * expDecay(t, 0.03f))) * expDecay(t, 0.12f));
  }
}

void mixInto(std::vector<float>& out, const std::vector<float>& part, float gain) {
  for (std::size_t i = 0; i < out.size() && i < part.size(); ++i) out[i] += gain * part[i];
}

void playPart(Song& s, LoopMix& m, int bar, const std::vector<Note>& notes,
              void (*inst)(LoopMix&, std::size_t, float, float, float), float gain) {
  for (const Note& n : notes) inst(m, s.sample(bar, n.beat), n.pitch, n.length * s.beat, gain);
}

}  // namespace

std::vector<float> MenuTrack(Noise& n) {
  // 16 bars at 84 bpm (45.7 s) in C major: an open intro of keys alone, the tune, an
  // answering tune over a new progression, the tune's return; the intro's quiet is the
  // breath before the loop comes round.
  Song s(84.0f, 16);
  // The keys and the tune have buffers of their own (the tune gets an echo); they are made
  // one after the other, so no more than two whole-length buffers exist at once.
  LoopMix keysMix{std::vector<float>(s.mix.buf.size())};
  struct Chord {
    float root;
    std::array<float, 4> tones;
  };
  const Chord C{48, {60, 64, 67, 71}}, am{45, {57, 60, 64, 67}}, F{41, {57, 60, 64, 65}},
      G{43, {55, 59, 62, 67}}, dm{38, {57, 60, 62, 65}}, em{40, {55, 59, 62, 64}},
      gSus{43, {55, 60, 62, 67}};
  const Chord bars[16] = {C, am, F, G, C, am, F, G, dm, em, F, gSus, F, G, am, G};
  const std::vector<Note> melody[16] = {
      {},
      {},
      {},
      {{3.0f, 67, 0.5f}, {3.5f, 72, 0.5f}},
      {{0.0f, 76, 1.5f}, {1.5f, 74, 0.5f}, {2.0f, 72, 1.0f}, {3.0f, 79, 1.0f}},
      {{0.0f, 76, 2.0f}, {2.0f, 74, 0.5f}, {2.5f, 72, 0.5f}, {3.0f, 69, 1.0f}},
      {{0.0f, 72, 1.0f}, {1.0f, 74, 0.5f}, {1.5f, 76, 1.5f}, {3.0f, 81, 1.0f}},
      {{0.0f, 79, 3.0f}, {3.5f, 74, 0.5f}},
      {{0.0f, 77, 1.0f}, {1.0f, 76, 0.5f}, {1.5f, 74, 0.5f}, {2.0f, 81, 2.0f}},
      {{0.0f, 79, 1.0f}, {1.0f, 76, 0.5f}, {1.5f, 74, 0.5f}, {2.0f, 71, 2.0f}},
      {{0.0f, 69, 0.5f}, {0.5f, 72, 0.5f}, {1.0f, 77, 1.0f}, {2.0f, 76, 1.0f}, {3.0f, 72, 1.0f}},
      {{0.0f, 74, 2.0f}, {2.0f, 71, 1.0f}, {3.0f, 67, 1.0f}},
      {{0.0f, 81, 1.5f}, {1.5f, 79, 0.5f}, {2.0f, 76, 1.0f}, {3.0f, 72, 1.0f}},
      {{0.0f, 74, 1.0f}, {1.0f, 76, 0.5f}, {1.5f, 79, 1.5f}, {3.0f, 74, 1.0f}},
      {{0.0f, 76, 2.0f}, {2.0f, 72, 1.0f}, {3.0f, 69, 1.0f}},
      {{0.0f, 71, 2.0f}, {2.0f, 74, 2.0f}},
  };
  static constexpr int kArp[8] = {0, 1, 2, 3, 2, 1, 2, 1};
  for (int bar = 0; bar < 16; ++bar) {
    const Chord& c = bars[bar];
    const bool intro = bar < 4, answer = bar >= 8 && bar < 12;
    for (float t : c.tones)
      pad(s.mix, s.sample(bar, 0.0f), t, 4.0f * s.beat, intro ? 0.05f : 0.04f);
    // Keys: rolling eighths, or offbeat chords under the answering tune.
    if (answer) {
      for (float beat : {0.0f, 1.5f, 2.5f}) {
        for (std::size_t k = 1; k < 4; ++k)
          keys(keysMix, s.sample(bar, beat + 0.015f * static_cast<float>(k)), c.tones[k],
               0.8f * s.beat, beat == 0.0f ? 0.11f : 0.08f);
      }
    } else {
      for (int k = 0; k < 8; ++k) {
        const float p = c.tones[static_cast<std::size_t>(kArp[k])] + (k == 3 ? 12.0f : 0.0f);
        keys(keysMix, s.sample(bar, 0.5f * static_cast<float>(k)), p, 0.45f * s.beat,
             (k % 2 == 0 ? 0.16f : 0.11f) * (intro ? 1.15f : 1.0f));
      }
    }
    // Bass: long notes in the intro, then a walking figure.
    if (intro) {
      bass(s.mix, s.sample(bar, 0.0f), c.root, 3.8f * s.beat, 0.32f);
    } else {
      bass(s.mix, s.sample(bar, 0.0f), c.root, 1.4f * s.beat, 0.36f);
      bass(s.mix, s.sample(bar, 1.5f), c.root + 7.0f, 0.45f * s.beat, 0.26f);
      bass(s.mix, s.sample(bar, 2.0f), c.root + 12.0f, 0.9f * s.beat, 0.26f);
      bass(s.mix, s.sample(bar, 3.0f), c.root + (bar % 2 ? 10.0f : 7.0f), 0.9f * s.beat, 0.24f);
    }
    // Drums: a shaker from the third bar, a soft beat with the tune; a small fill closes
    // each half.
    if (bar >= 2) {
      for (int k = 0; k < 8; ++k)
        shaker(s.mix, s.sample(bar, 0.5f * static_cast<float>(k)), k % 2 ? 0.09f : 0.05f, n);
    }
    if (!intro) {
      kick(s.mix, s.sample(bar, 0.0f), 0.42f, 70.0f);
      if (answer) kick(s.mix, s.sample(bar, 1.5f), 0.3f, 70.0f);
      if (bar != 15) kick(s.mix, s.sample(bar, 2.0f), 0.36f, 70.0f);
      for (float b : {1.0f, 3.0f}) snare(s.mix, s.sample(bar, b), 0.1f, n, 330.0f);
      if (bar == 11 || bar == 15) {
        for (float b : {3.25f, 3.5f, 3.75f}) snare(s.mix, s.sample(bar, b), 0.07f, n, 330.0f);
      }
    }
  }
  mixInto(s.mix.buf, keysMix.buf, 1.0f);
  keysMix.buf = {};
  LoopMix tune{std::vector<float>(s.mix.buf.size())};
  for (int bar = 0; bar < 16; ++bar) playPart(s, tune, bar, melody[bar], flute, 0.2f);
  loopEcho(tune.buf, s.sample(0, 0.75f), 0.35f, 0.5f);
  mixInto(s.mix.buf, tune.buf, 1.0f);
  addRoom(s.mix.buf, 0.4f, true);
  normalize(s.mix.buf, 0.6f);
  return std::move(s.mix.buf);
}

std::vector<float> RideTrack(Noise& n) {
  // 24 bars at 126 bpm (45.7 s) in A minor: drums and bass, the riff twice, a soaring
  // second tune over a new progression, then a stripped-down break whose snare roll leads
  // back to the start.
  Song s(126.0f, 24);
  LoopMix leadMix{std::vector<float>(s.mix.buf.size())};
  struct Chord {
    float root;
    std::array<float, 3> tones;
  };
  const Chord am{45, {69, 72, 76}}, F{41, {69, 72, 77}}, C{48, {67, 72, 76}}, G{43, {67, 71, 74}},
      E{40, {68, 71, 76}};
  const Chord bars[24] = {am, F, C,  G,  am, F, C, G, am, F, C, G,
                          F,  G, am, am, F,  G, C, E, am, F, C, G};
  const std::vector<Note> riff[4] = {
      {{0.0f, 76, 0.5f},
       {0.5f, 74, 0.5f},
       {1.0f, 72, 0.5f},
       {1.5f, 76, 1.0f},
       {2.5f, 79, 0.5f},
       {3.0f, 76, 0.5f},
       {3.5f, 74, 0.5f}},
      {{0.0f, 72, 0.5f},
       {0.5f, 74, 0.5f},
       {1.0f, 76, 1.0f},
       {2.0f, 77, 0.5f},
       {2.5f, 76, 0.5f},
       {3.0f, 72, 1.0f}},
      {{0.0f, 79, 0.5f},
       {0.5f, 76, 0.5f},
       {1.0f, 72, 0.5f},
       {1.5f, 74, 1.0f},
       {2.5f, 76, 0.5f},
       {3.0f, 79, 1.0f}},
      {{0.0f, 74, 1.5f}, {1.5f, 71, 0.5f}, {2.0f, 74, 0.5f}, {2.5f, 79, 0.5f}, {3.0f, 74, 1.0f}},
  };
  const std::vector<Note> riffEnd = {
      {0.0f, 74, 0.5f}, {0.5f, 76, 0.5f}, {1.0f, 79, 0.5f}, {1.5f, 81, 1.5f}, {3.0f, 83, 1.0f}};
  const std::vector<Note> soar[8] = {
      {{0.0f, 81, 1.5f}, {1.5f, 79, 0.5f}, {2.0f, 77, 1.0f}, {3.0f, 76, 1.0f}},
      {{0.0f, 74, 1.5f}, {1.5f, 76, 0.5f}, {2.0f, 79, 2.0f}},
      {{0.0f, 81, 1.0f}, {1.0f, 84, 1.0f}, {2.0f, 83, 1.0f}, {3.0f, 81, 1.0f}},
      {{0.0f, 76, 3.0f}, {3.0f, 72, 0.5f}, {3.5f, 74, 0.5f}},
      {{0.0f, 77, 1.0f}, {1.0f, 76, 0.5f}, {1.5f, 77, 0.5f}, {2.0f, 81, 2.0f}},
      {{0.0f, 79, 1.0f}, {1.0f, 77, 0.5f}, {1.5f, 76, 0.5f}, {2.0f, 74, 2.0f}},
      {{0.0f, 76, 1.0f}, {1.0f, 79, 1.0f}, {2.0f, 84, 2.0f}},
      {{0.0f, 83, 2.0f}, {2.0f, 80, 1.0f}, {3.0f, 76, 1.0f}},
  };
  for (int bar = 0; bar < 24; ++bar) {
    const Chord& c = bars[bar];
    const bool intro = bar < 4, riffPart = bar >= 4 && bar < 12, soarPart = bar >= 12 && bar < 20,
               brk = bar >= 20;
    // Bass: eighths, octave jumps on the offbeats; its filter opens through the intro.
    const float bright = intro ? 0.25f + 0.2f * static_cast<float>(bar) : brk ? 0.5f : 1.0f;
    for (int k = 0; k < 8; ++k) {
      const float p = c.root - 12.0f + (k % 2 ? 12.0f : 0.0f);
      sawBass(s.mix, s.sample(bar, 0.5f * static_cast<float>(k)), p, 0.4f * s.beat, 0.2f, bright);
    }
    // Drums.
    const bool fill = bar == 3 || bar == 11 || bar == 15 || bar == 19;
    for (int k = 0; k < 4; ++k) {
      if (!(bar == 23 && k == 3)) kick(s.mix, s.sample(bar, static_cast<float>(k)), 0.55f);
      if (!brk && (k == 1 || k == 3) && !(fill && k == 3))
        snare(s.mix, s.sample(bar, static_cast<float>(k)), 0.32f, n);
    }
    for (int k = 0; k < 8; ++k) {
      const bool open = k % 2 == 1 && !intro && !brk;
      hat(s.mix, s.sample(bar, 0.5f * static_cast<float>(k)), open ? 0.07f : 0.06f, n,
          open ? 0.06f : 0.012f);
    }
    if (fill) {
      const float toms[4] = {220.0f, 180.0f, 150.0f, 120.0f};
      for (int k = 0; k < 4; ++k)
        tom(s.mix, s.sample(bar, 3.0f + 0.25f * static_cast<float>(k)), toms[k], 0.35f);
    }
    if (bar == 23) {
      for (int k = 0; k < 8; ++k)
        snare(s.mix, s.sample(bar, 2.0f + 0.25f * static_cast<float>(k)),
              0.1f + 0.03f * static_cast<float>(k), n);
    }
    if (bar == 4 || bar == 12) crash(s.mix, s.sample(bar, 0.0f), 0.18f, n);
    // Harmony: offbeat stabs under the riff, a pad under the second tune.
    if (riffPart) {
      for (float b : {0.5f, 1.5f, 2.5f, 3.5f}) stab(s.mix, s.sample(bar, b), c.tones, 0.045f);
    }
    if (soarPart || brk) {
      for (float t : c.tones)
        pad(s.mix, s.sample(bar, 0.0f), t - 12.0f, 4.0f * s.beat, 0.035f, 1400.0f);
    }
    // Tunes.
    if (riffPart) {
      const std::vector<Note>& part = bar == 11 ? riffEnd : riff[(bar - 4) % 4];
      playPart(s, leadMix, bar, part, lead, 0.12f);
    } else if (soarPart) {
      playPart(s, leadMix, bar, soar[bar - 12], lead, 0.11f);
    } else if (brk) {
      // The break: the chord picked out high, thin and echoing.
      for (int k = 0; k < 4; ++k)
        lead(leadMix, s.sample(bar, static_cast<float>(k)),
             c.tones[static_cast<std::size_t>(k % 3)] + 12.0f, 0.2f * s.beat, 0.06f);
    }
  }
  loopEcho(leadMix.buf, s.sample(0, 0.75f), 0.3f, 0.45f);
  mixInto(s.mix.buf, leadMix.buf, 1.0f);
  addRoom(s.mix.buf, 0.22f, true);
  normalize(s.mix.buf, 0.6f);
  return std::move(s.mix.buf);
}

std::vector<float> AmbientBed(Noise& n) {
  // 32 s of wind rising and falling, with a few far birds. The wind's swells complete whole
  // cycles in the loop, so it joins without a seam.
  constexpr float kSeconds = 32.0f;
  const std::size_t len = samplesFor(kSeconds);
  // The noise itself does not repeat: half a second more is made and crossed into the start.
  std::vector<float> wind(len + samplesFor(0.5f));
  Svf band;
  LowPass low, low2, soft, soft2;
  low.set(300.0f);
  low2.set(300.0f);
  // One-pole filters let a faint hiss through far above them: the wind should not hiss.
  soft.set(1600.0f);
  soft2.set(2400.0f);
  Osc swell, drift;
  for (std::size_t i = 0; i < wind.size(); ++i) {
    const float w = n.white();
    const float s1 = swell.sin(2.0f / kSeconds), s2 = drift.sin(5.0f / kSeconds);
    if ((i & 63) == 0) band.set(500.0f + 250.0f * s1 + 120.0f * s2, 2.5f);
    const float gust = 0.6f + 0.3f * s1 + 0.1f * s2;
    wind[i] = gust * soft2(0.5f * soft(band.bandPass(w)) + 1.2f * low2(low(w)));
  }
  LoopMix m{crossfadeLoop(std::move(wind), len)};
  for (int bird = 0; bird < 9; ++bird) {
    const float start = (static_cast<float>(bird) + 0.3f + 0.5f * n.uniform()) * kSeconds / 9.0f;
    const float base = 2600.0f + 1800.0f * n.uniform();
    const int chirps = 2 + static_cast<int>(n.uniform() * 3.0f);
    for (int c = 0; c < chirps; ++c) {
      Osc o, fm;
      const std::size_t at = samplesFor(start + 0.13f * static_cast<float>(c));
      const std::size_t clen = samplesFor(0.08f);
      for (std::size_t i = 0; i < clen; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float hz = base * (1.0f + 0.35f * t / 0.08f) + 180.0f * fm.sin(38.0f);
        const float env = std::sin(3.14159265f * t / 0.08f);
        m.add(at, i, 0.05f * env * env * o.sin(hz));
      }
    }
  }
  addRoom(m.buf, 0.35f, true);
  normalize(m.buf, 0.5f);
  return std::move(m.buf);
}

std::span<const Recipe> MusicRecipes() {
  static const Recipe recipes[] = {
      {"ambient_menu", AmbientBed, true},
      {"music_ride", RideTrack, true},
      {"music_menu", MenuTrack, true},
  };
  return recipes;
}

std::vector<Sound> MakeMusic(std::uint64_t seed) { return Render(MusicRecipes(), seed); }

}  // namespace tf::sounds
