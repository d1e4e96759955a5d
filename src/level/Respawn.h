#pragma once

namespace tf {

class Motorcycle_Controller;

namespace level {

/// The bike's return to the last checkpoint: a fresh bike there, the pieces marked for reset
/// rebuilt, the race clock running again and the old bike gone. Nothing happens after the
/// finish or before the first checkpoint. Returns whether a new bike was made.
bool ResetToCheckpoint(Motorcycle_Controller& bike);

}  // namespace level
}  // namespace tf
