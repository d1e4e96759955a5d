#pragma once

namespace tf {

class MainMenuController;
class Scene;

/// The menu's 3D view behind its interface: the camera (tagged MainCamera), the levels' sun,
/// sky and fog, a ground and two turntable stands on it. itemsContainer holds one still bike
/// per vehicle record, CharacterSelectionContainer one rider per character record seated on
/// the equipped bike, both in record order, built from the ride's own bike and rider and
/// dressed as a level dresses them. The models are made when the scene wakes, after the
/// economy (whose object must be made before this is called) has read the game data; only
/// the equipped model of each is active and both stands are hidden, for the controller's
/// start-up to show. The camera keeps the shown model whole in the left part of the screen,
/// below the status bar, at any window shape.
void BuildMenuDisplays(Scene& scene, MainMenuController& menu);

}  // namespace tf
