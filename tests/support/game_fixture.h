// A fresh engine with the game's types registered and every static value of the game back to
// its start, before and after each test: the set-up every game test shares.
#pragma once

#include "support/engine_fixture.h"

namespace test {

class GameTest : public EngineTest {
  protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace test
