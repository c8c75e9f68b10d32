#pragma once
// The game controller: where the game is (main screen, playing, cleared), whether the run is live,
// the stage counters and the progress records. Every change of state is one property write that
// performs the whole transition, in a fixed order, before it returns.
#include <cstdint>

#include "platform/scene.h"

namespace unveil {

class game : public Behaviour<game> {
 public:
  enum class en_game { idle, main, game, clear };
  enum class en_play { play, over };

  static inline game* instance = nullptr;
  /// The stage being played; set to bestStage on every entry to main.
  int32_t playStage = 1;
  /// The sub-stage being played, from 1.
  int32_t stageSub = 1;
  /// Sub-stages of the current stage; the tower sets it at the first sub-stage of every stage.
  static constexpr int32_t kMaxStageSub = 3;
  static inline int32_t maxStageSub = kMaxStageSub;
  /// The run ended in game over (or was given up) and its score is still to be reported.
  bool wasOver = false;
  /// A stage was cleared since main was last entered.
  bool wasClear = false;
  int32_t revive_count = 0;
  int32_t revive_max = 2;

  // Progress records, read from and written to the preferences store at every access.
  /// "bestStage", 1 when absent: the next stage to play.
  int32_t bestStage() const;
  void bestStage(int32_t v);
  /// "bestScore", 0 when absent: every block ever popped.
  int32_t bestScore() const;
  void bestScore(int32_t v);
  /// The same record as bestScore.
  int32_t currentScore() const { return bestScore(); }
  void currentScore(int32_t v) { bestScore(v); }
  /// "wasRate" stored as 1 or 0; true exactly when it holds 1.
  bool wasRate() const;
  void wasRate(bool v);
  bool canRevive() const { return revive_count < revive_max; }
  /// The next value of a stage or score counter: one more, held at the largest stored integer
  /// instead of wrapping to a negative number.
  static constexpr int32_t next_count(int32_t v) { return v < INT32_MAX ? v + 1 : v; }
  /// Blocks popped since the current run began (the score gained in this run).
  int32_t runScore() const { return bestScore() - _runStartScore; }

  en_game st_game() const { return _st_game; }
  /// Performs the transition into `v`; writing the current state does nothing at all.
  void st_game(en_game v);
  en_play st_play() const { return _st_play; }
  void st_play(en_play v);

  void revive();
  void giveUp();
  void setToMain();
  void setToGame();
  void setWasRate();
  /// Erases every stored record, then loads the scene "game" afresh (at the end of the frame).
  void resetAll();
  void cheatNextStage();
  /// Pops every block of the sub-stage that has not popped, as if cut.
  void cheatClear();

  void awake() override;
  /// Enters main once the whole scene exists.
  void start() override;
  /// The watch: advances the sub-stage or clears the stage, and starts a run on a press.
  void update() override;
  void on_destroy() override;
  bool on_message(std::string_view n) override;

 private:
  void nextSub();
  en_game _st_game = en_game::idle;
  en_play _st_play = en_play::play;
  int32_t _runStartScore = 0;
};

}  // namespace unveil
