/*
 * Shapes whole buffers of samples and renders lists of recipes into sounds. Render shares the
 * recipes among threads through one atomic counter, and RenderOne gives each its own noise stream.
 * The loop helpers blend or carry a loop's end into its start.
 */
#include "platform/audio/Synth.h"

#include <atomic>
#include <thread>

namespace tf::synth {

void normalize(std::vector<float>& s, float peak) {
  float m = 0.0f;
  for (float v : s) m = std::max(m, std::fabs(v));
  // Silence would otherwise divide by zero.
  if (m <= 0.0f) return;
  const float g = peak / m;
  for (float& v : s) v *= g;
}

void fadeEdges(std::vector<float>& s, float inSeconds, float outSeconds) {
  // Limited to the buffer, so a short sound is not indexed outside its ends. Both fades may then
  // overlap, and their gains multiply.
  const std::size_t in = std::min(s.size(), samplesFor(inSeconds));
  const std::size_t out = std::min(s.size(), samplesFor(outSeconds));
  for (std::size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (std::size_t i = 0; i < out; ++i)
    s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

void addRoom(std::vector<float>& s, float wet, bool loop) {
  static constexpr std::size_t kComb[] = {1557, 1617, 1491, 1422};
  static constexpr std::size_t kAll[] = {556, 441};
  struct Comb {
    std::vector<float> line;
    std::size_t at = 0;
    float damp = 0.0f;
    float run(float x) {
      // The output is the sample from one full line ago. What is fed back is smoothed and scaled
      // by 0.8, so the tail dies away.
      const float y = line[at];
      damp = y * 0.8f + damp * 0.2f;
      line[at] = x + damp * 0.8f;
      if (++at == line.size()) at = 0;
      return y;
    }
  };
  struct AllPass {
    std::vector<float> line;
    std::size_t at = 0;
    float run(float x) {
      const float b = line[at];
      line[at] = x + b * 0.5f;
      if (++at == line.size()) at = 0;
      return b - x;
    }
  };
  if (s.size() < 4096) return;
  std::array<Comb, 4> combs;
  std::array<AllPass, 2> alls;
  for (std::size_t i = 0; i < 4; ++i) combs[i].line.assign(kComb[i], 0.0f);
  for (std::size_t i = 0; i < 2; ++i) alls[i].line.assign(kAll[i], 0.0f);
  auto room = [&](float x) {
    float y = 0.0f;
    // A quarter of the input goes to each of the four combs, whose outputs are summed.
    for (auto& c : combs) y += c.run(x * 0.25f);
    for (auto& a : alls) y = a.run(y);
    return y;
  };
  if (loop) {
    const std::size_t warm = std::min(s.size(), samplesFor(1.0f));
    // Output is discarded; only the filled delay lines matter. It must run before the mix below
    // overwrites the dry samples.
    for (std::size_t i = s.size() - warm; i < s.size(); ++i) room(s[i]);
  }
  for (float& v : s) v += wet * room(v);
}

// Needs at least n samples in buf. The first sample becomes buf[n], the natural successor of buf[n
// - 1] at the loop's end. With a fade of 4, sample 1 is a quarter head and three quarters tail.
std::vector<float> crossfadeLoop(std::vector<float> buf, std::size_t n) {
  const std::size_t fade = buf.size() - n;
  for (std::size_t i = 0; i < fade; ++i) {
    const float w = static_cast<float>(i) / static_cast<float>(fade);
    buf[i] = buf[i] * w + buf[n + i] * (1.0f - w);
  }
  buf.resize(n);
  return buf;
}

void loopEcho(std::vector<float>& s, std::size_t delay, float feedback, float wet) {
  const std::size_t n = s.size(), d = delay;
  // A loop no longer than the delay is left unchanged. The delay must be at least 1, as ring
  // positions are taken modulo it.
  if (n <= d) return;
  // The echo at i is feedback * (s[i - d] + echo[i - d]), wrapping round the loop. The first
  // round starts from silence; the second starts from the first's last delay and is the one
  // heard. Only one delay of each is ever needed again, so rings hold them.
  std::vector<float> first(d, 0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    // Until overwritten, this slot still holds the echo from d samples ago.
    float& e = first[i % d];
    e = i >= d ? feedback * (s[i - d] + e) : feedback * (s[i + n - d] + 0.0f);
  }
  std::vector<float> second(d, 0.0f), dry(d, 0.0f);  // the echo and s as they were, a delay back
  for (std::size_t i = 0; i < n; ++i) {
    float& e = second[i % d];
    // Needed because s[i - d] already has its echo mixed in by now.
    float& was = dry[i % d];
    e = i >= d ? feedback * (was + e) : feedback * (s[i + n - d] + first[(i + n - d) % d]);
    was = s[i];
    s[i] += wet * e;
  }
}

std::vector<Sound> Render(std::span<const Recipe> recipes, std::uint64_t seed) {
  const std::size_t count = recipes.size();
  std::vector<Sound> out(count);
  // The tables are built once before the workers share them.
  (void)sine();
  std::atomic<std::size_t> next{0};
  auto work = [&out, &next, recipes, count, seed]() {
    // Each index is handed out once, and out already has its full size, so threads write separate
    // elements without a lock.
    for (std::size_t j = next++; j < count; j = next++) {
      // The longest sounds first, so no worker is left with one at the end.
      const std::size_t i = count - 1 - j;
      out[i] = RenderOne(recipes[i], i, seed);
    }
  };
  // The hardware count may be reported as 0. The calling thread works too, so a count of 4 starts
  // 3 threads.
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> pool;
  for (unsigned w = 1; w < workers; ++w) pool.emplace_back(work);
  work();
  // The workers hold references to out and next, so they must finish before this returns.
  for (auto& t : pool) t.join();
  return out;
}

Sound RenderOne(const Recipe& recipe, std::size_t index, std::uint64_t seed) {
  Noise n(seed * 1000003ull + index + 1);
  return {recipe.name, recipe.make(n), recipe.loop};
}

Stats Measure(const std::vector<float>& samples) {
  Stats st;
  double sum = 0.0;
  for (float v : samples) {
    st.peak = std::max(st.peak, std::fabs(v));
    sum += static_cast<double>(v) * v;
  }
  // An empty sound keeps an RMS of 0 instead of dividing by zero.
  if (!samples.empty())
    st.rms = static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
  st.seconds = static_cast<float>(samples.size()) / kRate;
  return st;
}

}  // namespace tf::synth
