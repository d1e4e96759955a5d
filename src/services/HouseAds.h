#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace tf {

class GameEconomy;
class GameObject;

/// The simulated networks fill their placements with the game's own promotions, drawn in the
/// look of its screens: a bike of the shop, the challenge set and the daily reward.
namespace houseads {

enum class Kind { ShopBike, ChallengeSet, DailyReward };
inline constexpr int kKindCount = 3;

/// What a promotion shows, read from the game data.
struct Content {
  // The bike: the cheapest one still locked (the dearest when every bike is owned).
  std::string bikeName;
  int bikeCoins = 0;
  std::map<std::string, Color> bikeColors;
  std::vector<std::pair<std::string, float>> bikeStats;
  // The challenge set.
  int challengeLevels = 0;
  int challengeOpensAt = 30;  // career levels open before the set opens
  // The daily reward, day by day.
  std::vector<std::pair<int, int>> dailyCoinsGems;
};

Content ContentFrom(const GameEconomy& eco);
/// From the live game data when the economy manager runs, else from the shipped content.
Content CurrentContent();

/// A bike drawn side-on in its shop colours, centred in a 240 x 150 box at `pos`, scaled.
void DrawBike(GameObject& parent, Vec2 pos, float scale,
              const std::map<std::string, Color>& colors);

/// The art of one promotion filling `parent` (a full-screen ad's card area, a banner or a big
/// banner); `compact` lays it out for the banner sizes.
void BuildFullScreen(GameObject& parent, Kind kind, const Content& c);
void BuildBanner(GameObject& parent, Kind kind, const Content& c);
void BuildBigBanner(GameObject& parent, Kind kind, const Content& c);

}  // namespace houseads
}  // namespace tf
