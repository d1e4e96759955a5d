#include "scenes/GameMain.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "data/ClipLibrary.h"
#include "data/GameEconomyLoader.h"
#include "data/MusicLibrary.h"
#include "platform/app/CommandLine.h"
#include "platform/app/EngineSetup.h"
#include "platform/app/MainLoop.h"
#include "platform/app/SdlClipboard.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/Capture.h"
#include "platform/services/Reachability.h"
#include "platform/storage/HomeLock.h"
#include "platform/storage/Paths.h"
#include "platform/ui/NoticeToast.h"
#include "platform/ui/UiSystem.h"
#include "ride/BikeConfig.h"
#include "ride/RideAnimation.h"
#include "ride/RiderTemplate.h"
#include "scenes/GameState.h"
#include "scenes/HeadlessRun.h"
#include "scenes/SceneRegistry.h"
#include "services/AdsManager.h"
#include "services/CaptureScreen.h"
#include "track/TrackContent.h"

namespace tf {

int RunGame(int argc, char** argv) {
  ParseResult parsed = ParseCommandLine(argc, argv);
  if (!parsed.options) {
    std::fprintf(stderr, "trailflip: %s\n%s", parsed.error.c_str(), UsageText());
    return 2;
  }
  const AppOptions& opt = *parsed.options;
  if (opt.help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }
  if (opt.version) {
    std::printf("trailflip %s\n", TRAILFLIP_VERSION);
    return 0;
  }

  if (!opt.home.empty()) {
    // A home that is a file (or cannot be made) would run and never save: refuse it.
    std::error_code ec;
    std::filesystem::create_directories(opt.home, ec);
    if (!std::filesystem::is_directory(opt.home, ec)) {
      std::fprintf(stderr, "trailflip: --home %s is not a folder that can be used\n%s",
                   opt.home.c_str(), UsageText());
      return 2;
    }
    Paths::setHome(opt.home);
  }
  if (std::string why; !HomeLock::acquire(&why)) {
    std::fprintf(stderr, "trailflip: %s\n", why.c_str());
    return 2;
  }
  // Broken designer data stops the game before anything opens, naming file, entry and field.
  if (const GameEconomyLoadResult& content = GameEconomyAsset(); !content.economy) {
    std::fprintf(stderr, "trailflip: %s\n", content.error.c_str());
    return 2;
  }
  if (const track::TrackContentResult& tracks = track::TrackContentAsset(); !tracks.content) {
    std::fprintf(stderr, "trailflip: %s\n", tracks.error.c_str());
    return 2;
  } else {
    // A level whose order names a missing piece would be laid with no track: refuse it here.
    const GameEconomy& eco = *GameEconomyAsset().economy;
    const track::LevelCounts counts{static_cast<int>(eco.level_details.size()),
                                    static_cast<int>(eco.level_detailsChallange.size()),
                                    static_cast<int>(eco.level_detailsMultiplayer.size())};
    if (std::vector<std::string> errors = track::CheckTrackContent(*tracks.content, counts);
        !errors.empty()) {
      for (const std::string& e : errors) std::fprintf(stderr, "trailflip: %s\n", e.c_str());
      return 2;
    }
  }
  if (const ride::BikeConfigResult& bike = ride::BikeConfigAsset(); !bike.config) {
    std::fprintf(stderr, "trailflip: %s\n", bike.error.c_str());
    return 2;
  }
  if (const ride::RiderConfigResult& rider = ride::RiderConfigAsset(); !rider.config) {
    std::fprintf(stderr, "trailflip: %s\n", rider.error.c_str());
    return 2;
  }
  if (const ride::RiderAnimationResult& clips = ride::RiderAnimationAsset(); !clips.controller) {
    std::fprintf(stderr, "trailflip: %s\n", clips.error.c_str());
    return 2;
  }
  Random::InitState(opt.seed);
  RegisterGameResets();
  Engine engine;
  AddStandardSystems(engine);
  // A 512 map looks the same as a larger one from the side-on camera and costs less.
  RenderSettings::shadowResolution = 512;
  LoopConfig loop;
  loop.headless = opt.headless;
  loop.offscreenRendering = opt.headless && !opt.screenshotFile.empty();
  loop.frameDt = opt.frameDt;
  loop.width = opt.width;
  loop.height = opt.height;
  loop.fullscreen = opt.fullscreen;
  MainLoop main(engine, loop);
  if (std::string err = main.open(); !err.empty()) {
    std::fprintf(stderr, "trailflip: %s\n", err.c_str());
    return 2;
  }

  InputSystem& input = engine.system<InputSystem>();
  if (RenderDevice* dev = main.device()) {
    input.setScreenSize(dev->drawableWidth(), dev->drawableHeight());
  } else {
    // No device: the frame size is the one asked for, so scripted clicks land on the layout
    // a window of that size would show.
    input.setScreenSize(opt.width, opt.height);
    engine.system<UiSystem>().setScreenSize(
        {static_cast<float>(opt.width), static_cast<float>(opt.height)});
  }
  if (!opt.headless) {
    AudioDevice::open();
    SdlInput::open(input);
    InstallSdlClipboard();
  } else {
    if (!SdlInput::openHeadlessEventQueue())
      Log::warn("no event queue: scripted clicks, taps and keys cannot act");
  }
  main.eventHook = [&](const void* e) { SdlInput::handleOpaqueEvent(input, e); };

  // A headless run never depends on the machine's network: same input, same run.
  if (!opt.network.empty())
    ReachabilityQuery::setOverride(ReachabilityFromOption(opt.network));
  else if (opt.headless)
    ReachabilityQuery::setOverride(Reachability::ReachableViaLocalAreaNetwork);
  // --ads answers for the simulated networks in a window as in a headless run.
  if (AdFill fill; opt.adsGiven && ParseAdFill(opt.ads, fill)) AdsManager::fillOverride = fill;
  // Without a sound device nobody hears the clips: they are made silent, of their lengths.
  ClipLibrary::setHeard(!AudioDevice::instance().isNull());
  if (!AudioDevice::instance().isNull()) {
    // Made once per build, read back after that.
    ClipLibrary::setCacheFolder(Paths::temporaryCachePath());
    MusicLibrary::setCacheFolder(Paths::temporaryCachePath());
  }
  ClipLibrary::instance();  // every sound is made here, once, rather than in a scene's first frame
  RegisterScenes();
  {
    // Damaged or unwritable files are told to the player on the first screen, not only here.
    ConstructionScope scope;
    NoticeToast::Create();
    CaptureScreen::Create();
  }
  if (opt.mode >= 0 || opt.level >= 0 || opt.menuRun) {
    HeadlessRunConfig run;
    run.mode = opt.mode < 0 ? 0 : opt.mode;
    run.level = opt.level < 0 ? 1 : opt.level;
    run.bot = opt.bot;
    run.maxSeconds = opt.maxSeconds;
    run.linger = opt.linger;
    run.reportFile = opt.reportFile;
    run.reportEvery = opt.reportEvery;
    run.screenshotFile = opt.screenshotFile;
    run.screenshotAt = opt.screenshotAt;
    run.ads = opt.ads == "empty" ? AdFill::Empty : opt.ads == "skip" ? AdFill::Skip : AdFill::Fill;
    // A player's level in a window runs until the player quits; a measured one ends as headless.
    run.quitWhenDone = opt.headless || !opt.reportFile.empty() || !opt.inputFile.empty() ||
                       opt.bot || opt.maxSecondsGiven;
    if (!opt.inputFile.empty()) {
      std::string err;
      run.input = ScriptedInput::Load(opt.inputFile, err, opt.menuRun ? 0 : 1);
      if (!run.input) {
        std::fprintf(stderr, "trailflip: %s\n", err.c_str());
        return 2;
      }
    }
    return opt.menuRun ? RunHeadlessMenu(main, std::move(run))
                       : RunHeadlessLevel(main, std::move(run));
  }
  int first = 0;
  if (!opt.scene.empty()) {
    first = DeveloperSceneIndex(opt.scene);
    if (first < 0) {
      std::fprintf(stderr, "trailflip: unknown scene '%s'\n%s", opt.scene.c_str(), UsageText());
      return 2;
    }
  }
  engine.loadSceneNow(first);
  if (opt.headless) {
    // A headless run of a scene other than a level: an optional screenshot, then stop.
    bool shot = false;
    main.afterFrame = [&] {
      double t = static_cast<double>(Time::realMicros()) * 1e-6;
      if (!opt.screenshotFile.empty() && !shot && t >= opt.screenshotAt) {
        Capture::ScreenshotAtEndOfFrame(opt.screenshotFile);
        shot = true;
        return true;
      }
      if (shot) return false;
      return t < opt.maxSeconds;
    };
  }
  main.run();
  if (!opt.headless) {
    RemoveSdlClipboard();
    SdlInput::close();
    AudioDevice::close();
  }
  return 0;
}

}  // namespace tf
