#include "scenes/MenuScene.h"

#include <memory>
#include <string>
#include <vector>

#include "data/ClipLibrary.h"
#include "data/EconomyManager.h"
#include "menu/MainMenuController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/GameLinks.h"
#include "scenes/SceneRegistry.h"
#include "services/AdsManager.h"

namespace tf {
namespace {

const char* const kSetNames[3] = {"CAREER", "CHALLENGE", "THIRD SET"};
const char* const kUnlockKeys[3] = {"LevelsUnlocked", "ChallangeUnlocked", "MultiplayerUnlocked"};
constexpr Color kPanel = Color::hex(0x16213a, 0.92f);
constexpr Color kAccent = Color::hex(0xffb627);
constexpr Color kOpen = Color::hex(0x2ec27e);
constexpr Color kLocked = Color::hex(0x4a5068);

GameObject& Box(const std::string& name, Transform& parent, Vec2 anchor, Vec2 pos, Vec2 size,
                Color color, float radius = 0.0f) {
  GameObject& g = GameObject::Create(name, &parent);
  g.AddComponent<RectTransform>().place(anchor, pos, size);
  Image& img = g.AddComponent<Image>();
  img.color = color;
  img.cornerRadius = radius;
  return g;
}

Text& Label(const std::string& name, Transform& parent, const std::string& text, float size,
            Color color = Color::white(), const char* font = "Lato-Bold") {
  GameObject& g = GameObject::Create(name, &parent);
  g.AddComponent<RectTransform>().stretch();
  Text& t = g.AddComponent<Text>();
  t.text = text;
  t.fontSize = size;
  t.color = color;
  t.font = font;
  t.shadowOffset = {0, -3};
  t.shadowColor = Color(0, 0, 0, 0.45f);
  return t;
}

int setCount(int set) {
  if (!EconomyManager::instance) return 0;
  const GameEconomy& e = EconomyManager::instance->Game_Eco;
  std::size_t n = set == 0   ? e.level_details.size()
                  : set == 1 ? e.level_detailsChallange.size()
                             : e.level_detailsMultiplayer.size();
  return static_cast<int>(n);
}

int starsOf(int set, int level) {
  if (!EconomyManager::instance) return 0;
  const GameEconomy& e = EconomyManager::instance->Game_Eco;
  std::size_t i = static_cast<std::size_t>(level - 1);
  if (set == 0) return i < e.level_details.size() ? e.level_details[i].most_Stars : 0;
  if (set == 1)
    return i < e.level_detailsChallange.size() ? e.level_detailsChallange[i].most_Stars : 0;
  return i < e.level_detailsMultiplayer.size() ? e.level_detailsMultiplayer[i].most_Stars : 0;
}

bool setOpen(int set) {
  PreferenceStore& p = PreferenceStore::shared();
  if (set == 0) return true;
  if (set == 1) return p.getInt("LevelsUnlocked", 1) >= 30;
  return p.getInt("ChallangeUnlocked", 1) >= 15;
}

// Rebuilds the level grid when the player picks another set.
class LevelChooser : public Behaviour {
 public:
  Ref<GameObject> grid;
  std::vector<Ref<Image>> tabs;
  Ref<Text> notice;
  int shownSet = -1;

  void Start() override {
    Time::setTimeScale(1.0f);
    show(MainMenuController::modeType >= 0 && MainMenuController::modeType <= 2
             ? MainMenuController::modeType
             : 0);
  }

  void show(int set) {
    if (!setOpen(set)) {
      if (notice)
        notice->text = set == 1 ? "Open 30 career levels to unlock the challenges"
                                : "Open 15 challenges to unlock the third set";
      return;
    }
    if (notice) notice->text = "";
    shownSet = set;
    MainMenuController::modeType = set;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
      if (tabs[i]) tabs[i]->color = static_cast<int>(i) == set ? kAccent : kLocked;
    }
    if (!grid) return;
    for (Transform* c : std::vector<Transform*>(grid->transform().children()))
      Destroy(&c->gameObject());
    int unlocked = PreferenceStore::shared().getInt(kUnlockKeys[set], 1);
    int n = setCount(set);
    const int columns = 10;
    for (int level = 1; level <= n; ++level) {
      int col = (level - 1) % columns, row = (level - 1) / columns;
      bool open = level <= unlocked;
      GameObject& b = Box("Level " + std::to_string(level), grid->transform(), {0, 1},
                          {70.0f + col * 150.0f, -70.0f - row * 150.0f}, {124, 124},
                          open ? kOpen : kLocked, 22);
      Text& number =
          Label("Number", b.transform(), open ? std::to_string(level) : "\xef\x80\xa3",
                open ? 54.0f : 46.0f, Color::white(), open ? "LeagueSpartan" : "FontAwesome");
      if (open) number.transform().Translate({0, 10, 0});
      if (open) {
        int stars = starsOf(set, level);
        std::string s;
        for (int k = 0; k < 3; ++k)
          s += k < stars ? "\xef\x80\x85" : "\xef\x80\x86";  // star / empty star
        GameObject& starRow = GameObject::Create("Stars", &b.transform());
        starRow.AddComponent<RectTransform>().place({0.5f, 0.0f}, {0, 20}, {120, 30});
        Text& st = starRow.AddComponent<Text>();
        st.text = s;
        st.font = "FontAwesome";
        st.fontSize = 26;
        st.color = kAccent;
        Button& button = b.AddComponent<Button>();
        button.onClick.AddListener([this, set, level] {
          click();
          StartLevel(set, level);
        });
      }
    }
  }

  Ref<AudioSource> sound;
  void click() {
    if (sound) sound->PlayOneShot(ClipLibrary::instance().get("click"));
  }

  static void StartLevel(int set, int level) {
    PreferenceStore::shared().setInt("CurrentLevel", level);
    MainMenuController::modeType = set;
    SceneManager::LoadSceneAsync(set == 0 ? kCareerScene : kChallengeScene);
  }
};

}  // namespace

void BuildMenuScene(Scene&) {
  InstallGameLinks();
  if (!EconomyManager::instance)
    GameObject::Create("EconomyManager").AddComponent<EconomyManager>();
  if (!AdsManager::Instance) GameObject::Create("AdsManager").AddComponent<AdsManager>();
  GameObject::Create("MainMenuController").AddComponent<MainMenuController>();

  GameObject& cam = GameObject::Create("Main Camera");
  cam.tag = "MainCamera";
  Camera& c = cam.AddComponent<Camera>();
  c.clearFlags = Camera::ClearFlags::SolidColor;
  c.backgroundColor = Color::hex(0x1d3557);

  GameObject& canvasObject = GameObject::Create("Canvas");
  canvasObject.AddComponent<RectTransform>();
  canvasObject.AddComponent<Canvas>().expand = true;

  GameObject& bg = GameObject::Create("Background", &canvasObject.transform());
  bg.AddComponent<RectTransform>().stretch();
  Image& bgImage = bg.AddComponent<Image>();
  bgImage.gradient = Image::Gradient::Vertical;
  bgImage.color = Color::hex(0x0b132b);
  bgImage.gradientColor = Color::hex(0x3a86ff);
  // The chooser keeps its reference layout on every aspect: centred, with the background
  // filling what a narrow or wide screen adds around it.
  GameObject& frame = GameObject::Create("Frame", &canvasObject.transform());
  frame.AddComponent<RectTransform>().place({0.5f, 0.5f}, {0, 0}, {1920, 1080});
  Transform& root = frame.transform();

  GameObject& titleBox = GameObject::Create("Title", &root);
  titleBox.AddComponent<RectTransform>().place({0.5f, 1.0f}, {0, -110}, {1200, 150});
  Label("TitleText", titleBox.transform(), "TRAILFLIP", 130, kAccent, "LeagueSpartan")
      .outlineWidth = 4;

  LevelChooser& chooser = canvasObject.AddComponent<LevelChooser>();
  chooser.sound = &canvasObject.AddComponent<AudioSource>();
  for (int set = 0; set < 3; ++set) {
    GameObject& tab =
        Box(std::string("Set ") + kSetNames[set], root, {0.5f, 1.0f},
            {-520.0f + set * 520.0f, -250.0f}, {460, 96}, set == 0 ? kAccent : kLocked, 48);
    Label("Label", tab.transform(), kSetNames[set], 42);
    if (!setOpen(set)) {
      GameObject& lock = GameObject::Create("Lock", &tab.transform());
      lock.AddComponent<RectTransform>().place({0, 0.5f}, {56, 0}, {60, 60});
      Text& icon = lock.AddComponent<Text>();
      icon.text = "\xef\x80\xa3";
      icon.font = "FontAwesome";
      icon.fontSize = 38;
      icon.color = Color(1, 1, 1, 0.8f);
    }
    Button& b = tab.AddComponent<Button>();
    b.onClick.AddListener([&chooser, set] {
      chooser.click();
      chooser.show(set);
    });
    chooser.tabs.emplace_back(tab.GetComponent<Image>());
  }
  GameObject& panel = Box("LevelPanel", root, {0.5f, 0.5f}, {0, -110}, {1560, 640}, kPanel, 36);
  GameObject& grid = GameObject::Create("Grid", &panel.transform());
  grid.AddComponent<RectTransform>().stretch({0, 0}, {1, 1}, {40, 20}, {-40, -20});
  chooser.grid = &grid;
  GameObject& noticeBox = GameObject::Create("Notice", &root);
  noticeBox.AddComponent<RectTransform>().place({0.5f, 0.0f}, {0, 50}, {1400, 60});
  chooser.notice = &Label("NoticeText", noticeBox.transform(), "", 34, Color::hex(0xffd6a5));
}

}  // namespace tf
