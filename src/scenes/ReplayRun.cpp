/*
 * Hooks a recorder, a player or both into the main loop's frame times and the input system's
 * events. The player, when there is one, replaces the live values first and the recorder then
 * notes the result, so recording a replay captures what was really played. Taps on named buttons
 * go a separate way, through a behaviour that asks the current session each frame.
 */
#include "scenes/ReplayRun.h"

#include <cerrno>
#include <cstring>

#include "platform/app/MainLoop.h"
#include "platform/core/Time.h"
#include "platform/storage/DurableFile.h"
#include "scenes/ReplayViewer.h"
#include "scenes/ScreenButtons.h"

namespace tf {

// To record while replaying, call play() first: the player is picked up here, and these hooks take
// the place of the ones play() set.
void ReplaySession::record(MainLoop& loop, InputSystem& input, Replay header) {
  recorder = std::make_unique<ReplayRecorder>();
  recorder->replay = std::move(header);
  // Replayed runs keep the bindings they were played with.
  recorder->replay.bindings = player ? player->replay.bindings : input.bindings();
  ReplayRecorder::active = recorder.get();
  current = this;
  loop_ = &loop;
  input_ = &input;
  ReplayRecorder* r = recorder.get();
  ReplayPlayer* p = player.get();
  loop.frameTime = [r, p](std::int64_t dt) {
    // The length is asked for before the frame count moves on, hence the + 1; the events are read
    // once it has.
    const std::int64_t frame = static_cast<std::int64_t>(Time::frameCount()) + 1;
    if (p) dt = p->frameTime(frame, dt);
    r->frameTime(frame, dt);
    return dt;
  };
  input.frameEvents = [r, p](std::vector<InputSystem::Event>& events) {
    if (p) p->events(Time::frameCount(), events);
    r->events(Time::frameCount(), events);
  };
}

void ReplaySession::play(MainLoop& loop, InputSystem& input, Replay replay) {
  player = std::make_unique<ReplayPlayer>(std::move(replay));
  // The recorded keys mean what they meant to the rider, whatever this player's bindings.
  input.setBindings(player->replay.bindings);
  current = this;
  loop_ = &loop;
  input_ = &input;
  ReplayPlayer* p = player.get();
  loop.frameTime = [p](std::int64_t dt) {
    return p->frameTime(static_cast<std::int64_t>(Time::frameCount()) + 1, dt);
  };
  input.frameEvents = [p](std::vector<InputSystem::Event>& events) {
    p->events(Time::frameCount(), events);
  };
}

std::string ReplaySession::save(const std::string& path) const {
  if (!recorder) return {};
  // Cleared first, so an error left by an earlier call is not reported as this one's.
  errno = 0;
  if (!DurableFile::replace(path, recorder->replay.encode())) {
    return "could not write the replay to " + path + ": " +
           (errno ? std::strerror(errno) : "write failed");
  }
  return {};
}

// The hooks hold bare pointers to the recorder and player, so they must go before those do. The
// recording itself stays and can still be saved.
void ReplaySession::detach() {
  if (loop_) loop_->frameTime = nullptr;
  if (input_) input_->frameEvents = nullptr;
  loop_ = nullptr;
  input_ = nullptr;
  if (ReplayRecorder::active == recorder.get()) ReplayRecorder::active = nullptr;
  if (current == this) current = nullptr;
}

void ReplayTapper::Update() {
  if (ReplayViewer::simulating()) return;
  ReplaySession* s = ReplaySession::current;
  if (!s || !s->player) return;
  for (const std::string& op : s->player->taps(Time::frameCount())) TapVisibleButton(op);
}

}  // namespace tf
