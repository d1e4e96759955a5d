#pragma once

namespace tf {

/// Registers the reset of every game class's class-wide fields with ProcessState, once.
/// The game calls it before making its engine; the test runner before its first test.
void RegisterGameResets();

}  // namespace tf
