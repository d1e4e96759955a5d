#include "ride/BikeConfig.h"

#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/storage/Paths.h"

namespace tf::ride {

namespace {

using nlohmann::json;

void read(const json& j, const char* key, float& out) {
  if (auto it = j.find(key); it != j.end() && it->is_number()) out = it->get<float>();
}
void read(const json& j, const char* key, int& out) {
  if (auto it = j.find(key); it != j.end() && it->is_number_integer()) out = it->get<int>();
}
bool readFloats(const json& j, const char* key, float* out, std::size_t n) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_array() || it->size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!(*it)[i].is_number()) return false;
  }
  for (std::size_t i = 0; i < n; ++i) out[i] = (*it)[i].get<float>();
  return true;
}
void read(const json& j, const char* key, Vec2& out) { readFloats(j, key, &out.x, 2); }
void read(const json& j, const char* key, Vec3& out) { readFloats(j, key, &out.x, 3); }

void readColor(const json& j, const char* key, Color& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_string()) {
    const std::string s = it->get<std::string>();
    unsigned v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (ec == std::errc() && p == s.data() + s.size()) out = Color::hex(v);
  } else {
    float c[4] = {out.r, out.g, out.b, out.a};
    if (readFloats(j, key, c, 4) || readFloats(j, key, c, 3)) out = Color(c[0], c[1], c[2], c[3]);
  }
}

void readPart(const json& j, const char* key, BikePart& p) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_object()) return;
  read(*it, "position", p.position);
  read(*it, "size", p.size);
  read(*it, "pivot", p.pivot);
  read(*it, "mass", p.mass);
  read(*it, "angularDrag", p.angularDrag);
}

}  // namespace

std::optional<BikeConfig> ParseBikeConfig(std::string_view text) {
  const json j = json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  BikeConfig c;
  read(j, "wheelRadius", c.wheelRadius);
  read(j, "rearWheel", c.rearWheel);
  read(j, "frontWheel", c.frontWheel);
  readPart(j, "frame", c.frame);
  readPart(j, "rearFork", c.rearFork);
  readPart(j, "frontFork", c.frontFork);
  read(j, "forkTravelDegrees", c.forkTravelDegrees);
  read(j, "forkSpring", c.forkSpring);
  read(j, "forkDamper", c.forkDamper);
  read(j, "wheelMass", c.wheelMass);
  read(j, "linearDrag", c.linearDrag);
  read(j, "wheelFriction", c.wheelFriction);
  read(j, "wheelAngularDrag", c.wheelAngularDrag);
  if (auto h = j.find("hips"); h != j.end() && h->is_object()) {
    read(*h, "position", c.hipsPosition);
    read(*h, "mass", c.hipsMass);
    read(*h, "radius", c.hipsRadius);
    read(*h, "limit", c.hipsLimit);
    read(*h, "spring", c.hipsSpring);
    read(*h, "damper", c.hipsDamper);
  }
  read(j, "limbMass", c.limbMass);
  read(j, "grips", c.grips);
  read(j, "crank", c.crank);
  read(j, "pedalOffset", c.pedalOffset);
  read(j, "solverIterations", c.solverIterations);
  read(j, "leanBackwardTargetPosition", c.leanBackwardTargetPosition);
  read(j, "leanBackwardTargetPositionInAir", c.leanBackwardTargetPositionInAir);
  read(j, "leanForwardTargetPosition", c.leanForwardTargetPosition);
  read(j, "leanForwardTargetPositionInAir", c.leanForwardTargetPositionInAir);
  read(j, "bunnyHopTargetPosition", c.bunnyHopTargetPosition);
  read(j, "leanSpeed", c.leanSpeed);
  if (auto h = j.find("handling"); h != j.end() && h->is_object()) {
    read(*h, "speed", c.speed);
    read(*h, "groundedWeightFactor", c.groundedWeightFactor);
    read(*h, "groundedWeightFactorFrontWheel", c.groundedWeightFactorFrontWheel);
    read(*h, "inAirRotationSpeed", c.inAirRotationSpeed);
    read(*h, "wheelieStrength", c.wheelieStrength);
    read(*h, "hopVerticalMultiplier", c.hopVerticalMultiplier);
    read(*h, "hopHorizontalMultiplier", c.hopHorizontalMultiplier);
  }
  if (auto s = j.find("surfaces"); s != j.end() && s->is_array()) {
    c.surfaces.clear();
    for (const json& e : *s) {
      if (!e.is_object()) continue;
      Surface surf;
      if (auto t = e.find("tag"); t != e.end() && t->is_string()) surf.tag = t->get<std::string>();
      readColor(e, "color", surf.color);
      if (auto t = e.find("sound"); t != e.end() && t->is_string()) surf.sound = t->get<std::string>();
      c.surfaces.push_back(std::move(surf));
    }
  }
  if (auto col = j.find("colors"); col != j.end() && col->is_object()) {
    readColor(*col, "frame", c.frameColor);
    readColor(*col, "fork", c.forkColor);
    readColor(*col, "tyre", c.tyreColor);
    readColor(*col, "rim", c.rimColor);
    readColor(*col, "crank", c.crankColor);
  }
  return c;
}

const BikeConfig& DefaultBikeConfig() {
  static const BikeConfig config = [] {
    std::ifstream in(Paths::contentDir() + "/bike.json");
    if (!in) {
      Log::warnOnce("bike.json", "bike.json not found; using the built-in bike");
      return BikeConfig{};
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (auto c = ParseBikeConfig(ss.str())) return *c;
    Log::warnOnce("bike.json", "bike.json is not valid; using the built-in bike");
    return BikeConfig{};
  }();
  return config;
}

}  // namespace tf::ride
