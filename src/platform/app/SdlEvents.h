#pragma once

namespace tf {

class InputSystem;
class UiSystem;

/// Hands one SDL event (an SDL_Event*) to the input layer. Touch-generated mouse events are
/// dropped so a finger never counts twice; positions become pixels with y up.
void FeedSdlEvent(const void* sdlEvent, InputSystem& input, int windowWidth, int windowHeight);

}  // namespace tf
