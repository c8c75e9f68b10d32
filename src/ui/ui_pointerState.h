#pragma once
// Whether a touch rests on a UI control: the test that keeps presses on buttons from reaching the
// game (the start of a run, the blade's drag).
namespace unveil {

class ui_pointerState {
 public:
  /// The UI event system's query for one finger id; installed by whoever runs the UI toolkit.
  using over_query = bool (*)(int finger_id);
  static inline over_query query = nullptr;

  /// Every current touch is asked (no early exit) and the answers or-ed; false with no touches or
  /// no query installed. The mouse is never consulted.
  static bool isPointerOnUI();
};

}  // namespace unveil
