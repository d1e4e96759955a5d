#include "scenes/GameplayScene.h"

#include <set>
#include <string>

#include "data/ClipLibrary.h"
#include "data/EconomyManager.h"
#include "data/GameLayers.h"
#include "data/GameParticles.h"
#include "hud/GameplayUi.h"
#include "hud/UIController.h"
#include "level/CrashMarkers.h"
#include "level/GameManager.h"
#include "level/GhostRun.h"
#include "level/RideCameraRig.h"
#include "level/TutorialActive.h"
#include "menu/MainMenuController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Camera.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSettings.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ride/BikeTemplate.h"
#include "ride/RideVisuals.h"
#include "scenes/DayLook.h"
#include "scenes/GameLinks.h"
#include "scenes/RideSettingsBuilder.h"
#include "scenes/ShellServices.h"
#include "services/ShellConfig.h"
#include "track/TrackContent.h"
#include "track/TrackGenerator.h"
#include "track/TrackParts.h"
#include "track/TrackTemplates.h"

namespace tf {
namespace {

// Where the bike waits before the countdown: on the start piece, short of its start line.
constexpr float kBikeStartX = 1.5f;

Template checkpointMarkTemplate() {
  return Template("Checkpoint Mark", []() -> GameObject& {
    GameObject& g = GameObject::Create("Checkpoint Mark");
    g.AddComponent<RectTransform>().stretch();
    GameObject& handle = GameObject::Create("Mark", &g.transform());
    RectTransform& hr = handle.AddComponent<RectTransform>();
    hr.place({0.0f, 0.5f}, {0, 0}, {14, 30});
    handle.AddComponent<Image>().color = Color::hex(0xffc21a);
    Slider& s = g.AddComponent<Slider>();
    s.handleRect = hr;
    s.setInteractable(false);
    return g;
  });
}

GameObject& lessonGroup(const char* name, const std::vector<track::LessonDef>& lessons) {
  GameObject& group = GameObject::Create(name);
  for (const track::LessonDef& l : lessons) {
    GameObject& t = GameObject::Create("Lesson " + l.type, &group.transform());
    t.layer = layers::kLevelTriggers;
    t.transform().setPosition(Vec3(l.x, 0.0f, 0.0f));
    // Tall enough to catch the bike over any hill or valley of the first pieces.
    track::parts::TriggerBox(t, Vec3(1.0f, 30.0f, track::parts::kTrackDepth),
                             Vec3(0.0f, 0.0f, 0.0f));
    auto& a = t.AddComponent<TutorialActive>();
    using T = TutorialActive::TutorialType;
    a.GetTutorialType = l.type == "reverse"    ? T::reverse
                        : l.type == "brake"    ? T::brake
                        : l.type == "leftTilt" ? T::leftTilt
                        : l.type == "rigtTile" ? T::rigtTile
                        : l.type == "hop"      ? T::hop
                                               : T::race;
  }
  group.SetActive(false);
  return group;
}

// The result cards and popups of a ride show text nothing on screen has used yet; baking its
// glyphs in the middle of the ride held that frame for tens of milliseconds. The load bakes
// the printable ASCII of every family the scene's texts use (hidden ones included) and each
// icon's own glyph. Only a window draws, so only a window bakes.
void prebakeGlyphs(const Scene& scene) {
  const RenderDevice* device = RenderDevice::current();
  if (!device || !device->window()) return;
  std::u32string ascii;
  for (char32_t c = 0x20; c < 0x7F; ++c) ascii += c;
  FontLibrary& fonts = FontLibrary::shared();
  std::set<std::string> families;
  std::size_t baked = 0;
  for (const auto& object : scene.objects()) {
    if (!object) continue;
    for (const Text* text : object->GetComponents<Text>()) {
      if (dynamic_cast<const Icon*>(text)) {
        std::u32string own;
        for (std::size_t i = 0; i < text->text.size();) own += NextUtf8(text->text, i);
        baked += fonts.prebake(text->font, own);
      } else if (families.insert(text->font).second) {
        baked += fonts.prebake(text->font, ascii);
      }
    }
  }
  if (baked > 0)
    Log::info("gameplay: ", baked, " glyphs baked ahead for ", families.size(), " font(s)");
}

void buildWeather(GameManager& gm, GameObject& camera) {
  GameObject& rain = GameObject::Create("Rain", &camera.transform());
  rain.transform().setLocalPosition(Vec3(0.0f, 8.0f, -6.0f));
  particles::Rain(rain.AddComponent<ParticleSystem>());
  gm.rainParticles.emplace_back(rain);

  ClipLibrary& clips = ClipLibrary::instance();
  GameObject& rainSound = GameObject::Create("Rain Sound", &camera.transform());
  AudioSource& rs = rainSound.AddComponent<AudioSource>();
  rs.setClip(clips.get("rain_loop"));
  rs.loop = true;
  rs.playOnAwake = true;
  rs.volume = 0.5f;
  gm.rainAudioSource = rs;

  GameObject& thunderSound = GameObject::Create("Thunder Sound", &camera.transform());
  gm.thunderAudioSource = thunderSound.AddComponent<AudioSource>();
  if (auto c = clips.get("thunder")) gm.thunderAudios.push_back(c);

  GameObject& flash = GameObject::Create("Thunder Light");
  flash.transform().setEulerAngles(Vec3(60.0f, -30.0f, 0.0f));
  Light& l = flash.AddComponent<Light>();
  l.color = Color::hex(0xdfe8ff);
  l.intensity = 1.6f;
  gm.thunderLight = l;
  gm.rainSkybox = SkyMaterial::Rain();
  gm.rainColor = Color::hex(0x55606e);
  // Clear weather until the challenge set-up draws rain.
  rain.SetActive(false);
  rainSound.SetActive(false);
  thunderSound.SetActive(false);
  flash.SetActive(false);
}

}  // namespace

void BuildGameplayScene(Scene& scene, int buildIndex) {
  InstallGameLinks();
  if (!EconomyManager::instance)
    GameObject::Create("EconomyManager").AddComponent<EconomyManager>();
  EnsureShellServices();

  ApplyDayLook();
  BuildSun();

  GameObject& cam = GameObject::Create("Main Camera");
  cam.tag = "MainCamera";
  cam.transform().setPosition(Vec3(kBikeStartX, 2.5f, 13.0f));
  Camera& camera = cam.AddComponent<Camera>();
  camera.fieldOfView = 50.0f;
  camera.farClipPlane = 600.0f;
  // The rig moves the camera: the bike finds no side-on follow camera on it and hands its
  // camera point to the rig, whose flags (camera zones, air, crash, finish) pick the view.
  Animator& rigAnimator = BuildRideCameraRig(cam);

  // The flip effects the bike finds by name when it is made.
  for (const char* name : {"backflip particle", "frontflip particle"}) {
    ride::visuals::Particles(GameObject::Create(name), ride::visuals::Effect::FlipSparks);
  }

  // The interface wakes first: the level controller writes into it while waking.
  UIController& ui = BuildGameplayUi(nullptr, ShellConfig::Get().rateUs);
  (void)ui;

  // The bike reads the on-screen buttons (touch, and scripted runs press the same names).
  ride::BikeOptions bikeOptions;
  bikeOptions.forMobile = true;
  const Template bike = ride::MakeBikeTemplate(ride::DefaultBikeConfig(), bikeOptions);
  GameObject& genObject = GameObject::Create("TrackGenerator");
  TrackGenerator& gen = genObject.AddComponent<TrackGenerator>();
  GameObject& anchor = GameObject::Create("Track Container", &genObject.transform());
  gen.trackContainers.emplace_back(anchor);
  const track::TrackContentResult& content = track::TrackContentAsset();
  if (content.content) {
    track::ConfigureTrackGenerator(gen, *content.content, MainMenuController::modeType, bike);
  } else {
    Log::error("Gameplay scene: ", content.error);
  }

  GameObject& gmObject = GameObject::Create("GameManager");
  GameManager& gm = gmObject.AddComponent<GameManager>();
  // The best run's ghost and the checkpoint splits against it.
  GameObject::Create("GhostRun").AddComponent<GhostRun>();
  // Where the last runs of this level crashed.
  GameObject::Create("CrashMarkers").AddComponent<CrashMarkers>();
  gm.trackGenerator = gen;
  gm.bikeVirtualCamAnimator = &rigAnimator;
  gm.checkpointSliderPrefab = checkpointMarkTemplate();
  if (content.content) {
    gm.Level1Triggers = lessonGroup("Level1Triggers", content.content->level1Lessons);
    gm.Level2Triggers = lessonGroup("Level2Triggers", content.content->level2Lessons);
    // The lessons of career levels 1 and 2 are live from the start (the interface may also
    // switch them on; the triggers themselves check the tutorial flag).
    if (buildIndex == 1 && MainMenuController::modeType == 0) {
      const int level = PreferenceStore::shared().getInt("CurrentLevel", 1);
      if (level == 1) gm.Level1Triggers->SetActive(true);
      if (level == 2) gm.Level2Triggers->SetActive(true);
    }
  }
  buildWeather(gm, cam);
  BuildRideSettings(cam);

  Instantiate(bike, Vec3(kBikeStartX, 0.02f, 0.0f), quat::Identity());
  prebakeGlyphs(scene);
}

}  // namespace tf
