/*
 * Synthesises the game's short clips from oscillators, filters and noise. MakeAll pairs each clip
 * name with a maker and a loop flag and passes the table to Render. A maker sizes a buffer in
 * seconds, adds its layers into it, then sets the peak level and fades the edges; the loops are
 * cross-faded onto themselves instead of having their edges faded. Makers keep no state between
 * calls and take their randomness from the Noise they are given, so adding or removing a draw
 * changes the later random values of that clip. Shapes repeats the clip lengths by hand and must
 * be kept in step with the makers.
 */
#include "data/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/Synth.h"

namespace tf::sounds {

namespace {

using namespace synth;

// ---------------------------------------------------------------------------------------
// Interface sounds

std::vector<float> click(Noise& n) {
  std::vector<float> s(samplesFor(0.045f));
  Osc o;
  LowPass lp;
  lp.set(4000.0f);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // The pitch slides from 1700 Hz to 800 Hz over the clip. The noise dies four times faster than
    // the tone, so it only sharpens the first instant.
    s[i] = o.sin(1700.0f - 900.0f * t / 0.045f) * expDecay(t, 0.008f) +
           lp(n.white()) * expDecay(t, 0.002f) * 0.6f;
  }
  normalize(s, 0.7f);
  fadeEdges(s, 0.0005f, 0.005f);
  return s;
}

std::vector<float> tick(Noise& n) {
  std::vector<float> s(samplesFor(0.03f));
  Osc o;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Tone and noise share one envelope, and the pitch stays fixed, which keeps this thinner than
    // click.
    s[i] = (o.sin(2900.0f) * 0.8f + n.white() * 0.2f) * expDecay(t, 0.005f);
  }
  normalize(s, 0.5f);
  fadeEdges(s, 0.0005f, 0.004f);
  return s;
}

/// A soft bell-like tone with a few partials.
void addTone(std::vector<float>& s, float start, float hz, float gain, float tau,
             float bright = 0.3f) {
  Osc a, b, c;
  const std::size_t from = samplesFor(start);
  // The inner min stops the unsigned subtraction from wrapping: a start past the end gives a
  // length of 0 and nothing is written. Six time constants take the decay to about 0.25% of its
  // peak, so stopping there is not heard.
  const std::size_t len = std::min(s.size() - std::min(s.size(), from), samplesFor(tau * 6.0f));
  for (std::size_t i = 0; i < len; ++i) {
    const float t = static_cast<float>(i) / kRate;
    // The 4 ms attack avoids a click at the note's start. The upper partials below decay faster
    // than the fundamental, so the tone starts bright and turns mellow.
    const float env = pluck(t, 0.004f, tau);
    s[from + i] += gain * env *
                   (a.sin(hz) + bright * b.sin(hz * 2.0f) * expDecay(t, tau * 0.4f) +
                    0.5f * bright * c.tri(hz * 3.0f) * expDecay(t, tau * 0.25f));
  }
}

std::vector<float> success() {
  std::vector<float> s(samplesFor(0.9f));
  // MIDI notes of a rising C major chord, 0.07 s apart. The last is louder and rings longer: its
  // six time constants would last 1.32 s, but addTone cuts it at the buffer's end, 0.69 s after it
  // starts at 0.21 s.
  const float notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i)
    addTone(s, 0.07f * static_cast<float>(i), midiHz(notes[i]), i == 3 ? 1.0f : 0.7f,
            i == 3 ? 0.22f : 0.09f);
  // The room goes in before normalize, because it changes the peak that normalize has to measure.
  addRoom(s, 0.5f, false);
  normalize(s, 0.75f);
  fadeEdges(s, 0.002f, 0.15f);  // the room's tail fades, not stops
  return s;
}

std::vector<float> coin() {
  std::vector<float> s(samplesFor(0.45f));
  Osc o;
  LowPass lp;
  lp.set(6000.0f);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Two notes five semitones apart: the first holds full level for 0.07 s, then the second
    // decays. The decay counts from the switch, so it starts at 1 and the level does not jump.
    const float hz = t < 0.07f ? midiHz(83) : midiHz(88);
    const float env = t < 0.07f ? 1.0f : expDecay(t - 0.07f, 0.12f);
    s[i] = lp(o.pulse(hz, 0.3f)) * env * 0.5f;
  }
  normalize(s, 0.6f);
  fadeEdges(s);
  return s;
}

std::vector<float> checkpoint() {
  std::vector<float> s(samplesFor(1.1f));
  // Inharmonic partials of a small bell, two strikes a fifth apart.
  const float partials[] = {1.0f, 2.76f, 5.40f};
  // Gains match the partials by index. Higher partials are quieter and also die sooner, with time
  // constants of 0.35, 0.175 and about 0.117 s.
  const float gains[] = {1.0f, 0.45f, 0.2f};
  const float strikes[][2] = {{0.0f, midiHz(88)}, {0.12f, midiHz(95)}};
  for (const auto& st : strikes) {
    for (int p = 0; p < 3; ++p) {
      Osc o;
      const std::size_t from = samplesFor(st[0]);
      // The second strike is added over the ringing first one, and its time counts from its own
      // start.
      for (std::size_t i = from; i < s.size(); ++i) {
        const float t = static_cast<float>(i - from) / kRate;
        s[i] += gains[p] * o.sin(st[1] * partials[p]) * pluck(t, 0.002f, 0.35f / (1.0f + p));
      }
    }
  }
  addRoom(s, 0.5f, false);
  normalize(s, 0.7f);
  fadeEdges(s, 0.002f, 0.15f);  // the room's tail fades, not stops
  return s;
}

/// A brass-like voice: saw through a low-pass that opens with the attack.
void addBrass(std::vector<float>& s, float start, float dur, float hz, float gain) {
  Osc a, b;
  Svf f;
  const std::size_t from = samplesFor(start);
  // Leaves 0.25 s after the held part for the release, and clamps to the buffer as addTone does.
  const std::size_t len = std::min(s.size() - std::min(s.size(), from), samplesFor(dur + 0.25f));
  for (std::size_t i = 0; i < len; ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Rises over 30 ms, sags by about a quarter while held, then decays from 0.75 once dur has
    // passed.
    const float env =
        t < 0.03f ? t / 0.03f
                  : (t < dur ? 1.0f - 0.25f * (t - 0.03f) / dur : 0.75f * expDecay(t - dur, 0.06f));
    // The filter is retuned every 16 samples to save work, starting at sample 0 so that it is set
    // before its first use. Cut-off follows loudness, from 600 Hz when silent to 3600 Hz at the
    // peak.
    if ((i & 15) == 0) f.set(600.0f + 3000.0f * env, 1.2f);
    const float vib = 1.0f + 0.004f * sine()(t * 5.5f);
    // The second saw is 0.3% sharp, so the pair beats slowly and sounds thicker than one voice;
    // both share the same vibrato.
    s[from + i] += gain * env * f.lowPass(0.5f * a.saw(hz * vib) + 0.5f * b.saw(hz * 1.003f * vib));
  }
}

std::vector<float> finishFanfare() {
  std::vector<float> s(samplesFor(2.2f));
  const float chord1[] = {67, 72, 76};
  const float chord2[] = {69, 72, 77};
  const float chord3[] = {67, 72, 76, 79, 84};
  // Each short chord's release runs into the next one, as 0.13 s plus 0.25 s is longer than the
  // 0.18 s spacing. The last chord ends at 0.56 + 1.1 + 0.25 = 1.91 s, leaving about 0.29 s for
  // the room. Overlapping voices can sum past 1, which normalize settles afterwards.
  for (float n : chord1) addBrass(s, 0.0f, 0.13f, midiHz(n), 0.3f);
  for (float n : chord1) addBrass(s, 0.18f, 0.13f, midiHz(n), 0.3f);
  for (float n : chord2) addBrass(s, 0.36f, 0.13f, midiHz(n), 0.3f);
  for (float n : chord3) addBrass(s, 0.56f, 1.1f, midiHz(n), 0.28f);
  addRoom(s, 0.6f, false);
  normalize(s, 0.8f);
  fadeEdges(s, 0.002f, 0.15f);  // the room's tail fades, not stops
  return s;
}

// ---------------------------------------------------------------------------------------
// Crowd and body

/// Noise burst through a band-pass: the body of a hand clap.
void addClap(std::vector<float>& s, std::size_t at, Noise& n, float gain, float hz) {
  Svf f;
  f.set(hz, 2.0f);
  const std::size_t len = std::min(s.size() - std::min(s.size(), at), samplesFor(0.06f));
  // Multiplying by this factor once per sample gives a 12 ms exponential decay without an
  // exponential per sample, which matters because clap calls this a few hundred times. The 60 ms
  // length is five time constants.
  const float k = fastExp(-1.0f / (0.012f * kRate));
  float env = gain;
  for (std::size_t i = 0; i < len; ++i) {
    s[at + i] += env * f.bandPass(n.white());
    env *= k;
  }
}

std::vector<float> clap(Noise& n) {
  std::vector<float> s(samplesFor(2.4f));
  // Applause: many hands clapping at their own pace, swelling then fading.
  for (int hand = 0; hand < 28; ++hand) {
    // Each hand keeps its own pace, from 3 to 5.5 claps a second, its own start delay and its own
    // filter pitch, so the hands drift apart instead of clapping in unison.
    const float rate = 3.0f + 2.5f * n.uniform();
    float t = 0.15f * n.uniform();
    const float hz = 900.0f + 1400.0f * n.uniform();
    // Stopping at 2.3 s lets the last 60 ms clap finish inside the 2.4 s buffer.
    while (t < 2.3f) {
      const float env = std::min(1.0f, t / 0.25f) * (t > 1.5f ? expDecay(t - 1.5f, 0.35f) : 1.0f);
      addClap(s, samplesFor(t), n, env * (0.5f + 0.5f * n.uniform()), hz);
      // Varies each gap by up to 7.5% either way: at 4 claps a second it lies between about 0.231
      // and 0.269 s.
      t += (1.0f + 0.15f * (n.uniform() - 0.5f)) / rate;
    }
  }
  normalize(s, 0.7f);
  fadeEdges(s, 0.005f, 0.05f);
  return s;
}

/// Many voices singing one vowel: saws with their own pitch and vibrato through two
/// formant filters. glide is the pitch change over the sound, in semitones.
std::vector<float> crowdVowel(Noise& n, float seconds, float f1, float f2, float glide,
                              float breath) {
  std::vector<float> s(samplesFor(seconds));
  for (int v = 0; v < 10; ++v) {
    Osc o;
    Svf a, b;
    // Each voice shifts both formants by up to 10%, as different mouths would, while the ratio
    // between f1 and f2 still carries the vowel.
    a.set(f1 * (0.9f + 0.2f * n.uniform()), 5.0f);
    b.set(f2 * (0.9f + 0.2f * n.uniform()), 6.0f);
    const float base = midiHz(48.0f + 14.0f * n.uniform());
    const float onset = 0.12f * n.uniform();
    const float vibRate = 4.5f + 2.0f * n.uniform();
    const float vibPhase = n.uniform();
    // Pitch is refreshed only on multiples of 64 samples, and a random onset rarely falls on one,
    // so the voice needs this starting value.
    float hz = base;
    for (std::size_t i = samplesFor(onset); i < s.size(); ++i) {
      const float t = static_cast<float>(i) / kRate - onset;
      const float u = t / seconds;
      // Swells over 0.15 s, then falls with the square of the time left, so late-starting voices
      // are also nearly silent at the end.
      const float env =
          std::min(1.0f, t / 0.15f) * std::max(0.0f, 1.0f - u) * std::max(0.0f, 1.0f - u);
      if ((i & 63) == 0)
        hz = base * fastExp(glide * u * (0.69314718f / 12.0f)) *
             (1.0f + 0.01f * sine()(vibPhase + t * vibRate));
      // Breath noise passes through the same formants as the saw, so it takes on the vowel too.
      const float src = o.saw(hz) + breath * n.white();
      s[i] += env * (a.bandPass(src) + 0.5f * b.bandPass(src));
    }
  }
  addRoom(s, 0.6f, false);
  normalize(s, 0.7f);
  fadeEdges(s, 0.002f, 0.15f);  // the room's tail fades, not stops
  return s;
}

std::vector<float> crash(Noise& n) {
  std::vector<float> s(samplesFor(1.0f));
  Osc thump, m1, m2, m3;
  LowPass lp;
  Svf rattle;
  rattle.set(2500.0f, 1.5f);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // The low-pass closes from 6200 Hz towards 200 Hz, so the hit starts harsh and ends dull.
    // Retuning every 32 samples is enough for so smooth a sweep.
    if ((i & 31) == 0) lp.set(6000.0f * expDecay(t, 0.12f) + 200.0f);
    // The thump drops from 140 Hz towards 70 Hz within the first few hundredths of a second.
    const float body = thump.sin(70.0f * (1.0f + expDecay(t, 0.03f))) * expDecay(t, 0.12f);
    const float noise = lp(n.white()) * expDecay(t, 0.18f);
    // The three frequencies are not multiples of a common pitch, so they ring as struck metal
    // rather than as a note.
    const float metal = (m1.sin(430.0f) + 0.7f * m2.sin(1135.0f) + 0.5f * m3.sin(2210.0f)) *
                        expDecay(t, 0.22f) * 0.35f;
    // Loose parts rattling for a moment after the hit.
    const float rat =
        rattle.bandPass(n.white()) * (n.uniform() < 0.02f ? 1.0f : 0.2f) * expDecay(t, 0.3f);
    s[i] = body + noise + metal + rat * 0.6f;
  }
  normalize(s, 0.85f);
  fadeEdges(s, 0.0005f, 0.05f);
  return s;
}

std::vector<float> boneCrack(Noise& n) {
  std::vector<float> s(samplesFor(0.35f));
  // Uneven gaps make one break sound like several snaps. Each snap gets its own filter pitch, and
  // those after the first play at 0.6.
  const float hits[] = {0.0f, 0.035f, 0.06f, 0.11f};
  for (float h : hits) {
    Svf f;
    f.set(1800.0f + 2500.0f * n.uniform(), 3.0f);
    const std::size_t from = samplesFor(h);
    for (std::size_t i = from; i < std::min(s.size(), from + samplesFor(0.05f)); ++i) {
      const float t = static_cast<float>(i - from) / kRate;
      s[i] += f.bandPass(n.white()) * expDecay(t, 0.006f) * (h == 0.0f ? 1.0f : 0.6f);
    }
  }
  // A dull knock under the crack.
  Osc o;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    s[i] += 0.5f * o.sin(180.0f) * expDecay(t, 0.03f);
  }
  normalize(s, 0.8f);
  fadeEdges(s, 0.0005f, 0.02f);
  return s;
}

std::vector<float> flipWhoosh(Noise& n) {
  const float seconds = 0.7f;
  std::vector<float> s(samplesFor(seconds));
  Svf f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(s.size());
    // The sine table takes its argument in turns, so half a turn goes 0, 1, 0 over the clip.
    // Squared, it drives both pitch and loudness: a quarter of the way in it is 0.5, giving 1600
    // Hz at half level.
    const float bell = sine()(0.5f * u);
    f.set(400.0f + 2400.0f * bell * bell, 2.5f);
    s[i] = f.bandPass(n.white()) * bell * bell;
  }
  normalize(s, 0.7f);
  fadeEdges(s);
  return s;
}

// ---------------------------------------------------------------------------------------
// Weather and blasts

std::vector<float> thunder(Noise& n) {
  std::vector<float> s(samplesFor(4.0f));
  LowPass a, b, crack;
  a.set(180.0f);
  b.set(90.0f);
  crack.set(3000.0f);
  float swell = 0.0f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Rolling: slow random loudness changes over a deep rumble.
    if (i % 2205 == 0) swell = 0.5f + 0.5f * n.uniform();
    // Two low-passes in series remove most of the noise's energy, hence the gain of 6. The rumble
    // builds over 0.3 s, leaving the opening to the snap.
    const float rumble =
        b(a(n.white())) * 6.0f * (t < 0.3f ? t / 0.3f : expDecay(t - 0.3f, 1.1f)) * swell;
    // The snap is cut at 0.25 s, when its decay is down to about 4%.
    const float snap = crack(n.white()) * expDecay(t, 0.08f) * (t < 0.25f ? 1.0f : 0.0f);
    s[i] = rumble + snap * 0.5f;
  }
  normalize(s, 0.9f);
  fadeEdges(s, 0.002f, 0.2f);
  return s;
}

std::vector<float> rainLoop(Noise& n) {
  const std::size_t len = samplesFor(4.0f);
  const std::size_t fade = samplesFor(0.5f);
  // The extra half second is material for crossfadeLoop to blend over the seam; the finished loop
  // is len samples long.
  std::vector<float> s(len + fade);
  LowPass hiss;
  hiss.set(5000.0f);
  LowPass body;
  body.set(600.0f);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float w = n.white();
    s[i] = 0.35f * hiss(w) + 0.5f * body(w);
  }
  // Drops: short high blips at random.
  for (int d = 0; d < 260; ++d) {
    // Keeps every drop inside the buffer: the start stays 800 samples short of the end and a drop
    // is 600 long.
    const std::size_t at =
        static_cast<std::size_t>(n.uniform() * static_cast<float>(s.size() - 800));
    Osc o;
    const float hz = 2000.0f + 3000.0f * n.uniform();
    const float g = 0.1f + 0.25f * n.uniform();
    for (std::size_t i = 0; i < 600; ++i) {
      const float t = static_cast<float>(i) / kRate;
      s[at + i] += g * o.sin(hz * (1.0f - 2.0f * t)) * expDecay(t, 0.003f);
    }
  }
  // No edge fade follows, since it would leave a dip in the sound at every repeat.
  s = crossfadeLoop(std::move(s), len);
  normalize(s, 0.5f);
  return s;
}

/// Rolling on a surface, as a seamless loop: a low tyre rumble, plus grit for dirt and
/// plank joints for wood.
std::vector<float> rolling(Noise& n, int surface) {
  const std::size_t len = samplesFor(2.0f);
  const std::size_t fade = samplesFor(0.25f);
  std::vector<float> s(len + fade);
  LowPass low, mid;
  // Surface 0 is street, 1 dirt and 2 wood, as MakeAll passes them. Dirt gets the deeper-reaching
  // rumble band opened to 220 Hz, and street the duller upper band.
  low.set(surface == 1 ? 220.0f : 160.0f);
  mid.set(surface == 0 ? 900.0f : 1500.0f);
  Osc whir;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float w = n.white();
    float v = 2.0f * low(w) + (surface == 0 ? 0.15f : 0.3f) * mid(w);
    // The whir wobbles by 8 Hz once every 2 s, which is one full wobble per loop.
    if (surface == 0) v += 0.05f * whir.sin(310.0f + 8.0f * sine()(t * 0.5f));
    if (surface == 1 && n.uniform() < 0.004f) v += 0.6f * (n.white());
    s[i] = v;
  }
  if (surface == 2) {
    // Plank joints every 0.25 s (a whole number of them per loop).
    for (int k = 0; k < 9; ++k) {
      // Eight joints fit in the 2 s loop. The ninth, at 2.05 s, lies in the fade tail exactly one
      // loop after the first at 0.05 s, so the joint is present on both sides of the blend.
      const std::size_t at = samplesFor(0.25f * static_cast<float>(k) + 0.05f);
      Osc o;
      for (std::size_t i = 0; i < samplesFor(0.08f) && at + i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        s[at + i] += 0.8f * o.sin(140.0f) * expDecay(t, 0.02f);
      }
    }
  }
  s = crossfadeLoop(std::move(s), len);
  normalize(s, 0.55f);
  return s;
}

std::vector<float> explosion(Noise& n) {
  std::vector<float> s(samplesFor(2.8f));
  LowPass lp, lp2;
  lp2.set(300.0f);
  Osc sub;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // The blast's cut-off sinks from 5120 Hz towards 120 Hz, so the high end goes first and the
    // slower rumble is left.
    if ((i & 31) == 0) lp.set(5000.0f * expDecay(t, 0.15f) + 120.0f);
    const float blast = lp(n.white()) * expDecay(t, 0.5f);
    const float rumble = lp2(n.white()) * 3.0f * expDecay(t, 0.9f);
    // The sub tone falls from 120 Hz to 48 Hz, which is felt as a punch.
    const float boom = sub.sin(48.0f * (1.0f + 1.5f * expDecay(t, 0.05f))) * expDecay(t, 0.35f);
    s[i] = blast + rumble + 1.2f * boom;
  }
  normalize(s, 0.9f);
  fadeEdges(s, 0.0005f, 0.2f);
  return s;
}

}  // namespace

// Lambdas adapt makers that need no noise or take extra arguments to the one signature a Recipe
// holds. A new clip needs a row here and a matching one in Shapes, with the same name and loop
// flag.
std::vector<Sound> MakeAll(std::uint64_t seed) {
  // Each sound has its own random stream; the longest come last.
  static const Recipe recipes[] = {
      {"click", click, false},
      {"success", [](Noise&) { return success(); }, false},
      {"clap", clap, false},
      {"coin", [](Noise&) { return coin(); }, false},
      {"tick", tick, false},
      {"crash", crash, false},
      {"bone_crack", boneCrack, false},
      {"crowd_ooh", [](Noise& n) { return crowdVowel(n, 1.5f, 320.0f, 800.0f, 2.0f, 0.15f); },
       false},
      {"crowd_sigh", [](Noise& n) { return crowdVowel(n, 1.6f, 700.0f, 1150.0f, -5.0f, 0.35f); },
       false},
      {"flip_whoosh", flipWhoosh, false},
      {"checkpoint", [](Noise&) { return checkpoint(); }, false},
      {"finish_fanfare", [](Noise&) { return finishFanfare(); }, false},
      {"thunder", thunder, false},
      {"rain_loop", rainLoop, true},
      {"roll_street", [](Noise& n) { return rolling(n, 0); }, true},
      {"roll_dirt", [](Noise& n) { return rolling(n, 1); }, true},
      {"roll_wood", [](Noise& n) { return rolling(n, 2); }, true},
      {"explosion", explosion, false},
  };
  return Render(recipes, seed);
}

// Gives names, lengths and loop flags without rendering anything. rain_loop is listed at 4 s
// although its maker fills 4.5 s, because the fade part is dropped.
std::vector<Shape> Shapes() {
  // The lengths the makers above give their buffers (the loops keep the part before the fade).
  return {
      {"click", samplesFor(0.045f), false},     {"success", samplesFor(0.9f), false},
      {"clap", samplesFor(2.4f), false},        {"coin", samplesFor(0.45f), false},
      {"tick", samplesFor(0.03f), false},       {"crash", samplesFor(1.0f), false},
      {"bone_crack", samplesFor(0.35f), false}, {"crowd_ooh", samplesFor(1.5f), false},
      {"crowd_sigh", samplesFor(1.6f), false},  {"flip_whoosh", samplesFor(0.7f), false},
      {"checkpoint", samplesFor(1.1f), false},  {"finish_fanfare", samplesFor(2.2f), false},
      {"thunder", samplesFor(4.0f), false},     {"rain_loop", samplesFor(4.0f), true},
      {"roll_street", samplesFor(2.0f), true},  {"roll_dirt", samplesFor(2.0f), true},
      {"roll_wood", samplesFor(2.0f), true},    {"explosion", samplesFor(2.8f), false},
  };
}

}  // namespace tf::sounds
