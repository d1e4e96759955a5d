/*
 * Turns the JSON text of a bike file into a BikeConfig. Parsing checks the top-level keys, then
 * passes one FieldReader and one config through a row of section readers, which overwrite the
 * defaults in place while the reader keeps any error. The config is handed out only if the reader
 * is still ok after the last section, so a caller gets a whole bike or a message. Two
 * function-level statics sit on top: one holds the result of reading the content file, the other a
 * usable bike taken from it or built in.
 */
#include "ride/BikeConfig.h"

#include <nlohmann/json.hpp>

#include "platform/core/ContentJson.h"
#include "platform/core/Log.h"
#include "platform/storage/Paths.h"

namespace tf::ride {

namespace {

using content::FieldReader;
using nlohmann::json;

// Writes both components through a pointer to x, so x and y must lie next to each other in Vec2;
// readVec3 relies on the same layout for three.
void readVec2(FieldReader& r, const json& j, const std::string& at, const char* key, Vec2& out) {
  r.numbers(j, at, key, &out.x, 2);
}
void readVec3(FieldReader& r, const json& j, const std::string& at, const char* key, Vec3& out) {
  r.numbers(j, at, key, &out.x, 3);
}

// The key serves twice: to find the object and as the path its fields are reported under. Without
// an object to read, the part keeps the values it came with.
void readPart(FieldReader& r, const json& j, const char* key, BikePart& p) {
  const json* o = r.object(j, "", key);
  if (!o || !r.onlyKnown(*o, key, {"position", "size", "mass", "angularDrag"})) return;
  readVec2(r, *o, key, "position", p.position);
  readVec3(r, *o, key, "size", p.size);
  // The floor stays above zero because buildFrame divides by the summed part and limb masses; the
  // defaults give 16 + 1 + 1 + 4 * 0.3 = 19.2.
  r.number(*o, key, "mass", p.mass, false, 0.01f, 1000.0f);
  r.number(*o, key, "angularDrag", p.angularDrag, false, 0.0f, 100.0f);
}

// Sizes, positions, masses and drags of the frame, its forks and the wheels.
void readFrameAndWheels(FieldReader& r, const json& j, BikeConfig& c) {
  // Radius and wheel positions are read independently, yet they belong together: the default axle
  // height 0.33 less the radius 0.33 puts the bottom of the wheel at y = 0, where the dust effect
  // is placed.
  r.number(j, "", "wheelRadius", c.wheelRadius, false, 0.05f, 5.0f);
  readVec2(r, j, "", "rearWheel", c.rearWheel);
  readVec2(r, j, "", "frontWheel", c.frontWheel);
  readPart(r, j, "frame", c.frame);
  readPart(r, j, "rearFork", c.rearFork);
  readPart(r, j, "frontFork", c.frontFork);
  r.number(j, "", "wheelMass", c.wheelMass, false, 0.01f, 1000.0f);
  r.number(j, "", "linearDrag", c.linearDrag, false, 0.0f, 100.0f);
  r.number(j, "", "wheelFriction", c.wheelFriction, false, 0.0f, 10.0f);
  r.number(j, "", "wheelAngularDrag", c.wheelAngularDrag, false, 0.0f, 100.0f);
}

// The rider's weight: the hips body and the spring that holds it to the frame.
void readHips(FieldReader& r, const json& j, BikeConfig& c) {
  const json* h = r.object(j, "", "hips");
  if (!h || !r.onlyKnown(*h, "hips", {"position", "mass", "radius", "limit", "spring", "damper"}))
    return;
  readVec2(r, *h, "hips", "position", c.hipsPosition);
  r.number(*h, "hips", "mass", c.hipsMass, false, 0.01f, 1000.0f);
  r.number(*h, "hips", "radius", c.hipsRadius, false, 0.01f, 5.0f);
  r.number(*h, "hips", "limit", c.hipsLimit, false, 0.0f, 180.0f);
  r.number(*h, "hips", "spring", c.hipsSpring, false, 0.0f, 1e6f);
  r.number(*h, "hips", "damper", c.hipsDamper, false, 0.0f, 1e6f);
}

// Where the rider's hands and feet hold on, and what they weigh.
void readRiderHolds(FieldReader& r, const json& j, BikeConfig& c) {
  r.number(j, "", "limbMass", c.limbMass, false, 0.01f, 1000.0f);
  // z is half the distance between the hands: the left grip goes to +z and the right to -z, so
  // 0.13 sets them 0.26 apart.
  readVec3(r, j, "", "grips", c.grips);
  readVec2(r, j, "", "crank", c.crank);
  // May be negative: the right pedal sits at plus this offset and the left at minus it, so 0.16
  // gives 0.16 and -0.16, and a negative value swaps the two.
  r.number(j, "", "pedalOffset", c.pedalOffset, false, -5.0f, 5.0f);
}

// The hip targets of the leans and the hop, and how fast the hips move to them.
void readLeanTargets(FieldReader& r, const json& j, BikeConfig& c) {
  readVec3(r, j, "", "leanBackwardTargetPosition", c.leanBackwardTargetPosition);
  readVec3(r, j, "", "leanBackwardTargetPositionInAir", c.leanBackwardTargetPositionInAir);
  readVec3(r, j, "", "leanForwardTargetPosition", c.leanForwardTargetPosition);
  readVec3(r, j, "", "leanForwardTargetPositionInAir", c.leanForwardTargetPositionInAir);
  readVec3(r, j, "", "bunnyHopTargetPosition", c.bunnyHopTargetPosition);
  r.number(j, "", "leanSpeed", c.leanSpeed, false, 0.0f, 1000.0f);
  r.number(j, "", "wheelieFadeAngle", c.wheelieFadeAngle, false, 0.0f, 180.0f);
  r.number(j, "", "wheelieCreep", c.wheelieCreep, false, 0.0f, 100.0f);
  r.number(j, "", "landingCrashAngle", c.landingCrashAngle, false, 0.0f, 180.0f);
  r.number(j, "", "rideLoopVolume", c.rideLoopVolume, false, 0.0f, 1.0f);
  r.number(j, "", "landingMinAirSeconds", c.landingMinAirSeconds, false, 0.0f, 10.0f);
  r.number(j, "", "perfectLandingWindow", c.perfectLandingWindow, false, 0.0f, 5.0f);
}

// The file groups these numbers in one object, but BikeConfig keeps them flat. The bike's
// controller gets them through ApplyHandling, while each vehicle record brings its own.
void readHandling(FieldReader& r, const json& j, BikeConfig& c) {
  const json* h = r.object(j, "", "handling");
  if (!h || !r.onlyKnown(*h, "handling",
                         {"speed", "groundedWeightFactor", "groundedWeightFactorFrontWheel",
                          "inAirRotationSpeed", "wheelieStrength", "hopVerticalMultiplier",
                          "hopHorizontalMultiplier"})) {
    return;
  }
  r.number(*h, "handling", "speed", c.speed, false, 0.0f, 1000.0f);
  r.number(*h, "handling", "groundedWeightFactor", c.groundedWeightFactor, false, 0.0f, 1000.0f);
  r.number(*h, "handling", "groundedWeightFactorFrontWheel", c.groundedWeightFactorFrontWheel,
           false, 0.0f, 1000.0f);
  r.number(*h, "handling", "inAirRotationSpeed", c.inAirRotationSpeed, false, 0.0f, 1000.0f);
  r.number(*h, "handling", "wheelieStrength", c.wheelieStrength, false, 0.0f, 1000.0f);
  r.number(*h, "handling", "hopVerticalMultiplier", c.hopVerticalMultiplier, false, 0.0f, 100.0f);
  r.number(*h, "handling", "hopHorizontalMultiplier", c.hopHorizontalMultiplier, false, 0.0f,
           100.0f);
}

// A listed surface set replaces the built-in one whole.
void readSurfaces(FieldReader& r, const json& j, BikeConfig& c) {
  const json* s = r.list(j, "", "surfaces");
  if (!s) return;
  // Cleared only once a list is found, so a file without one keeps the three built-in surfaces. An
  // empty list leaves no surfaces at all.
  c.surfaces.clear();
  // Stops at the first fault. The half-filled list never gets out, because ParseBikeConfigFile
  // drops the whole config on an error.
  for (std::size_t i = 0; i < s->size() && r.ok(); ++i) {
    const json& e = (*s)[i];
    const std::string at = FieldReader::index("surfaces", i);
    if (!r.onlyKnown(e, at, {"tag", "color", "sound"})) return;
    // Tags are not compared, so duplicates stay in file order. An entry whose sound is empty gets
    // the street rolling clip when the controller is set up.
    Surface surf;
    r.text(e, at, "tag", surf.tag);
    r.colorOrNumbers(e, at, "color", surf.color);
    r.text(e, at, "sound", surf.sound);
    c.surfaces.push_back(std::move(surf));
  }
}

// The fork colour also paints the handlebar, seat post and stem, and the frame colour is the
// fallback for vehicle looks that list none.
void readColors(FieldReader& r, const json& j, BikeConfig& c) {
  const json* col = r.object(j, "", "colors");
  if (!col || !r.onlyKnown(*col, "colors", {"frame", "fork", "tyre", "rim", "crank"})) return;
  r.colorOrNumbers(*col, "colors", "frame", c.frameColor);
  r.colorOrNumbers(*col, "colors", "fork", c.forkColor);
  r.colorOrNumbers(*col, "colors", "tyre", c.tyreColor);
  r.colorOrNumbers(*col, "colors", "rim", c.rimColor);
  r.colorOrNumbers(*col, "colors", "crank", c.crankColor);
}

}  // namespace

BikeConfigResult ParseBikeConfigFile(std::string_view text, std::string_view file) {
  BikeConfigResult result;
  // With exceptions turned off, bad JSON comes back as a discarded value, which must be tested
  // before anything reads from it.
  const json j = json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) {
    result.error = content::SyntaxError(text, file);
    return result;
  }
  FieldReader r{std::string(file)};
  BikeConfig c;
  // A new top-level field needs an entry here as well as a read in one of the sections, or files
  // that use it are rejected. The nested objects keep their own lists in the same way. On an
  // unknown key no section runs, and the check on the reader below reports it.
  if (r.onlyKnown(j, "",
                  {"wheelRadius",
                   "rearWheel",
                   "frontWheel",
                   "frame",
                   "rearFork",
                   "frontFork",
                   "wheelMass",
                   "linearDrag",
                   "wheelFriction",
                   "wheelAngularDrag",
                   "hips",
                   "limbMass",
                   "grips",
                   "crank",
                   "pedalOffset",
                   "solverIterations",
                   "leanBackwardTargetPosition",
                   "leanBackwardTargetPositionInAir",
                   "leanForwardTargetPosition",
                   "leanForwardTargetPositionInAir",
                   "bunnyHopTargetPosition",
                   "leanSpeed",
                   "wheelieFadeAngle",
                   "wheelieCreep",
                   "landingCrashAngle",
                   "rideLoopVolume",
                   "landingMinAirSeconds",
                   "perfectLandingWindow",
                   "handling",
                   "surfaces",
                   "colors"})) {
    readFrameAndWheels(r, j, c);
    readHips(r, j, c);
    readRiderHolds(r, j, c);
    r.integer(j, "", "solverIterations", c.solverIterations, false, 1, 1000);
    readLeanTargets(r, j, c);
    readHandling(r, j, c);
    readSurfaces(r, j, c);
    readColors(r, j, c);
  }
  // One check covers every section, since they share the reader. On failure config stays empty,
  // which is what callers test.
  if (!r.ok()) {
    result.error = r.error();
    return result;
  }
  result.config = std::move(c);
  return result;
}

// Drops the message, so the file name given here is never seen by the caller.
std::optional<BikeConfig> ParseBikeConfig(std::string_view text) {
  return ParseBikeConfigFile(text, "bike.json").config;
}

const BikeConfigResult& BikeConfigAsset() {
  // The initialiser runs on the first call only, so a failure is kept as well and later changes to
  // the file are not picked up.
  static const BikeConfigResult asset = [] {
    const std::string path = Paths::contentDir() + "/bike.json";
    const std::optional<std::string> text = content::ReadFile(path);
    // Only an unreadable file ends here; an empty one goes on to the parser and fails as a syntax
    // error.
    if (!text) {
      BikeConfigResult r;
      r.error = path + ": cannot read the file";
      return r;
    }
    return ParseBikeConfigFile(*text, path);
  }();
  return asset;
}

const BikeConfig& DefaultBikeConfig() {
  static const BikeConfig config = [] {
    const BikeConfigResult& asset = BikeConfigAsset();
    // Copies the bike out of the asset, so the two statics hold separate configs.
    if (asset.config) return *asset.config;
    Log::warnOnce("bike.json", asset.error + "; using the built-in bike");
    return BikeConfig{};
  }();
  return config;
}

}  // namespace tf::ride
