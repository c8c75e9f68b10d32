#pragma once
// Whether a touch rests on a UI control: the test that keeps presses on buttons from reaching the
// game (the start of a run, the blade's drag).
namespace unveil {

class ui_pointerState {
 public:
  /// Every current touch is asked of the UI event system (no early exit) and the answers or-ed;
  /// false with no touches. The mouse is never consulted.
  static bool isPointerOnUI();
};

}  // namespace unveil
