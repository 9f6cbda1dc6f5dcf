#pragma once
// GameManager: reads, once it starts, how many starts the store says the game has had
// ("NUMSTART"; the game itself never writes that key).

#include "game/base/MonoSingleton.h"

namespace pivot {

class GameManager : public MonoSingleton<GameManager> {
 public:
  static constexpr const char* kNumStartKey = "NUMSTART";

  void Initialize();
  int NumStart() const { return numStart; }

 protected:
  void Start() override { Initialize(); }

 private:
  int numStart = -1;  // -1 until Initialize has run
};

}  // namespace pivot
