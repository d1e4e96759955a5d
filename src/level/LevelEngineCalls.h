#pragma once

// The level pieces' calls into animation and rendering, each safe on a missing component.

#include <string>

#include "platform/core/Object.h"

namespace tf {

class Animator;
class MeshRenderer;
struct Color;

namespace level::engine {

/// Plays an animator state by name; skipped for a missing animator.
void playState(const Ref<Animator>& animator, const std::string& state);
/// Gives a renderer its own material in this colour; skipped for a missing renderer.
void setColor(const Ref<MeshRenderer>& renderer, const Color& color);

}  // namespace level::engine
}  // namespace tf
