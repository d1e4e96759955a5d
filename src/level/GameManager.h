#pragma once

#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace tf {

class Animator;
class AudioClip;
class AudioSource;
class Light;
struct SkyMaterial;
class Motorcycle_Controller;
class TrackGenerator;

/// The per-level controller of a gameplay scene: level set-up and its reports, the start
/// countdown, the race timer and the challenge time limit, the progress bar and its
/// checkpoint marks, rain and thunder, and the level result or failure.
class GameManager : public Behaviour {
 public:
  enum class LevelType { Simple = 0, Challange = 1, Multiplayer = 2 };

  GameManager();
  ~GameManager() override;

  // The running level's mode, choices and tallies; the HUD and the finish read them.
  LevelType levelModes = LevelType::Simple;
  Vec3 currentpos{0.0f};
  bool doOnce = false;
  bool wheelie = false;
  float dist = 0.0f;
  static inline GameManager* instance = nullptr;
  bool generateTrackAtStart = true;
  int currentLevel = 1;
  int currentCharacter = 0;
  int currentVehicle = 0;
  bool ended = false;
  bool timerEnabled = false;
  Ref<TrackGenerator> trackGenerator;
  Ref<Motorcycle_Controller> playerBike;
  Ref<Animator> bikeVirtualCamAnimator;
  float gameplayTimer = 0.0f;
  int gameplayCoinsCollected = 0;
  int rewardedStars = 0;
  int rewardedCoins = 0;
  int timeCompleteCoins = 0;
  bool showBestTimeNewRecord = false;
  float trackDistance = 0.0f;
  bool deatheffect = true;
  float Reverse_Time = 0.0f;
  Ref<GameObject> Level1Triggers;
  Ref<GameObject> Level2Triggers;
  std::vector<Ref<GameObject>> checkList;
  Template checkpointSliderPrefab;
  bool useRain = true;
  std::vector<Ref<GameObject>> rainParticles;
  Ref<AudioSource> rainAudioSource;
  Ref<Light> thunderLight;
  Ref<AudioSource> thunderAudioSource;
  std::vector<std::shared_ptr<const AudioClip>> thunderAudios;
  std::shared_ptr<SkyMaterial> rainSkybox;
  Color rainColor{0.35f, 0.38f, 0.45f, 1.0f};
  float TotalDistanceCovered = 0.0f;
  float ratio = 0.0f;

  // Engine steps.
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Race flow.
  /// Begins the start countdown under the name "StartRace".
  void BeginStartRace(int seconds);
  /// Whether this level's clock runs once the race starts (career tutorials are not timed).
  bool timedLevel() const;
  Coroutine StartRace(int seconds);
  void SetReverseTimer();
  Coroutine Thunder();
  void Hop(float direction);
  /// Draws the 3D view at newHeight lines (its width keeps the screen's aspect) and scales it
  /// to the window; the window itself and the interface keep their size and mode.
  static void SetScreenResolution(int newHeight);
  /// The resolution the last SetScreenResolution chose (0 x 0 before the first).
  static inline int screenResolutionWidth = 0;
  static inline int screenResolutionHeight = 0;
  void CalculateDistance(Vec3 start, Vec3 end);
  Coroutine ResetPosition();

  // Result and failure.
  void LevelComplete(float delay);
  Coroutine LevelCompleteCoroutine(float delay);
  void LevelFailed(float delay);
  Coroutine Failed(float delay);
  Coroutine startCheckpoint();

  /// The set as its number (0 career, 1 challenge, 2 third set).
  int levelSet() const { return static_cast<int>(levelModes); }
  /// Start piece origin to end marker of the built track; 0 without a track.
  float measureTrackDistance() const;
  /// The end marker of the built track, if there is one.
  bool trackEndPoint(Vec3& out) const;
  /// Height of the lowest ground of the built track. Without any ground it is the height the
  /// bike started at, known from the bike's first frame; until then false.
  bool trackFloor(float& out) const;
  /// Whether a point lies below everything the track could catch it on.
  bool belowTrack(const Vec3& p) const;

 private:
  void weather();
  void placeCheckpointMarks();
  void timeUp();
  void registerMessages();
  void measureTrackFloor();
  void checkFallOut(Motorcycle_Controller& bike);

  bool floorKnown_ = false;
  float floorY_ = 0.0f;
};

}  // namespace tf
