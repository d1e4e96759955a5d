#pragma once

#include "platform/render/ParticleSystem.h"

namespace tf {

/// Ready-made looks for the game's effects; each sets up a ParticleSystem's values.
namespace particles {
/// Brown puffs thrown back and up from a wheel.
void Dust(ParticleSystem& ps);
/// One low puff of dust that spreads along the ground where the tyres land.
void LandingDust(ParticleSystem& ps);
/// A one-shot ring of bright sparks for a landed flip.
void FlipSparks(ParticleSystem& ps);
/// Rising flames, additive, looping.
void Fire(ParticleSystem& ps);
/// Streaks falling from a wide box above the camera.
void Rain(ParticleSystem& ps);
/// Bursts of coloured sparks falling under gravity.
void Fireworks(ParticleSystem& ps);
/// One big flash and smoke ball.
void Explosion(ParticleSystem& ps);
}  // namespace particles

}  // namespace tf
