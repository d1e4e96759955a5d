#include "scenes/GameMain.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "data/ClipLibrary.h"
#include "data/GameEconomyLoader.h"
#include "data/MusicLibrary.h"
#include "level/GhostRun.h"
#include "level/RunExport.h"
#include "menu/ControlsSettings.h"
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
#include "ride/ThrottleLatch.h"
#include "scenes/AutoGraphics.h"
#include "scenes/GameState.h"
#include "scenes/HeadlessRun.h"
#include "scenes/ReplayRun.h"
#include "scenes/ReplayViewer.h"
#include "scenes/RunRecording.h"
#include "scenes/SceneRegistry.h"
#include "services/AdsManager.h"
#include "services/CaptureScreen.h"
#include "track/TrackContent.h"

namespace tf {

namespace {

/// A replay names its own run: its level, seed, run length, ad answers and frame size.
bool ApplyReplayOptions(const Replay& r, AppOptions& opt, std::string& why) {
  const GameEconomy& eco = *GameEconomyAsset().economy;
  const std::size_t count = r.mode == 0   ? eco.level_details.size()
                            : r.mode == 1 ? eco.level_detailsChallange.size()
                                          : eco.level_detailsMultiplayer.size();
  if (static_cast<std::size_t>(r.level) > count) {
    why = "replay " + opt.replayFile + ": level " + std::to_string(r.level) + " of set " +
          std::to_string(r.mode) + " does not exist (the set has " + std::to_string(count) + ")";
    return false;
  }
  opt.mode = r.mode;
  opt.level = r.level;
  opt.seed = r.seed;
  opt.seedGiven = true;
  opt.maxSeconds = r.maxSeconds;
  opt.maxSecondsGiven = true;
  opt.linger = r.linger;
  static const char* const kAds[] = {"fill", "empty", "skip"};
  opt.ads = kAds[r.ads % 3];
  opt.adsGiven = r.ads >= 3;
  opt.frameDt = r.frameDt;
  opt.network = r.network;
  opt.width = r.screenW;
  opt.height = r.screenH;
  ride::ThrottleLatch::replayed = r.throttleToggle != 0;
  return true;
}

}  // namespace

int RunGame(int argc, char** argv) {
  ParseResult parsed = ParseCommandLine(argc, argv);
  if (!parsed.options) {
    std::fprintf(stderr, "trailflip: %s\n%s", parsed.error.c_str(), UsageText());
    return 2;
  }
  AppOptions opt = *parsed.options;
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
  std::optional<Replay> replay;
  if (!opt.replayFile.empty()) {
    std::string why;
    replay = LoadReplayOrExport(opt.replayFile, why);
    if (replay && !ApplyReplayOptions(*replay, opt, why)) replay.reset();
    if (!replay) {
      std::fprintf(stderr, "trailflip: %s\n", why.c_str());
      return 2;
    }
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
  ApplyStoredBindings(input);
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
  AutoGraphics::Attach(main);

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
    GhostRun::ghostFile = opt.ghostFile;
    // Every level run keeps its inputs while it goes; --record writes them at the end.
    ReplaySession session;
    if (replay) {
      run.errors = replay->errors;
      session.play(main, input, std::move(*replay));
    }
    // A menu run's inputs begin before its level: only --level runs are kept as replays.
    if (!opt.recordFile.empty() || !opt.menuRun) {
      Replay header;
      header.version = TRAILFLIP_VERSION;
      header.contentHash = ContentHash();
      header.mode = run.mode;
      header.level = run.level;
      header.seed = opt.seed;
      header.bike = CurrentBikeName();
      header.rider = CurrentRiderName();
      header.maxSeconds = opt.maxSeconds;
      header.linger = opt.linger;
      header.ads = static_cast<int>(run.ads) + (opt.adsGiven ? 3 : 0);
      header.frameDt = opt.frameDt;
      header.network = !opt.network.empty() ? opt.network : opt.headless ? "lan" : "";
      header.screenW = input.screenWidth();
      header.screenH = input.screenHeight();
      header.throttleToggle = ride::ThrottleLatch::toggles() ? 1 : 0;
      session.record(main, input, std::move(header));
    }
    // Last, so it wraps the replay session's hooks: the result screen can play the run back.
    RunRecorder::instance().install(main, engine);
    ReplayViewer::loop = &main;
    const int code = opt.menuRun ? RunHeadlessMenu(main, std::move(run))
                                 : RunHeadlessLevel(main, std::move(run));
    if (session.recorder && HeadlessRunner::instance)
      session.recorder->replay.errors = HeadlessRunner::instance->report.errors;
    if (!opt.recordFile.empty()) {
      if (std::string err = session.save(opt.recordFile); !err.empty()) {
        std::fprintf(stderr, "trailflip: %s\n", err.c_str());
        return code == 0 ? 1 : code;
      }
    }
    if (session.player && code == 0 && session.player->diverged()) {
      std::fprintf(stderr,
                   "trailflip: replay %s: the run ended at frame %lld, the recording at %lld\n",
                   opt.replayFile.c_str(), static_cast<long long>(main.framesRun()),
                   static_cast<long long>(session.player->replay.frames()));
    }
    return code;
  }
  int first = 0;
  if (!opt.scene.empty()) {
    first = DeveloperSceneIndex(opt.scene);
    if (first < 0) {
      std::fprintf(stderr, "trailflip: unknown scene '%s'\n%s", opt.scene.c_str(), UsageText());
      return 2;
    }
  }
  RunRecorder::instance().install(main, engine);
  ReplayViewer::loop = &main;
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
