/*
 * Exercises the type registry through one component, Settings, whose fields range over plain
 * values, an enum, lists, node and component references, an optional and a type with its own
 * codec. The fixture registers it before each test; the tests then find its TypeInfo by name and
 * read, write, call and copy through that, with a context that resolves paths against the running
 * app's nodes. Bad values must surface as engine::ValueError. Registration mistakes must instead
 * be logged and leave the first registration in place.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/assert.h"
#include "engine/core/codecs.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "support/engine_fixture.h"

using engine::Json;
using engine::Node;

namespace {

// The numbers matter as well as the names: the tests read Placing from a plain 1 and write back a
// value outside the table as its number.
enum class Mode { Sequence = 0, Placing = 1 };
// The pointer is never read; its type alone selects this overload for Mode. The table is a
// function static, so the returned reference stays valid.
const engine::EnumTable& enumTable(Mode*) {
    static const engine::EnumTable t{{"Sequence", 0}, {"Placing", 1}};
    return t;
}

// A value with a codec of its own: "lo..hi".
struct Span {
    int lo = 0, hi = 0;
};

}  // namespace

// The specialisations stand outside the unnamed namespace because C++ allows them only in a
// namespace that encloses the template's own. That is why the namespace closes above and opens
// again below.
template <>
struct engine::Codec<Span> : engine::PlainCodec<Span> {
    static std::string name() { return "span \"lo..hi\""; }
    static void read(const Json& j, Span& v, engine::ReadContext&) {
        // Parsing goes into a local, so a refused text leaves v as it was.
        Span out;
        // The type is tested first because get<std::string>() throws the JSON library's own error
        // on a non-string. Both numbers must then convert: "-3..4" gives -3 and 4 and a count of
        // 2, while "1.." gives 1 and is refused.
        if (!j.is_string() ||
            std::sscanf(j.get<std::string>().c_str(), "%d..%d", &out.lo, &out.hi) != 2)
            throw engine::ValueError("expected a span \"lo..hi\", found " +
                                     engine::describeJson(j));
        v = out;
    }
    // The inverse of read: lo -3 and hi 4 become "-3..4", which read accepts again.
    static Json write(const Span& v, const engine::WriteContext&) {
        return std::to_string(v.lo) + ".." + std::to_string(v.hi);
    }
};
template <>
struct engine::ValueCodecFor<Span> : engine::CompiledCodec<Span> {};
// An explicit instantiation emits the members in this file. It comes after the Codec<Span>
// specialisation, which has to be declared before any use that would instantiate the general
// template.
template struct engine::CompiledCodec<Span>;

namespace {

// Defaults such as flag true, speed 1.5 and mode Placing differ from what the first test sets, so
// a setter that did nothing would be noticed.
class Settings : public engine::Behaviour {
  public:
    bool flag = true;
    int count = 0;
    float speed = 1.5f;
    std::string label;
    engine::Color tint;
    glm::vec2 offset{0, 0};
    Mode mode = Mode::Placing;
    std::vector<int> numbers;
    engine::Handle<Node> target;
    engine::Handle<Settings> peer;
    std::vector<engine::Handle<Node>> nodes;
    std::vector<engine::Handle<Settings>> peers;
    std::vector<Span> spans;
    std::optional<glm::vec2> size;  // not given unless the file says
    // These three are not registered as fields. The tests read calls and lastArg directly to see
    // that Ping and Take ran, and objs is reached through the SetObjs property.
    int calls = 0;
    float lastArg = 0;
    int objs = 0;

    void Ping() { ++calls; }
    void Take(float v) { lastArg = v; }
    // Takes and returns the enum, so one call by name converts it both ways: "Placing" in,
    // "Sequence" out.
    Mode Flip(Mode m) { return m == Mode::Placing ? Mode::Sequence : Mode::Placing; }
    int getObjs() const { return objs; }
    // The factor of ten tells a call of the setter from a plain store: 4 must come back as 40.
    void setObjs(int v) { objs = v * 10; }

    // The strings are the keys the tests look up, and they need not match a member: SetObjs names
    // a getter and setter pair.
    static void describe(engine::TypeBuilder<Settings>& t) {
        t.field("flag", &Settings::flag)
            .field("count", &Settings::count)
            .field("speed", &Settings::speed)
            .field("label", &Settings::label)
            .field("tint", &Settings::tint)
            .field("offset", &Settings::offset)
            .field("mode", &Settings::mode)
            .field("numbers", &Settings::numbers)
            .field("target", &Settings::target)
            .field("peer", &Settings::peer)
            .field("nodes", &Settings::nodes)
            .field("peers", &Settings::peers)
            .field("spans", &Settings::spans)
            .field("size", &Settings::size)
            .property("SetObjs", &Settings::getObjs, &Settings::setObjs)
            .method("Ping", &Settings::Ping)
            .method("Take", &Settings::Take)
            .method("Flip", &Settings::Flip);
    }
};

// Kept at namespace scope because the registry is given their addresses and resetStatics() writes
// through them later.
int g_static = 7;
std::string g_staticText = "start";

class RegistryTest : public test::EngineTest {
  protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        engine::registry().add<Settings>("Settings");
    }
    // Reference fields turn their path text into a node through this context, so a path names a
    // node of the app the fixture runs.
    struct Ctx : engine::ReadContext {
        Node* findNode(std::string_view path) override { return engine::app().findNode(path); }
    } ctx;
};

TEST_F(RegistryTest, FieldsReadAndWriteTheirTypes) {
    Node* n = root("N");
    auto* s = n->addComponent<Settings>();
    const engine::TypeInfo* t = engine::registry().find("Settings");
    ASSERT_NE(t, nullptr);
    // Both helpers go through the registered field by name, so the codec does the conversion. The
    // field pointer is not checked, so the name must be a registered one.
    auto set = [&](const char* f, Json v) { t->field(f)->set(*s, v, ctx); };
    auto get = [&](const char* f) { return t->field(f)->get(*s, engine::WriteContext{}); };

    set("flag", false);
    set("count", 3);
    set("speed", 2.25);
    set("label", "hello");
    set("tint", "#FF000080");
    set("offset", Json::array({1, 2}));
    set("mode", "Sequence");
    set("numbers", Json::array({1, 2, 3}));
    EXPECT_FALSE(s->flag);
    EXPECT_EQ(s->count, 3);
    EXPECT_FLOAT_EQ(s->speed, 2.25f);
    EXPECT_EQ(s->label, "hello");
    EXPECT_FLOAT_EQ(s->tint.r, 1);
    // The last two hex digits are alpha: 0x80 is 128, hence 128/255, about 0.502.
    EXPECT_NEAR(s->tint.a, 128 / 255.f, 1e-6);
    EXPECT_EQ(s->mode, Mode::Sequence);
    EXPECT_EQ(get("mode"), "Sequence");
    set("mode", 1);  // by value
    EXPECT_EQ(s->mode, Mode::Placing);
    EXPECT_EQ(get("numbers"), Json::array({1, 2, 3}));
    EXPECT_EQ(get("offset"), Json::array({1.f, 2.f}));

    set("SetObjs", 4);  // the property's setter runs
    EXPECT_EQ(s->objs, 40);
    EXPECT_EQ(get("SetObjs"), 40);
}

TEST_F(RegistryTest, BadValuesSayWhatWasExpected) {
    Node* n = root("N");
    auto* s = n->addComponent<Settings>();
    const engine::TypeInfo* t = engine::registry().find("Settings");
    // The message is matched as a part of the error text; an empty one marks a value that must be
    // accepted.
    struct Case {
        const char* field;
        Json value;
        const char* message;
    } cases[] = {
        {"flag", "yes", "expected true or false"},
        {"count", 1.5, "expected an integer"},
        {"speed", "fast", "expected a number"},
        {"tint", "red", "expected a colour"},
        {"offset", Json::array({1}), "expected a list of 2 numbers"},
        {"mode", "Sideways", "expected one of Sequence Placing"},
        {"numbers", Json::array({1, "x"}), "item 1: expected an integer"},
        {"target", "Nowhere", "no node at 'Nowhere'"},
        {"peer", "N", ""},  // N has Settings: fine
        {"peers", Json::array({"N", "Plain"}), "item 1: expected a node with Settings at 'Plain'"},
        {"spans", Json::array({"1..2", 3}),
         "item 1: expected a span \"lo..hi\", found the number 3"},
    };
    // Has to exist before the loop and carry no Settings. Otherwise the "peers" case would fail
    // for a missing node instead of a missing component.
    root("Plain");
    for (auto& c : cases) {
        if (std::string(c.message).empty()) {
            EXPECT_NO_THROW(t->field(c.field)->set(*s, c.value, ctx));
            continue;
        }
        try {
            t->field(c.field)->set(*s, c.value, ctx);
            // Reached only when set() did not throw, which is itself the failure here.
            ADD_FAILURE() << c.field << " accepted " << c.value;
        } catch (const engine::ValueError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.field << ": " << e.what();
        }
    }
    // A single reference makes the same demand as a list item: the node is there but has no
    // Settings.
    EXPECT_THROW(t->field("peer")->set(*s, "Plain", ctx), engine::ValueError);
    EXPECT_EQ(t->field("peers")->typeName, "list of path to a node with Settings");
}

TEST_F(RegistryTest, ReferencesReadAsPathsAndMethodsCallByName) {
    Node* a = root("A");
    Node* b = a->addChild("B");
    auto* s = a->addComponent<Settings>();
    const engine::TypeInfo* t = engine::registry().find("Settings");
    t->field("target")->set(*s, "A/B", ctx);
    t->field("nodes")->set(*s, Json::array({"A", "A/B"}), ctx);
    EXPECT_EQ(s->target.get(), b);
    EXPECT_EQ(t->field("target")->get(*s, engine::WriteContext{}), "A/B");
    EXPECT_EQ(t->field("nodes")->get(*s, engine::WriteContext{}), Json::array({"A", "A/B"}));

    engine::registry().call(*s, "Ping", nullptr, ctx);
    engine::registry().call(*s, "Take", Json::array({0.5}), ctx);
    EXPECT_EQ(s->calls, 1);
    EXPECT_FLOAT_EQ(s->lastArg, 0.5f);
    // Take needs one argument, so null, which suits Ping, is refused here.
    EXPECT_THROW(engine::registry().call(*s, "Take", nullptr, ctx), engine::ValueError);
    EXPECT_THROW(engine::registry().call(*s, "Missing", nullptr, ctx), engine::ValueError);
    EXPECT_EQ(engine::registry().call(*s, "Flip", Json::array({"Placing"}), ctx), "Sequence");
    EXPECT_EQ(a->getComponent("Settings"), s);

    // A destroyed reference writes back as null.
    b->destroy();
    frames(1);
    EXPECT_TRUE(t->field("target")->get(*s, engine::WriteContext{}).is_null());
}

TEST_F(RegistryTest, OwnCodecsAndListsReadWriteAndCopy) {
    Node* a = root("A");
    Node* b = a->addChild("B");
    Node* outside = root("Outside");
    auto* s = a->addComponent<Settings>();
    // Gives A/B a Settings of its own, without which it could not be read into the component list
    // "peers".
    auto* inner = b->addComponent<Settings>();
    auto* far = outside->addComponent<Settings>();
    const engine::TypeInfo* t = engine::registry().find("Settings");
    t->field("spans")->set(*s, Json::array({"1..2", "-3..4"}), ctx);
    ASSERT_EQ(s->spans.size(), 2u);
    EXPECT_EQ(s->spans[1].lo, -3);
    EXPECT_EQ(t->field("spans")->get(*s, {}), Json::array({"1..2", "-3..4"}));
    t->field("peers")->set(*s, Json::array({"A/B", "Outside"}), ctx);
    EXPECT_EQ(t->field("peers")->get(*s, {}), Json::array({"A/B", "Outside"}));
    t->field("nodes")->set(*s, Json::array({"A/B", "Outside"}), ctx);
    EXPECT_TRUE(t->field("size")->get(*s, {}).is_null());
    t->field("size")->set(*s, Json::array({3, 4}), ctx);
    ASSERT_TRUE(s->size);
    EXPECT_EQ(t->field("size")->get(*s, {}), Json::array({3.f, 4.f}));
    EXPECT_THROW(t->field("size")->set(*s, "big", ctx), engine::ValueError);
    // The y of 4 from the earlier [3, 4] survives the refused "big".
    EXPECT_FLOAT_EQ(s->size->y, 4);  // a bad value leaves it given as it was
    s->mode = static_cast<Mode>(5);  // no name: written as its number
    EXPECT_EQ(t->field("mode")->get(*s, {}), 5);

    // A copy of A's subtree: references inside it follow to the copies, the rest stay.
    Node* copyA = root("CopyA");
    Node* copyB = copyA->addChild("B");
    auto* copy = copyA->addComponent<Settings>();
    auto* copyInner = copyB->addComponent<Settings>();
    // Maps nodes and components alike, each original to its copy. Outside and its component are
    // left out on purpose, so references to them must pass through unchanged.
    const engine::RemapTable remap{{a, copyA}, {b, copyB}, {s, copy}, {inner, copyInner}};
    // The destination comes first, then the source.
    engine::copyFields(*copy, *s, remap);
    ASSERT_EQ(copy->peers.size(), 2u);
    // The source held inner, the Settings on A/B, so the copy must hold its counterpart under
    // CopyA.
    EXPECT_EQ(copy->peers[0].get(), copyInner);
    EXPECT_EQ(copy->peers[1].get(), far);
    ASSERT_EQ(copy->nodes.size(), 2u);
    EXPECT_EQ(copy->nodes[0].get(), copyB);
    EXPECT_EQ(copy->nodes[1].get(), outside);
    ASSERT_EQ(copy->spans.size(), 2u);
    EXPECT_EQ(copy->spans[0].hi, 2);
    ASSERT_TRUE(copy->size);
    EXPECT_FLOAT_EQ(copy->size->x, 3);
    t->field("size")->set(*s, nullptr, ctx);  // null: not given again
    EXPECT_FALSE(s->size);
}

// The value held when addStatic() runs is the one that comes back: the number goes from 7 to 42
// and back to 7. One static is changed through the registry and the other directly, and both must
// be restored.
TEST_F(RegistryTest, StaticsResetToTheirRegistrationValue) {
    engine::registry().addStatic("Test.number", &g_static);
    engine::registry().addStatic("Test.text", &g_staticText);
    const engine::StaticInfo* s = engine::registry().findStatic("Test.number");
    ASSERT_NE(s, nullptr);
    s->set(42, ctx);
    g_staticText = "changed";
    EXPECT_EQ(s->get(engine::WriteContext{}), 42);
    engine::registry().resetStatics();
    EXPECT_EQ(g_static, 7);
    EXPECT_EQ(g_staticText, "start");
}

// --- registration mistakes -------------------------------------------------------------------

class Twice : public engine::Behaviour {
  public:
    // The two defaults differ so that the value read back, 1 or 2, shows which registration was
    // kept.
    int first = 1;
    int second = 2;
    static void describe(engine::TypeBuilder<Twice>& t) {
        t.field("value", &Twice::first).field("value", &Twice::second);
    }
};

// Has no fields; it serves only to ask for a name that Settings already holds.
class Taken : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<Taken>&) {}
};

TEST_F(RegistryTest, DuplicateRegistrationsAreRefused) {
    engine::AssertsLogOnly logOnly;
    engine::log::Capture logs;

    // A setting named twice keeps the first one.
    const engine::TypeInfo& twice = engine::registry().add<Twice>("RegistryTwice");
    ASSERT_EQ(twice.fields.size(), 1u);
    Twice t;
    EXPECT_EQ(twice.field("value")->get(t, {}), 1);
    EXPECT_TRUE(logs.contains("RegistryTwice registers the setting 'value' twice"));

    // A type name taken by another class: the first class keeps it and the table stays sound.
    logs.clear();
    const engine::TypeInfo& kept = engine::registry().add<Taken>("Settings");
    // add() hands back the entry that already owns the name, so its result may describe another
    // class than the one asked for.
    EXPECT_EQ(&kept, engine::registry().find("Settings"));
    EXPECT_EQ(kept.type, std::type_index(typeid(Settings)));
    // Lookup by class must agree with lookup by name: the refused class is not found under its
    // type either.
    EXPECT_EQ(engine::registry().find<Taken>(), nullptr);
    EXPECT_EQ(engine::registry().find<Settings>(), &kept);
    EXPECT_TRUE(logs.contains(
        "the component type name 'Settings' is already registered for another class"));

    // The same class under its own name again is no mistake (each test set-up does it).
    logs.clear();
    EXPECT_EQ(&engine::registry().add<Settings>("Settings"), &kept);
    EXPECT_TRUE(logs.lines().empty());
}

}  // namespace
