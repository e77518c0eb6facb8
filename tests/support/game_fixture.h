// A fresh engine with the game's types registered and every static value of the game back to
// its start, before and after each test: the set-up every game test shares, with the helpers
// that start the real game scene and read what the services recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "support/engine_fixture.h"

namespace test {

class GameTest : public EngineTest {
  protected:
    static constexpr int kTestModel = 9001;  // tests/assets/Resources/Diveri Zevo/9001.json

    void SetUp() override;
    void TearDown() override;

    // The real game scene, its catalogue replaced by `models` before the controller starts;
    // the tutorial and the rate prompt are out of the way, the recorder empty.
    void startGame(std::vector<std::int32_t> models = {kTestModel});
    // The sound manager from its run-wide template, as the home scene makes it.
    void makeSounds();

    std::vector<engine::Json> recorded(const std::string& kind);  // recorder entries of a kind
    std::vector<std::string> adOps();                             // the "op" of each "ad" entry
    static int count(const std::vector<std::string>& ops, const std::string& op);
};

}  // namespace test
