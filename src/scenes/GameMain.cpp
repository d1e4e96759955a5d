#include "scenes/GameMain.h"

#include <cstdio>

#include "platform/app/CommandLine.h"
#include "platform/app/MainLoop.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "scenes/SceneRegistry.h"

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

  Random::InitState(opt.seed);
  Engine engine;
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

  RegisterScenes();
  int first = 0;
  if (!opt.scene.empty()) {
    first = DeveloperSceneIndex(opt.scene);
    if (first < 0) {
      std::fprintf(stderr, "trailflip: unknown scene '%s'\n%s", opt.scene.c_str(), UsageText());
      return 2;
    }
  }
  engine.loadSceneNow(first);
  main.run();
  return 0;
}

}  // namespace tf
