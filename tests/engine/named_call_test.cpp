// One policy for every call by name: a method that is missing or throws is logged once with its
// target, and the frame it was called in runs to its end.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/core/named_call.h"
#include "engine/core/registry.h"
#include "engine/core/scheduler.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/method_binding.h"
#include "support/engine_fixture.h"

using engine::NamedCall;
using engine::Node;

namespace {

class Caller : public engine::Behaviour {
  public:
    int oks = 0;
    int throws = 0;
    int lateUpdates = 0;
    void Ok() { ++oks; }
    void Throw() {
        ++throws;
        throw std::runtime_error("the lid is stuck");
    }
    void lateUpdate() override { ++lateUpdates; }
    static void describe(engine::TypeBuilder<Caller>& t) {
        t.method("Ok", &Caller::Ok);
        t.method("Throw", &Caller::Throw);
    }
};

class NamedCallTest : public test::EngineTest {
  protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        engine::registry().add<Caller>("NamedCaller");
        node = root("Box");
        caller = node->addComponent<Caller>();
    }
    int errorsWith(const engine::log::Capture& logs, const std::string& fragment) const {
        int n = 0;
        for (auto& l : logs.lines())
            if (l.level == engine::LogLevel::Error && l.text.find(fragment) != std::string::npos)
                ++n;
        return n;
    }
    Node* node = nullptr;
    Caller* caller = nullptr;
};

TEST_F(NamedCallTest, AThrowingTimedCallDoesNotUnwindTheFrame) {
    engine::log::Capture logs;
    eng().scheduler().invoke(*caller, "Throw", 0.1, 0.1);  // repeats: said once all the same
    eng().scheduler().invoke(*caller, "Ok", 0.1);
    eng().tweens().moveLocalTo(*node, {60, 0, 0}, 1);
    int run = 0;
    float x = 0;
    while (caller->throws == 0 && run < 60) {
        x = node->localPosition().x;
        frames(1);
        ++run;
    }
    ASSERT_EQ(caller->throws, 1);
    // In the frame of the throw, the call after it, the tweens (step 5) and lateUpdate (step 6)
    // all ran.
    EXPECT_EQ(caller->oks, 1);
    EXPECT_GT(node->localPosition().x, x);
    EXPECT_EQ(caller->lateUpdates, run);
    seconds(0.35);
    EXPECT_EQ(caller->throws, 4);
    EXPECT_EQ(errorsWith(logs, "timed call Box: NamedCaller.Throw failed: the lid is stuck"), 1);
}

TEST_F(NamedCallTest, EveryHolderSaysAFailureOnceWithItsTarget) {
    engine::log::Capture logs;
    // A tween completion and update callback.
    eng().tweens().value(*caller, 0, 1, 0.05f).setOnUpdate(*caller, "Throw");
    eng().tweens().moveLocalTo(*node, {5, 0, 0}, 0.05f).setOnComplete(*caller, "Throw");
    // A binding, as a button holds it, called twice.
    engine::MethodBinding binding;
    binding.target = node;
    binding.targetPath = "Box";
    binding.component = "NamedCaller";
    binding.method = "Throw";
    EXPECT_FALSE(binding.invoke());
    EXPECT_FALSE(binding.invoke());
    // A call of a method that does not exist.
    NamedCall missing;
    missing.receiver = caller;
    missing.method = "Vanish";
    EXPECT_FALSE(missing.invoke("call"));
    EXPECT_FALSE(missing.invoke("call"));
    seconds(0.2);

    struct Expect {
        const char* line;
        int times;
    };
    const Expect expected[] = {
        {"tween update callback Box: NamedCaller.Throw failed: the lid is stuck", 1},
        {"tween completion Box: NamedCaller.Throw failed: the lid is stuck", 1},
        {"binding Box: NamedCaller.Throw failed: the lid is stuck", 1},
        {"call Box: NamedCaller.Vanish failed: no method 'Vanish' on NamedCaller", 1},
    };
    for (auto& e : expected) EXPECT_EQ(errorsWith(logs, e.line), e.times) << e.line;
    EXPECT_GE(caller->throws, 3);
}

TEST_F(NamedCallTest, TheDriverGetsTheOutcomeInsteadOfALogLine) {
    engine::log::Capture logs;
    NamedCall call;
    call.target = node;
    call.component = "NamedCaller";
    call.method = "Throw";
    NamedCall::Result r = call.call();
    EXPECT_EQ(r.status, NamedCall::Status::Failed);
    EXPECT_EQ(r.error, "the lid is stuck");
    call.method = "Ok";
    EXPECT_EQ(call.call().status, NamedCall::Status::Called);
    call.arg = 3;
    EXPECT_EQ(call.call().error, "NamedCaller.Ok takes no argument");
    EXPECT_TRUE(logs.lines().empty());

    node->destroy();
    frames(1);
    EXPECT_EQ(call.call().status, NamedCall::Status::TargetGone);
}

}  // namespace
