#pragma once

// The ride's calls into the game manager, the interface and the checkpoints, in one place.
// Each call skips quietly when the other side is not in the scene (tests, the test slope).

namespace tf {

class GameObject;
class Motorcycle_Controller;

namespace ride::links {

/// Flags of the game manager's camera rig animator.
void setCamFlag(const char* name, bool value);
bool camFlag(const char* name);
void setPlayerBike(Motorcycle_Controller* bike);
/// The game manager's bike, or the last bike that attached the camera.
Motorcycle_Controller* playerBike();
/// Index of the chosen rider and bike; -1 leaves the template as it is.
int currentCharacter();
int currentVehicle();
/// Whether the career record with the running level number is a tutorial.
bool currentLevelIsTutorial();
void levelFailed(float delaySeconds);
void levelComplete(float delaySeconds);
/// Stops the race clock and with it a challenge's time limit.
void stopRaceTimer();
/// Whether a height lies below all of the level's track: nothing there can stop a fall.
bool belowTrackFloor(float height);
/// A challenge level finished without the required flips.
bool missingRequiredStunts();
void startFuneralScene();
void failOnSuccesses();
bool hasLastCheckpoint();
/// A fresh bike at the last checkpoint and this one gone; false when there is none yet.
bool resetToCheckpoint(Motorcycle_Controller& bike);
/// Adds a scored flip to the interface's counters and shows the stunt banner.
void addFlip(bool back);
/// Points the carry-away animal at the ragdoll's hips.
void setAnimalTarget(GameObject& animal, GameObject& hips);
/// A pause, failure, revive or result screen (or the loading cover) is up: the riding keys
/// and the reset keys do nothing under it.
bool panelStopsRide();
bool leanBackLocked();
bool leanForwardLocked();

}  // namespace ride::links
}  // namespace tf
