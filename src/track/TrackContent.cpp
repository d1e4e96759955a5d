#include "track/TrackContent.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "track/TrackOrder.h"
#include "platform/storage/Paths.h"

namespace tf::track {
namespace {

using nlohmann::json;

struct Reader {
  std::string file;
  std::string error;

  bool fail(const std::string& where, const std::string& what) {
    if (error.empty()) error = file + ": " + where + ": " + what;
    return false;
  }
  bool num(const json& j, const char* key, float& out, const std::string& where,
           bool required = false) {
    auto it = j.find(key);
    if (it == j.end()) return required ? fail(where, std::string("missing \"") + key + "\"") : true;
    if (!it->is_number()) return fail(where + "." + key, "not a number");
    out = it->get<float>();
    return true;
  }
  bool pair(const json& j, const char* key, Vec2& out, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
      return fail(where + "." + key, "not a [min, max] pair");
    out = Vec2((*it)[0].get<float>(), (*it)[1].get<float>());
    return true;
  }
  bool vec3(const json& j, Vec3& out, const std::string& where) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3)
      return fail(where, "not an [x, y(, z)] point");
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return fail(where, "not a number");
      out[static_cast<int>(i)] = j[i].get<float>();
    }
    return true;
  }
  bool color(const json& j, Color& out, const std::string& where) {
    if (!j.is_string()) return fail(where, "colour must be \"rrggbb\"");
    const std::string s = j.get<std::string>();
    unsigned v = 0;
    std::istringstream in(s);
    if (s.size() != 6 || !(in >> std::hex >> v)) return fail(where, "colour must be \"rrggbb\"");
    out = Color::hex(v);
    return true;
  }

  bool segment(const json& j, SegmentDef& s, const std::string& where) {
    if (!j.is_object()) return fail(where, "not an object");
    if (!j.contains("name") || !j["name"].is_string()) return fail(where, "missing \"name\"");
    s.name = j["name"].get<std::string>();
    const std::string at = where + " \"" + s.name + "\"";
    if (j.contains("id")) {
      if (!j["id"].is_number_integer()) return fail(at + ".id", "not an integer");
      s.id = j["id"].get<int>();
    }
    if (j.contains("surface")) s.surface = j["surface"].get<std::string>();
    if (j.contains("scenery")) s.scenery = j["scenery"].get<std::string>();
    if (!num(j, "length", s.length, at) || !pair(j, "gap", s.gap, at) ||
        !pair(j, "height", s.height, at))
      return false;
    if (auto it = j.find("ground"); it != j.end()) {
      if (!it->is_array()) return fail(at + ".ground", "not a list of ground lines");
      for (std::size_t k = 0; k < it->size(); ++k) {
        const json& line = (*it)[k];
        std::vector<Vec2> pts;
        if (!line.is_array() || line.size() < 2)
          return fail(at + ".ground[" + std::to_string(k) + "]", "needs 2 or more points");
        for (const json& p : line) {
          Vec3 v(0.0f);
          if (!vec3(p, v, at + ".ground[" + std::to_string(k) + "]")) return false;
          if (!pts.empty() && v.x <= pts.back().x)
            return fail(at + ".ground[" + std::to_string(k) + "]", "x must grow along the line");
          pts.emplace_back(v.x, v.y);
        }
        s.ground.push_back(std::move(pts));
      }
    }
    if (auto it = j.find("checkpoint"); it != j.end()) {
      float x = 0.0f;
      if (!num(j, "checkpoint", x, at)) return false;
      s.checkpointX = x;
    }
    if (auto it = j.find("coins"); it != j.end()) {
      const json& c = *it;
      float count = 0.0f;
      if (!num(c, "count", count, at + ".coins", true) ||
          !num(c, "x", s.coinX, at + ".coins", true) ||
          !num(c, "spacing", s.coinSpacing, at + ".coins") ||
          !num(c, "lift", s.coinLift, at + ".coins"))
        return false;
      s.coinCount = static_cast<int>(count);
    }
    if (auto it = j.find("props"); it != j.end()) {
      for (std::size_t k = 0; k < it->size(); ++k) {
        const json& p = (*it)[k];
        const std::string pw = at + ".props[" + std::to_string(k) + "]";
        PropDef d;
        if (!p.contains("kind") || !p.contains("at")) return fail(pw, "needs \"kind\" and \"at\"");
        d.kind = p["kind"].get<std::string>();
        if (!vec3(p["at"], d.position, pw + ".at")) return false;
        if (p.contains("size") && !vec3(p["size"], d.size, pw + ".size")) return false;
        if (p.contains("color") && !color(p["color"], d.color, pw + ".color")) return false;
        s.props.push_back(d);
      }
    }
    if (auto it = j.find("pads"); it != j.end()) {
      for (std::size_t k = 0; k < it->size(); ++k) {
        const json& p = (*it)[k];
        const std::string pw = at + ".pads[" + std::to_string(k) + "]";
        PadDef d;
        if (!p.contains("kind")) return fail(pw, "missing \"kind\"");
        d.kind = p["kind"].get<std::string>();
        if (d.kind != "speed" && d.kind != "fire" && d.kind != "slow")
          return fail(pw + ".kind", "not speed, fire or slow");
        if (!num(p, "x", d.x, pw, true) || !num(p, "width", d.width, pw) ||
            !num(p, "boost", d.boost, pw))
          return false;
        s.pads.push_back(d);
      }
    }
    if (j.contains("reset")) s.resetOnCheckpoint = j["reset"].get<bool>();
    if (!num(j, "bgHeight", s.bgHeight, at) || !num(j, "depth", s.depth, at)) return false;
    if (j.contains("levelLabel")) s.levelLabel = j["levelLabel"].get<bool>();
    if (j.contains("finish")) {
      float x = 0.0f;
      if (!num(j, "finish", x, at)) return false;
      s.finishX = x;
    }
    if (j.contains("finishType")) {
      s.finishType = j["finishType"].get<std::string>();
      if (s.finishType != "accelerate" && s.finishType != "brake")
        return fail(at + ".finishType", "not accelerate or brake");
    }
    if (j.contains("tint") && !color(j["tint"], s.tint, at + ".tint")) return false;
    return true;
  }

  bool segments(const json& root, const char* key, std::vector<SegmentDef>& out) {
    auto it = root.find(key);
    if (it == root.end() || !it->is_array()) return fail(key, "missing list");
    for (std::size_t i = 0; i < it->size(); ++i) {
      SegmentDef s;
      if (!segment((*it)[i], s, std::string(key) + "[" + std::to_string(i) + "]")) return false;
      out.push_back(std::move(s));
    }
    return true;
  }

  bool orders(const json& root, const char* key, std::vector<std::string>& out) {
    auto it = root.find(key);
    if (it == root.end() || !it->is_array()) return fail(key, "missing list of orders");
    for (std::size_t i = 0; i < it->size(); ++i) {
      if (!(*it)[i].is_string())
        return fail(std::string(key) + "[" + std::to_string(i) + "]", "not a text");
      out.push_back((*it)[i].get<std::string>());
    }
    return true;
  }

  bool lessons(const json& root, const char* key, std::vector<LessonDef>& out) {
    auto it = root.find(key);
    if (it == root.end()) return true;
    for (std::size_t i = 0; i < it->size(); ++i) {
      const json& l = (*it)[i];
      LessonDef d;
      const std::string w = std::string(key) + "[" + std::to_string(i) + "]";
      if (!l.contains("type") || !l["type"].is_string()) return fail(w, "missing \"type\"");
      d.type = l["type"].get<std::string>();
      if (!num(l, "x", d.x, w, true)) return false;
      out.push_back(d);
    }
    return true;
  }
};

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

TrackContentResult ParseTrackContent(const std::string& jsonText, const std::string& fileName) {
  TrackContentResult result;
  json root = json::parse(jsonText, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    result.error = fileName + ": not a JSON object";
    return result;
  }
  Reader r{fileName, {}};
  TrackContent c;
  c.file = fileName;
  if (auto it = root.find("limits"); it != root.end()) {
    r.num(*it, "maxGap", c.limits.maxGap, "limits");
    r.num(*it, "maxStepUp", c.limits.maxStepUp, "limits");
    r.num(*it, "maxRiseAfterGap", c.limits.maxRiseAfterGap, "limits");
    r.num(*it, "maxDrop", c.limits.maxDrop, "limits");
    r.num(*it, "gapNeedsKicker", c.limits.gapNeedsKicker, "limits");
  }
  if (r.error.empty()) {
    r.segments(root, "startSegments", c.start) && r.segments(root, "trackSegments", c.middle) &&
        r.segments(root, "endSegments", c.end) &&
        r.segments(root, "backgroundSegments", c.background) &&
        r.orders(root, "careerOrders", c.careerOrders) &&
        r.orders(root, "challengeOrders", c.challengeOrders) &&
        r.lessons(root, "level1Lessons", c.level1Lessons) &&
        r.lessons(root, "level2Lessons", c.level2Lessons);
  }
  if (!r.error.empty()) {
    result.error = r.error;
    return result;
  }
  result.content = std::move(c);
  return result;
}

TrackContentResult LoadTrackContent(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, path + ": cannot be read"};
  std::ostringstream s;
  s << in.rdbuf();
  std::string name = path.substr(path.find_last_of('/') + 1);
  return ParseTrackContent(s.str(), name);
}

const TrackContentResult& TrackContentAsset() {
  static const TrackContentResult r =
      LoadTrackContent(Paths::contentDir() + "/tracks.json");
  return r;
}

float GroundHeightAt(const SegmentDef& s, float x) {
  const std::vector<Vec2>* best = nullptr;
  for (const auto& line : s.ground) {
    if (x >= line.front().x && x <= line.back().x) best = &line;
  }
  if (!best) {
    if (s.ground.empty()) return 0.0f;
    best = x < s.ground.front().front().x ? &s.ground.front() : &s.ground.back();
  }
  return lerpLine(*best, x);
}

Vec2 SegmentEnd(const SegmentDef& s) {
  if (s.ground.empty()) return Vec2(s.length, 0.0f);
  return s.ground.back().back();
}

std::vector<std::string> CheckTrackContent(const TrackContent& c, const LevelCounts& levels) {
  std::vector<std::string> errors;
  const std::string& f = c.file;
  const TrackLimits& lim = c.limits;
  auto err = [&](const std::string& m) { errors.push_back(f + ": " + m); };

  for (std::size_t i = 0; i < c.middle.size(); ++i) {
    if (c.middle[i].id != static_cast<int>(i) + 1)
      err("trackSegments[" + std::to_string(i) + "] \"" + c.middle[i].name + "\".id is " +
          std::to_string(c.middle[i].id) + ", must be " + std::to_string(i + 1));
  }
  auto checkJoin = [&](const char* list, const SegmentDef& s) {
    const std::string at = std::string(list) + " \"" + s.name + "\"";
    if (s.ground.empty()) {
      err(at + ".ground: no ground");
      return;
    }
    if (s.gap.x > s.gap.y) err(at + ".gap: min above max");
    if (s.height.x > s.height.y) err(at + ".height: min above max");
    if (s.gap.x < 0.0f) err(at + ".gap: negative gap overlaps the next piece");
    if (s.gap.y > lim.maxGap)
      err(at + ".gap: up to " + std::to_string(s.gap.y) + " m, limit " +
          std::to_string(lim.maxGap));
    const float rise = s.gap.x > 0.0f ? lim.maxRiseAfterGap : lim.maxStepUp;
    if (s.height.y > rise)
      err(at + ".height: rises up to " + std::to_string(s.height.y) + " m, limit " +
          std::to_string(rise));
    if (s.height.x < -lim.maxDrop)
      err(at + ".height: drops up to " + std::to_string(-s.height.x) + " m, limit " +
          std::to_string(lim.maxDrop));
    if (s.gap.y > lim.gapNeedsKicker) {
      const auto& last = s.ground.back();
      const Vec2 a = last[last.size() - 2], b = last.back();
      if (b.y <= a.y)
        err(at + ".gap: a gap of " + std::to_string(s.gap.y) +
            " m needs the ground to rise into the end");
    }
    for (std::size_t k = 1; k < s.ground.size(); ++k) {
      float inner = s.ground[k].front().x - s.ground[k - 1].back().x;
      if (inner > lim.maxGap)
        err(at + ".ground[" + std::to_string(k) + "]: inner gap " + std::to_string(inner) + " m");
      if (s.ground[k].front().y - s.ground[k - 1].back().y > lim.maxRiseAfterGap)
        err(at + ".ground[" + std::to_string(k) + "]: landing too high");
    }
  };
  for (const auto& s : c.start) {
    checkJoin("startSegments", s);
    if (!s.checkpointX)
      err("startSegments \"" + s.name +
          "\".checkpoint: a start piece needs the start-line checkpoint");
  }
  for (const auto& s : c.middle) {
    checkJoin("trackSegments", s);
    if (!s.checkpointX) err("trackSegments \"" + s.name + "\".checkpoint: missing");
    if (s.coinCount < 1) err("trackSegments \"" + s.name + "\".coins: missing");
  }
  for (const auto& s : c.end) {
    if (s.ground.empty()) err("endSegments \"" + s.name + "\".ground: no ground");
    if (!s.finishX) err("endSegments \"" + s.name + "\".finish: missing");
  }
  for (const auto& s : c.background) {
    if (!(s.length > 0.0f)) err("backgroundSegments \"" + s.name + "\".length: must be above 0");
  }
  if (c.start.empty() && !c.background.empty())
    err("startSegments: scenery needs a start piece's height marker");

  auto checkOrders = [&](const char* key, const std::vector<std::string>& orders, int needed,
                         const char* set) {
    if (static_cast<int>(orders.size()) < needed)
      err(std::string(key) + ": " + std::to_string(orders.size()) + " orders, the " + set +
          " has " + std::to_string(needed) + " levels");
    for (std::size_t i = 0; i < orders.size(); ++i) {
      const std::string at =
          std::string(key) + "[" + std::to_string(i) + "] (level " + std::to_string(i + 1) + ")";
      TrackOrderResult r = ParseTrackOrder(orders[i], !c.start.empty(), !c.end.empty());
      if (!r.order) {
        err(at + ": " + r.error);
        continue;
      }
      if (r.order->empty) {
        err(at + ": empty order");
        continue;
      }
      std::string e =
          CheckOrderIndices(*r.order, static_cast<int>(c.start.size()),
                            static_cast<int>(c.middle.size()), static_cast<int>(c.end.size()));
      if (!e.empty()) err(at + ": " + e);
    }
  };
  checkOrders("careerOrders", c.careerOrders, levels.career, "career set");
  checkOrders("challengeOrders", c.challengeOrders, std::max(levels.challenge, levels.third),
              "challenge or third set");

  auto checkLessons = [&](const char* key, const std::vector<LessonDef>& lessons) {
    for (std::size_t i = 0; i < lessons.size(); ++i) {
      const std::string& t = lessons[i].type;
      if (t != "race" && t != "reverse" && t != "brake" && t != "leftTilt" && t != "rigtTile" &&
          t != "hop")
        err(std::string(key) + "[" + std::to_string(i) + "].type: unknown lesson \"" + t + "\"");
      if (lessons[i].x <= 0.0f)
        err(std::string(key) + "[" + std::to_string(i) + "].x: must lie on the track");
    }
  };
  checkLessons("level1Lessons", c.level1Lessons);
  checkLessons("level2Lessons", c.level2Lessons);

  // A lesson must lie before the finish of its level even with every gap at its smallest.
  auto shortestTrack = [&](std::size_t level) -> float {
    if (level >= c.careerOrders.size()) return 0.0f;
    TrackOrderResult r = ParseTrackOrder(c.careerOrders[level], !c.start.empty(), !c.end.empty());
    if (!r.order || r.order->empty) return 0.0f;
    float x = 0.0f;
    auto add = [&](const std::vector<SegmentDef>& list, int number) {
      if (number < 1 || number > static_cast<int>(list.size())) return;
      const SegmentDef& s = list[static_cast<std::size_t>(number - 1)];
      x += SegmentEnd(s).x + s.gap.x;
    };
    if (r.order->start) add(c.start, *r.order->start);
    for (int m : r.order->middles) add(c.middle, m);
    if (r.order->end && *r.order->end >= 1 && *r.order->end <= static_cast<int>(c.end.size())) {
      x += c.end[static_cast<std::size_t>(*r.order->end - 1)].finishX.value_or(0.0f);
    }
    return x;
  };
  auto lessonsOnTrack = [&](const char* key, const std::vector<LessonDef>& lessons,
                            std::size_t level) {
    const float finish = shortestTrack(level);
    for (std::size_t i = 0; i < lessons.size(); ++i) {
      if (lessons[i].x >= finish)
        err(std::string(key) + "[" + std::to_string(i) + "].x: " + std::to_string(lessons[i].x) +
            " m lies past the finish of career level " + std::to_string(level + 1) + " (" +
            std::to_string(finish) + " m)");
    }
  };
  lessonsOnTrack("level1Lessons", c.level1Lessons, 0);
  lessonsOnTrack("level2Lessons", c.level2Lessons, 1);
  return errors;
}

}  // namespace tf::track
