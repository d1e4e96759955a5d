/*
 * Reads the track pieces, level orders and lessons from JSON, then judges separately whether they
 * make playable levels. Parsing gives up at a fault and returns an error without content, while
 * CheckTrackContent walks finished content and gathers its faults into one list. Inside the parser
 * a Reader fills plain structs, and its FieldReader carries the error state that each step tests
 * through ok(). Content from the default file is loaded once and shared. The ground helpers at
 * namespace level answer height and end-point questions, and the lesson check uses the end points
 * to measure a level.
 */
#include "track/TrackContent.h"

#include <nlohmann/json.hpp>

#include "platform/core/ContentJson.h"
#include "platform/storage/Paths.h"
#include "track/TrackOrder.h"

namespace tf::track {
namespace {

using nlohmann::json;

using content::FieldReader;

// What a designer may write, bounded so a typo is refused with its place instead of asking for
// a billion coins or a kilometre-long gap.
constexpr float kMaxCoord = 10000.0f;
constexpr int kMaxCoinsPerPiece = 200;
// Points are counted per ground line; lines, props and pads per piece; pieces, orders and lessons
// per top-level array.
constexpr std::size_t kMaxGroundLines = 64, kMaxGroundPoints = 512, kMaxPropsPerPiece = 512,
                      kMaxPadsPerPiece = 64, kMaxPieces = 1000, kMaxOrders = 10000,
                      kMaxLessons = 64;

// Copies JSON into the content structs, one method per block. `at` is the path of the enclosing
// object and serves the error texts. All methods share the error state in `f`, so a caller tests
// ok() before it relies on what was read.
struct Reader {
  FieldReader f;

  bool ok() const { return f.ok(); }

  void pair(const json& j, const std::string& at, const char* key, Vec2& out, float lo, float hi) {
    // Seeded with the present value, because the array is written back whatever the outcome; a
    // read that leaves it alone keeps the default.
    float xy[2] = {out.x, out.y};
    f.numbers(j, at, key, xy, 2, false, lo, hi);
    out = Vec2(xy[0], xy[1]);
  }

  // [x, y] or [x, y, z] within the coordinate bounds.
  void point(const json& p, const std::string& at, Vec3& out) {
    // Seeded from `out`, so a point of two numbers keeps the z it had.
    float v[3] = {out.x, out.y, out.z};
    if (f.numbersAt(p, at, v, 2, 3, -kMaxCoord, kMaxCoord)) out = Vec3(v[0], v[1], v[2]);
  }

  void ground(const json& j, const std::string& at, SegmentDef& s) {
    const json* lines = f.list(j, at, "ground", false, 0, kMaxGroundLines);
    if (!lines) return;
    for (std::size_t k = 0; k < lines->size() && ok(); ++k) {
      const std::string lw = FieldReader::index(FieldReader::join(at, "ground"), k);
      // At least two points per line: checkJoin looks at the last two to see whether the ground
      // rises into the end.
      const json* line = f.listAt((*lines)[k], lw, 2, kMaxGroundPoints);
      if (!line) return;
      std::vector<Vec2> pts;
      for (std::size_t i = 0; i < line->size() && ok(); ++i) {
        Vec3 v(0.0f);
        point((*line)[i], FieldReader::index(lw, i), v);
        // Strict growth keeps lerpLine from dividing by zero. Points at x 0, 5, 5 are refused; a
        // sheer step has to be made by starting another line.
        if (ok() && !pts.empty() && v.x <= pts.back().x)
          return f.fail(lw, "x must grow along the line");
        // A third coordinate is accepted by point() but dropped here, since ground lies in the xy
        // plane.
        pts.emplace_back(v.x, v.y);
      }
      s.ground.push_back(std::move(pts));
    }
  }

  // A piece without this block keeps its default coin fields, and checkPieces later decides
  // whether that is acceptable for its list.
  void coins(const json& j, const std::string& at, SegmentDef& s) {
    const json* c = f.object(j, at, "coins");
    if (!c) return;
    const std::string cw = FieldReader::join(at, "coins");
    if (!f.onlyKnown(*c, cw, {"count", "x", "spacing", "lift"})) return;
    f.integer(*c, cw, "count", s.coinCount, true, 0, kMaxCoinsPerPiece);
    f.number(*c, cw, "x", s.coinX, true, -kMaxCoord, kMaxCoord);
    f.number(*c, cw, "spacing", s.coinSpacing, false, 0.1f, 100.0f);
    f.number(*c, cw, "lift", s.coinLift, false, -50.0f, 50.0f);
  }

  void props(const json& j, const std::string& at, SegmentDef& s) {
    const json* list = f.list(j, at, "props", false, 0, kMaxPropsPerPiece);
    if (!list) return;
    for (std::size_t k = 0; k < list->size() && ok(); ++k) {
      const std::string pw = FieldReader::index(FieldReader::join(at, "props"), k);
      const json& p = (*list)[k];
      PropDef d;
      // Keys are compared before anything is read, so a misspelt optional field is an error and
      // does not silently leave the default in place.
      if (!f.onlyKnown(p, pw, {"kind", "at", "size", "color"})) return;
      f.text(p, pw, "kind", d.kind, true);
      // ok() comes first so that a failed read of the kind is not also reported as an unknown
      // prop.
      if (ok() && !IsKnownPropKind(d.kind))
        return f.fail(FieldReader::join(pw, "kind"), "unknown prop \"" + d.kind + "\"");
      if (!ok()) return;
      // Looked up by hand because point() takes the value itself and not a key, which leaves the
      // missing case to be reported here.
      if (auto where = p.find("at"); where != p.end()) {
        point(*where, FieldReader::join(pw, "at"), d.position);
      } else {
        return f.fail(FieldReader::join(pw, "at"), "missing");
      }
      if (auto size = p.find("size"); ok() && size != p.end()) {
        point(*size, FieldReader::join(pw, "size"), d.size);
        // point() allows negative numbers because it also reads positions, so sizes need this
        // extra test. Zero passes.
        if (ok() && (d.size.x < 0 || d.size.y < 0 || d.size.z < 0)) {
          return f.fail(FieldReader::join(pw, "size"), "must not be negative");
        }
      }
      f.color(p, pw, "color", d.color);
      s.props.push_back(d);
    }
  }

  void pads(const json& j, const std::string& at, SegmentDef& s) {
    const json* list = f.list(j, at, "pads", false, 0, kMaxPadsPerPiece);
    if (!list) return;
    for (std::size_t k = 0; k < list->size() && ok(); ++k) {
      const std::string pw = FieldReader::index(FieldReader::join(at, "pads"), k);
      const json& p = (*list)[k];
      PadDef d;
      if (!f.onlyKnown(p, pw, {"kind", "x", "width", "boost"})) return;
      f.choice(p, pw, "kind", d.kind, {"speed", "fire", "slow"}, true);
      f.number(p, pw, "x", d.x, true, -kMaxCoord, kMaxCoord);
      f.number(p, pw, "width", d.width, false, 0.1f, 100.0f);
      f.number(p, pw, "boost", d.boost, false, 0.0f, 500.0f);
      s.pads.push_back(d);
    }
  }

  void segment(const json& j, SegmentDef& s, const std::string& at) {
    // A field read further down must also be in this list, or files that use it are refused.
    if (!f.onlyKnown(j, at,
                     {"name", "id", "surface", "scenery", "length", "gap", "height", "ground",
                      "checkpoint", "coins", "props", "pads", "reset", "bgHeight", "levelLabel",
                      "finish", "finishType", "depth", "tint"})) {
      return;
    }
    f.text(j, at, "name", s.name, true);
    // The checks identify a piece by its name in their messages, so an empty one would leave a
    // fault hard to find.
    if (ok() && (s.name.empty() || s.name.size() > 200))
      return f.fail(FieldReader::join(at, "name"), "expected a name");
    f.integer(j, at, "id", s.id, false, 0, 100000);
    f.choice(j, at, "surface", s.surface, {"street", "dirt", "wood", "grass"});
    f.choice(j, at, "scenery", s.scenery, {"hills", "trees", "buildings", "skyline"});
    f.number(j, at, "length", s.length, false, 0.0f, kMaxCoord);
    // The range lets a negative gap through the parser; checkJoin then reports it for start and
    // middle pieces, along with a minimum above the maximum.
    if (ok()) pair(j, at, "gap", s.gap, -100.0f, 100.0f);
    if (ok()) pair(j, at, "height", s.height, -100.0f, 100.0f);
    if (ok()) ground(j, at, s);
    // The value is set only when the key is there, so a checkpoint at x 0 stays distinct from no
    // checkpoint, which checkPieces reports.
    if (ok() && FieldReader::has(j, "checkpoint")) {
      float x = 0.0f;
      f.number(j, at, "checkpoint", x, false, -kMaxCoord, kMaxCoord);
      s.checkpointX = x;
    }
    if (ok()) coins(j, at, s);
    if (ok()) props(j, at, s);
    if (ok()) pads(j, at, s);
    f.boolean(j, at, "reset", s.resetOnCheckpoint);
    f.number(j, at, "bgHeight", s.bgHeight, false, -kMaxCoord, kMaxCoord);
    f.number(j, at, "depth", s.depth, false, -kMaxCoord, kMaxCoord);
    f.boolean(j, at, "levelLabel", s.levelLabel);
    // Handled like the checkpoint: a finish at 0 counts as present, and an absent one leaves
    // finishX empty.
    if (ok() && FieldReader::has(j, "finish")) {
      float x = 0.0f;
      f.number(j, at, "finish", x, false, -kMaxCoord, kMaxCoord);
      s.finishX = x;
    }
    f.choice(j, at, "finishType", s.finishType, {"accelerate", "brake"});
    f.color(j, at, "tint", s.tint);
  }

  void segments(const json& root, const char* key, std::vector<SegmentDef>& out) {
    const json* list = f.list(root, "", key, true, 0, kMaxPieces);
    // A null list ends the loop at once; whether that was a fault is left to the error state.
    for (std::size_t i = 0; list && i < list->size() && ok(); ++i) {
      SegmentDef s;
      segment((*list)[i], s, FieldReader::index(key, i));
      // Tested before the push, so a piece that was only partly read never enters the list.
      if (!ok()) return;
      out.push_back(std::move(s));
    }
  }

  // Orders stay plain text here. Their grammar and piece numbers are examined by checkOrders, so a
  // malformed order does not stop the file from parsing.
  void orders(const json& root, const char* key, std::vector<std::string>& out) {
    const json* list = f.list(root, "", key, true, 0, kMaxOrders);
    for (std::size_t i = 0; list && i < list->size() && ok(); ++i) {
      std::string order;
      if (!f.textAt((*list)[i], FieldReader::index(key, i), order)) return;
      if (order.size() > 4096) return f.fail(FieldReader::index(key, i), "order text too long");
      out.push_back(std::move(order));
    }
  }

  void lessons(const json& root, const char* key, std::vector<LessonDef>& out) {
    const json* list = f.list(root, "", key, false, 0, kMaxLessons);
    for (std::size_t i = 0; list && i < list->size() && ok(); ++i) {
      const std::string w = FieldReader::index(key, i);
      const json& l = (*list)[i];
      LessonDef d;
      if (!f.onlyKnown(l, w, {"type", "x"})) return;
      // These spellings are the ones the file must use. checkLessons repeats the list, and the two
      // have to change together, or a lesson accepted here would be reported there.
      f.choice(l, w, "type", d.type, {"race", "reverse", "brake", "leftTilt", "rigtTile", "hop"},
               true);
      // Zero is let through here, but checkLessons wants a position above it.
      f.number(l, w, "x", d.x, true, 0.0f, kMaxCoord);
      out.push_back(d);
    }
  }
};

// Height on one line by linear interpolation, held at the end heights outside it. From (0, 0) to
// (10, 2), x 5 gives t = 0.5 and height 1; x 12 gives 2. The line must not be empty.
float lerpLine(const std::vector<Vec2>& line, float x) {
  if (x <= line.front().x) return line.front().y;
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (x <= line[i].x) {
      float t = (x - line[i - 1].x) / (line[i].x - line[i - 1].x);
      return line[i - 1].y + (line[i].y - line[i - 1].y) * t;
    }
  }
  return line.back().y;
}

}  // namespace

// The match is exact, including case. A new kind of prop has to be added here before the parser
// will accept it in a file.
bool IsKnownPropKind(std::string_view kind) {
  // Dressing built from boxes, then the moving and triggered props of the prop templates.
  static constexpr std::string_view kKinds[] = {
      "box",          "post",       "tree",           "rock",
      "cone",         "mine",       "flag",           "sign",
      "arch",         "hazardMine", "collapseBridge", "collapseBridgeSilent",
      "flyingPlank",  "patroller",  "swingRamp",      "slidePlatform",
      "thirdCamZone", "farCamZone", "animal"};
  for (std::string_view k : kKinds) {
    if (k == kind) return true;
  }
  return false;
}

TrackContentResult ParseTrackContent(const std::string& jsonText, const std::string& fileName) {
  TrackContentResult result;
  // With exceptions turned off, a syntax fault comes back as a discarded value, which is tested
  // next.
  json root = json::parse(jsonText, nullptr, false);
  if (root.is_discarded()) {
    result.error = content::SyntaxError(jsonText, fileName);
    // Keeps a failed result from carrying an empty message.
    if (result.error.empty()) result.error = fileName + ": not valid JSON";
    return result;
  }
  Reader r{FieldReader(fileName)};
  // Filled aside and moved into the result only after the last test, so a fault never hands out
  // half a file.
  TrackContent c;
  // Kept with the content because CheckTrackContent puts it in front of its messages.
  c.file = fileName;
  if (r.f.onlyKnown(
          root, "",
          {"limits", "startSegments", "trackSegments", "endSegments", "backgroundSegments",
           "careerOrders", "challengeOrders", "level1Lessons", "level2Lessons"})) {
    if (const json* lim = r.f.object(root, "", "limits")) {
      if (r.f.onlyKnown(*lim, "limits",
                        {"maxGap", "maxStepUp", "maxRiseAfterGap", "maxDrop", "gapNeedsKicker"})) {
        r.f.number(*lim, "limits", "maxGap", c.limits.maxGap, false, 0.0f, 100.0f);
        r.f.number(*lim, "limits", "maxStepUp", c.limits.maxStepUp, false, 0.0f, 100.0f);
        r.f.number(*lim, "limits", "maxRiseAfterGap", c.limits.maxRiseAfterGap, false, 0.0f,
                   100.0f);
        r.f.number(*lim, "limits", "maxDrop", c.limits.maxDrop, false, 0.0f, 100.0f);
        r.f.number(*lim, "limits", "gapNeedsKicker", c.limits.gapNeedsKicker, false, 0.0f, 100.0f);
      }
    }
    // Each list is read only if all before it were good, so the error belongs to the earliest
    // faulty block in this order and not in the order of the file.
    if (r.ok()) r.segments(root, "startSegments", c.start);
    if (r.ok()) r.segments(root, "trackSegments", c.middle);
    if (r.ok()) r.segments(root, "endSegments", c.end);
    if (r.ok()) r.segments(root, "backgroundSegments", c.background);
    if (r.ok()) r.orders(root, "careerOrders", c.careerOrders);
    if (r.ok()) r.orders(root, "challengeOrders", c.challengeOrders);
    if (r.ok()) r.lessons(root, "level1Lessons", c.level1Lessons);
    if (r.ok()) r.lessons(root, "level2Lessons", c.level2Lessons);
  }
  if (!r.ok()) {
    result.error = r.f.error();
    return result;
  }
  result.content = std::move(c);
  return result;
}

TrackContentResult LoadTrackContent(const std::string& path) {
  std::optional<std::string> text = content::ReadFile(path);
  if (!text) return {std::nullopt, path + ": cannot be read"};
  // Messages about the content carry the bare file name: "a/b/tracks.json" becomes "tracks.json".
  // With no slash, npos + 1 wraps to 0 and the whole path is kept.
  return ParseTrackContent(*text, path.substr(path.find_last_of('/') + 1));
}

const TrackContentResult& TrackContentAsset() {
  // Loaded on the first call and kept until the process ends. A failed load is kept too, so a
  // corrected file is seen only after a restart.
  static const TrackContentResult r = LoadTrackContent(Paths::contentDir() + "/tracks.json");
  return r;
}

float GroundHeightAt(const SegmentDef& s, float x) {
  const std::vector<Vec2>* best = nullptr;
  for (const auto& line : s.ground) {
    // The search goes on after a match, so a later line wins where two share an x. If one ends at
    // (10, 0) and the next starts at (10, 1), x 10 gives 1.
    if (x >= line.front().x && x <= line.back().x) best = &line;
  }
  if (!best) {
    if (s.ground.empty()) return 0.0f;
    // Outside all lines a height is still returned, since lerpLine holds the end values. Left of
    // the first line that is its starting height; past the end, the last height. An x in an inner
    // gap gets the starting height of the last line.
    best = x < s.ground.front().front().x ? &s.ground.front() : &s.ground.back();
  }
  return lerpLine(*best, x);
}

// Where the next piece is measured from: the last point of the last ground line, or `length` at
// height 0 for a piece without ground.
Vec2 SegmentEnd(const SegmentDef& s) {
  if (s.ground.empty()) return Vec2(s.length, 0.0f);
  return s.ground.back().back();
}

namespace {

// Collects the faults of one file, each prefixed with its name.
struct Faults {
  // A reference to the content's own name, so a Faults must not outlive the TrackContent it was
  // made for.
  const std::string& file;
  std::vector<std::string> list;
  void add(const std::string& m) { list.push_back(file + ": " + m); }
};

// A piece must join the next one: gaps and steps within the limits, landings reachable.
void checkJoin(Faults& err, const TrackLimits& lim, const char* list, const SegmentDef& s) {
  const std::string at = std::string(list) + " \"" + s.name + "\"";
  // Returns at once because the kicker test below reads the last ground line. The other faults are
  // added without stopping, so one piece can report several.
  if (s.ground.empty()) return err.add(at + ".ground: no ground");
  if (s.gap.x > s.gap.y) err.add(at + ".gap: min above max");
  if (s.height.x > s.height.y) err.add(at + ".height: min above max");
  if (s.gap.x < 0.0f) err.add(at + ".gap: negative gap overlaps the next piece");
  if (s.gap.y > lim.maxGap)
    err.add(at + ".gap: up to " + std::to_string(s.gap.y) + " m, limit " +
            std::to_string(lim.maxGap));
  // The smallest gap decides. A gap of 0 to 3 m may close up entirely and is held to maxStepUp;
  // one of 1 to 3 m always leaves a jump and is held to maxRiseAfterGap.
  const float rise = s.gap.x > 0.0f ? lim.maxRiseAfterGap : lim.maxStepUp;
  if (s.height.y > rise)
    err.add(at + ".height: rises up to " + std::to_string(s.height.y) + " m, limit " +
            std::to_string(rise));
  // height.x is the lowest the next piece may lie. With a maxDrop of 5, a height of -6 to 1 is
  // reported as a drop of 6.
  if (s.height.x < -lim.maxDrop)
    err.add(at + ".height: drops up to " + std::to_string(-s.height.x) + " m, limit " +
            std::to_string(lim.maxDrop));
  if (s.gap.y > lim.gapNeedsKicker) {
    const auto& last = s.ground.back();
    // Relies on the two points per line that the parser demands; content built by hand must keep
    // to this as well.
    const Vec2 a = last[last.size() - 2], b = last.back();
    // Level ground is a fault too: the final stretch must really climb when the widest gap exceeds
    // the limit.
    if (b.y <= a.y)
      err.add(at + ".gap: a gap of " + std::to_string(s.gap.y) +
              " m needs the ground to rise into the end");
  }
  for (std::size_t k = 1; k < s.ground.size(); ++k) {
    // Distance from the end of one line to the start of the next within the piece. Lines that
    // touch or overlap give zero or less and pass.
    float inner = s.ground[k].front().x - s.ground[k - 1].back().x;
    if (inner > lim.maxGap)
      err.add(at + ".ground[" + std::to_string(k) + "]: inner gap " + std::to_string(inner) + " m");
    if (s.ground[k].front().y - s.ground[k - 1].back().y > lim.maxRiseAfterGap)
      err.add(at + ".ground[" + std::to_string(k) + "]: landing too high");
  }
}

// Numbered middle pieces, and what each list of pieces must carry.
void checkPieces(Faults& err, const TrackContent& c) {
  for (std::size_t i = 0; i < c.middle.size(); ++i) {
    // Orders name a middle piece by its place counted from 1, so the id must agree with it:
    // trackSegments[4] must have id 5. Inserting a piece in the middle shifts the ids after it and
    // the numbers used in orders.
    if (c.middle[i].id != static_cast<int>(i) + 1)
      err.add("trackSegments[" + std::to_string(i) + "] \"" + c.middle[i].name + "\".id is " +
              std::to_string(c.middle[i].id) + ", must be " + std::to_string(i + 1));
  }
  for (const auto& s : c.start) {
    checkJoin(err, c.limits, "startSegments", s);
    if (!s.checkpointX)
      err.add("startSegments \"" + s.name +
              "\".checkpoint: a start piece needs the start-line checkpoint");
  }
  for (const auto& s : c.middle) {
    checkJoin(err, c.limits, "trackSegments", s);
    if (!s.checkpointX) err.add("trackSegments \"" + s.name + "\".checkpoint: missing");
    if (s.coinCount < 1) err.add("trackSegments \"" + s.name + "\".coins: missing");
  }
  for (const auto& s : c.end) {
    // End pieces skip checkJoin because no piece follows them, so their ground is tested here.
    if (s.ground.empty()) err.add("endSegments \"" + s.name + "\".ground: no ground");
    if (!s.finishX) err.add("endSegments \"" + s.name + "\".finish: missing");
  }
  for (const auto& s : c.background) {
    // Written as a negation so that a value that is not a number would fail too.
    if (!(s.length > 0.0f))
      err.add("backgroundSegments \"" + s.name + "\".length: must be above 0");
  }
  if (c.start.empty() && !c.background.empty())
    err.add("startSegments: scenery needs a start piece's height marker");
  // Without an end piece no level has a finish line, so none could ever be completed.
  if (c.end.empty()) err.add("endSegments: no end piece, so no level could finish");
}

// One order per level of the set, each naming pieces that exist.
void checkOrders(Faults& err, const TrackContent& c, const char* key,
                 const std::vector<std::string>& orders, int needed, const char* set) {
  // Spare orders are allowed, though the loop below still examines them.
  if (static_cast<int>(orders.size()) < needed)
    err.add(std::string(key) + ": " + std::to_string(orders.size()) + " orders, the " + set +
            " has " + std::to_string(needed) + " levels");
  for (std::size_t i = 0; i < orders.size(); ++i) {
    const std::string at =
        std::string(key) + "[" + std::to_string(i) + "] (level " + std::to_string(i + 1) + ")";
    // The flags say whether start and end pieces exist. shortestTrack passes the same ones, so
    // both read an order alike.
    TrackOrderResult r = ParseTrackOrder(orders[i], !c.start.empty(), !c.end.empty());
    if (!r.order) {
      err.add(at + ": " + r.error);
      // The later tests need a parsed order; going on to the next entry lets one run report every
      // bad order.
      continue;
    }
    if (r.order->empty) {
      err.add(at + ": empty order");
      continue;
    }
    std::string e =
        CheckOrderIndices(*r.order, static_cast<int>(c.start.size()),
                          static_cast<int>(c.middle.size()), static_cast<int>(c.end.size()));
    if (!e.empty()) err.add(at + ": " + e);
  }
}

// The finish of a career level with every gap at its smallest; 0 when it has no track.
float shortestTrack(const TrackContent& c, std::size_t level) {
  // `level` counts from 0 here, while the messages count from 1.
  if (level >= c.careerOrders.size()) return 0.0f;
  TrackOrderResult r = ParseTrackOrder(c.careerOrders[level], !c.start.empty(), !c.end.empty());
  if (!r.order || r.order->empty) return 0.0f;
  float x = 0.0f;
  auto add = [&](const std::vector<SegmentDef>& list, int number) {
    // A number outside the list is skipped because checkOrders has already reported it; the track
    // just comes out shorter.
    if (number < 1 || number > static_cast<int>(list.size())) return;
    const SegmentDef& s = list[static_cast<std::size_t>(number - 1)];
    // Each piece adds its ground length and smallest gap. A start ending at 20 with gap 1 and a
    // middle ending at 40 with gap 2 make 63; a finish 5 m into the end piece then lies at 68.
    x += SegmentEnd(s).x + s.gap.x;
  };
  if (r.order->start) add(c.start, *r.order->start);
  for (int m : r.order->middles) add(c.middle, m);
  // The end piece counts only as far as its finish line, not to the end of its ground.
  if (r.order->end && *r.order->end >= 1 && *r.order->end <= static_cast<int>(c.end.size())) {
    x += c.end[static_cast<std::size_t>(*r.order->end - 1)].finishX.value_or(0.0f);
  }
  return x;
}

// Known lessons on the track.
void checkLessons(Faults& err, const char* key, const std::vector<LessonDef>& lessons) {
  for (std::size_t i = 0; i < lessons.size(); ++i) {
    const std::string& t = lessons[i].type;
    // The parser already refuses other types; this covers content that was put together without
    // it.
    if (t != "race" && t != "reverse" && t != "brake" && t != "leftTilt" && t != "rigtTile" &&
        t != "hop")
      err.add(std::string(key) + "[" + std::to_string(i) + "].type: unknown lesson \"" + t + "\"");
    if (lessons[i].x <= 0.0f)
      err.add(std::string(key) + "[" + std::to_string(i) + "].x: must lie on the track");
  }
}

// A lesson must lie before the finish of its level even with every gap at its smallest.
void checkLessonsBeforeFinish(Faults& err, const TrackContent& c, const char* key,
                              const std::vector<LessonDef>& lessons, std::size_t level) {
  const float finish = shortestTrack(c, level);
  for (std::size_t i = 0; i < lessons.size(); ++i) {
    // A lesson exactly at the finish is a fault: with the finish at 68, x 68 is reported and 67
    // passes. A level without a usable track has finish 0, so its lessons are reported as well.
    if (lessons[i].x >= finish)
      err.add(std::string(key) + "[" + std::to_string(i) + "].x: " + std::to_string(lessons[i].x) +
              " m lies past the finish of career level " + std::to_string(level + 1) + " (" +
              std::to_string(finish) + " m)");
  }
}

}  // namespace

// Returns an empty list when nothing is wrong. The steps are independent and only add faults, so
// content with bad pieces still has its orders and lessons examined.
std::vector<std::string> CheckTrackContent(const TrackContent& c, const LevelCounts& levels) {
  Faults err{c.file, {}};
  checkPieces(err, c);
  checkOrders(err, c, "careerOrders", c.careerOrders, levels.career, "career set");
  // The challenge and third sets draw on the same orders, so the larger one sets the number
  // needed: 10 and 12 levels need 12 orders.
  checkOrders(err, c, "challengeOrders", c.challengeOrders,
              std::max(levels.challenge, levels.third), "challenge or third set");
  checkLessons(err, "level1Lessons", c.level1Lessons);
  checkLessons(err, "level2Lessons", c.level2Lessons);
  // The last argument is an index into careerOrders: 0 and 1 are the first two career levels,
  // whose tracks these lessons must fit.
  checkLessonsBeforeFinish(err, c, "level1Lessons", c.level1Lessons, 0);
  checkLessonsBeforeFinish(err, c, "level2Lessons", c.level2Lessons, 1);
  // The list is a member of a local, which a plain return would copy, hence the explicit move.
  return std::move(err.list);
}

}  // namespace tf::track
