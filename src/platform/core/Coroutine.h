#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace tf {

/// A timed sequence: a coroutine whose steps are separated by waits.
/// Begin it with Behaviour::StartCoroutine; inside, co_await WaitSeconds, WaitRealSeconds,
/// NextFrame, EndOfFrame, WaitUntil or another Coroutine (runs it to its end first).
/// Keep each co_await as its own statement and pass arguments by value.
class Coroutine {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;

    Coroutine get_return_object() {
      return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto c = h.promise().continuation;
        return c ? c : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Coroutine() = default;
  explicit Coroutine(Handle h) : handle_(h) {}
  Coroutine(Coroutine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Coroutine& operator=(Coroutine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Coroutine(const Coroutine&) = delete;
  Coroutine& operator=(const Coroutine&) = delete;
  ~Coroutine() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  Handle release() { return std::exchange(handle_, {}); }

  // Awaiting a coroutine runs it inside the awaiting one.
  bool await_ready() const noexcept { return done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
    handle_.promise().continuation = parent;
    return handle_;
  }
  void await_resume() noexcept {}

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
enum class WaitKind : std::uint8_t { None, GameTime, RealTime, NextFrame, EndOfFrame, Until };
/// Records the wait of the running sequence; the scheduler resumes h when it is over.
void SuspendCurrent(std::coroutine_handle<> h, WaitKind kind, std::int64_t micros);
void SuspendCurrentUntil(std::coroutine_handle<> h, std::function<bool()> predicate);
}  // namespace detail

/// Waits seconds of game time; stands still while the time scale is 0.
struct WaitSeconds {
  float seconds;
  explicit WaitSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

/// Waits seconds of real (unscaled) time.
struct WaitRealSeconds {
  float seconds;
  explicit WaitRealSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

/// Resumes in the next frame, after its per-frame step.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const {
    detail::SuspendCurrent(h, detail::WaitKind::NextFrame, 0);
  }
  void await_resume() const noexcept {}
};

/// Resumes at the end of this frame, after rendering (screen captures).
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const {
    detail::SuspendCurrent(h, detail::WaitKind::EndOfFrame, 0);
  }
  void await_resume() const noexcept {}
};

/// Resumes in the first frame in which the predicate holds (checked once per frame).
struct WaitUntil {
  std::function<bool()> predicate;
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const { return predicate(); }
  void await_suspend(std::coroutine_handle<> h) {
    detail::SuspendCurrentUntil(h, std::move(predicate));
  }
  void await_resume() const noexcept {}
};

}  // namespace tf
