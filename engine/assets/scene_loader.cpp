/*
 * Turns parsed JSON into nodes, components and scenes, and copies live node trees. A tree is made
 * in two passes: Builder::build creates nodes and components and queues the component settings,
 * then applySettings writes them, so a setting may refer to a node that comes later. A template
 * gets a Builder of its own, which finishes both passes before the using file's keys apply, while
 * the report and the budget stay shared. Problems are logged and collected, and building goes on
 * where it can. Copying a live tree likewise makes the objects first and fills in their fields
 * afterwards.
 */
#include "engine/assets/scene_loader.h"

#include "engine/assets/json_file.h"
#include "engine/assets/resources.h"
#include "engine/core/codecs.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"

namespace engine {

using Json = nlohmann::json;

// Breaks go between entries only, so an empty report gives an empty string.
std::string LoadReport::text() const {
    std::string s;
    for (auto& e : errors) {
        if (!s.empty()) s += "\n";
        s += e;
    }
    return s;
}

namespace {

// Counts templates entered one inside another, not child nodes. The file itself is at 0, so
// sixteen nested templates are built and the seventeenth is refused.
constexpr int kMaxTemplateDepth = 16;
// What one file load or one instantiation may build, templates inside it included: far above
// any level, well below what would exhaust memory (a template using itself a few times) or the
// stack (nodes nested through templates).
constexpr int kMaxNodesPerBuild = 20000;
// Tested before the count goes up, so 128 nested levels are built and the next is refused. A node
// made from a template takes at least two levels and two nodes of the budget: one for the object
// naming the template, one for the template's root.
constexpr int kMaxNodeDepth = 128;

// Shared by a build and the template builds inside it.
struct BuildBudget {
    // Grows for the whole build, while depth falls back as each node is finished.
    int nodes = 0;
    int depth = 0;
    bool stopped = false;  // a limit was reached (and reported once)
};

// Where a reference path is looked up: the roots of a scene being built, or a template's root.
struct Namespace {
    // At most one of the two is set. Both null means no root exists yet, and build then fills in
    // the first node it makes.
    Scene* scene = nullptr;
    Node* root = nullptr;
};

class TreeContext : public ReadContext {
  public:
    explicit TreeContext(Namespace ns) : ns_(ns) {}
    Node* findNode(std::string_view path) override {
        if (ns_.scene) return ns_.scene->find(path);
        if (!ns_.root) return nullptr;
        // Both "." and the empty path mean the root itself, and "./Lid" finds the same node as
        // "Lid". In a scene the path is passed on unchanged.
        if (path == "." || path.empty()) return ns_.root;
        if (path.substr(0, 2) == "./") path.remove_prefix(2);
        return ns_.root->find(path);
    }

  private:
    Namespace ns_;
};

struct PendingSettings {
    // Points into a tree still being built, which must stay alive until applySettings has run.
    Component* component;
    Json settings;
    std::string location;  // JSON pointer of the component object
    std::string file;
    Namespace ns;
};

class Builder {
  public:
    // Both are held by reference, so a template's Builder reports to the same place and spends the
    // same budget as the one that made it.
    Builder(LoadReport& report, BuildBudget& budget) : report_(report), budget_(budget) {}

    void error(const std::string& file, const std::string& where, const std::string& what) {
        std::string line = file + ": " + (where.empty() ? "/" : where) + ": " + what;
        log::error(line);
        report_.errors.push_back(std::move(line));
    }

    // Builds one node object (and its subtree). Returns null when it cannot be built at all.
    std::unique_ptr<Node> build(const Json& j, const std::string& file, const std::string& where,
                                Namespace ns, int depth) {
        if (!j.is_object()) {
            error(file, where, "expected a node object, found " + describeJson(j));
            return nullptr;
        }
        // After a limit was hit, the remaining siblings and children end here without another
        // message.
        if (budget_.stopped) return nullptr;
        if (budget_.nodes >= kMaxNodesPerBuild)
            return stop(file, where,
                        "more than " + std::to_string(kMaxNodesPerBuild) +
                            " nodes in one build (a template that uses itself?)");
        if (budget_.depth >= kMaxNodeDepth)
            return stop(file, where,
                        "nodes nest deeper than " + std::to_string(kMaxNodeDepth) +
                            " levels (templates included)");
        ++budget_.nodes;
        // Brings the depth back down on every way out of build, early returns and exceptions
        // included.
        struct Deeper {
            int& depth;
            explicit Deeper(int& d) : depth(++d) {}
            ~Deeper() { --depth; }
        } deeper(budget_.depth);
        std::unique_ptr<Node> node;
        if (auto t = j.find("template"); t != j.end()) {
            node = buildFromTemplate(*t, file, where + "/template", depth);
            // Without its template the node is left out, its own components and children too. The
            // cause has already been reported.
            if (!node) return nullptr;
        } else {
            node = std::make_unique<Node>("Node");
        }
        // A template's own references resolve inside it; this file's resolve in its namespace.
        if (!ns.scene && !ns.root) ns.root = node.get();
        // From here on the node is returned whatever errors its keys bring. addComponent queues
        // raw pointers into it, and these would dangle if it were dropped while the queue lived
        // on.
        applyNodeKeys(*node, j, file, where, ns, depth);
        if (auto o = j.find("overrides"); o != j.end()) {
            if (!o->is_object()) {
                error(file, where + "/overrides", "expected an object of path: node keys");
            } else {
                // Paths start at this node and can also reach children its own keys have just
                // added. nlohmann::json keeps object keys sorted, so overrides apply in path
                // order, not file order: "Cup" comes before "Cup/Lid".
                for (auto& [path, keys] : o->items()) {
                    Node* target = node->find(path);
                    std::string w = where + "/overrides/" + escapePointer(path);
                    if (!target) {
                        error(file, w,
                              "expected a path inside the template, no node at '" + path + "'");
                        continue;
                    }
                    if (!keys.is_object()) {
                        error(file, w, "expected an object of node keys");
                        continue;
                    }
                    applyNodeKeys(*target, keys, file, w, ns, depth);
                }
            }
        }
        return node;
    }

    void applySettings() {
        // Settings are applied once every node of the file exists, so references resolve.
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            PendingSettings& p = pending_[i];
            const TypeInfo* info = p.component->typeInfo();
            TreeContext ctx(p.ns);
            for (auto& [key, value] : p.settings.items()) {
                // addComponent has already dealt with these two.
                if (key == "type" || key == "enabled") continue;
                const FieldInfo* f = info ? info->field(key) : nullptr;
                std::string w = p.location + "/" + escapePointer(key);
                if (!f) {
                    error(p.file, w, "no setting '" + key + "' on " + (info ? info->name : "?"));
                    continue;
                }
                if (!f->set) {
                    error(p.file, w, "'" + key + "' cannot be set");
                    continue;
                }
                // A failing setting is reported and the loop goes on with the next key. The text
                // of a ValueError is used as it is; other exceptions get a prefix.
                try {
                    f->set(*p.component, value, ctx);
                } catch (const ValueError& e) {
                    error(p.file, w, e.what());
                } catch (const std::exception& e) {
                    error(p.file, w, std::string("could not be applied: ") + e.what());
                }
            }
        }
        pending_.clear();
    }

  private:
    // Over a limit: said once, and nothing more of this build is made.
    std::unique_ptr<Node> stop(const std::string& file, const std::string& where,
                               const std::string& what) {
        // Only the first limit hit is reported. The flag sits in the shared budget, so it also
        // ends the builds around this one.
        if (!budget_.stopped) error(file, where, what + "; the rest is left out");
        budget_.stopped = true;
        return nullptr;
    }

    // Escapes a key as JSON Pointer requires, so that one containing slashes stays a single step
    // of the location: "Cup/Lid" becomes "Cup~1Lid". Going character by character keeps the tilde
    // written for a slash from being escaped again.
    static std::string escapePointer(const std::string& s) {
        std::string out;
        for (char c : s) {
            if (c == '~')
                out += "~0";
            else if (c == '/')
                out += "~1";
            else
                out += c;
        }
        return out;
    }

    std::unique_ptr<Node> buildFromTemplate(const Json& t, const std::string& file,
                                            const std::string& where, int depth) {
        if (!t.is_string()) {
            error(file, where, "expected a template path, found " + describeJson(t));
            return nullptr;
        }
        // Goes through stop, not error, so the whole build ends here and not just this branch.
        if (depth >= kMaxTemplateDepth)
            return stop(file, where, "templates nest too deep (a template that uses itself?)");
        Engine* e = Engine::current();
        // Templates come from the current engine's resources. With no engine, each template path
        // ends in the error below.
        std::shared_ptr<Template> templ = e ? e->resources().templ(t.get<std::string>()) : nullptr;
        if (!templ) {
            error(file, where,
                  "expected a template path, none named '" + t.get<std::string>() + "'");
            return nullptr;
        }
        // The template is complete (settings and references resolved as authored) before
        // the using file's keys and overrides change it.
        Builder inner(report_, budget_);
        // The template's file label and an empty location start the error path afresh, so a
        // problem inside the template is reported against its own file. The empty Namespace makes
        // its root the place where its references start. The queue belongs to inner, so its
        // settings must be applied before inner goes out of scope.
        auto node = inner.build(templ->root, templ->file.string(), "", Namespace{}, depth + 1);
        if (node) inner.applySettings();
        return node;
    }

    void applyNodeKeys(Node& node, const Json& j, const std::string& file, const std::string& where,
                       Namespace ns, int depth) {
        NoPaths plain;
        // True only when the key is present and the codec accepted it. The setters below depend on
        // that: a missing or bad key leaves the node's value, perhaps one from a template, as it
        // was. The type of the variable selects the codec.
        auto read = [&](const char* key, auto& value) -> bool {
            auto it = j.find(key);
            if (it == j.end()) return false;
            try {
                Codec<std::decay_t<decltype(value)>>::read(*it, value, plain);
                return true;
            } catch (const ValueError& e) {
                error(file, where + "/" + key, e.what());
                return false;
            }
        };
        // An unknown key is reported but does not keep the others from being applied. Not all
        // known keys are read in this function: build handles "template" and "overrides", and
        // buildScene handles "keepAlive".
        for (auto& [key, v] : j.items()) {
            static const char* known[] = {"name",     "active",   "rect",      "position",
                                          "rotation", "scale",    "keepAlive", "components",
                                          "children", "template", "overrides", "comment"};
            bool ok = false;
            for (const char* k : known) ok = ok || key == k;
            if (!ok) error(file, where + "/" + key, "unknown node key '" + key + "'");
        }
        std::string name;
        if (read("name", name)) node.setName(name);
        bool active = true;
        if (read("active", active)) node.setActive(active);
        // Comes before "position", so when both are given the position is written last.
        if (auto r = j.find("rect"); r != j.end()) applyRect(node, *r, file, where + "/rect");
        glm::vec3 pos;
        if (read("position", pos)) node.setLocalPosition(pos);
        if (auto r = j.find("rotation"); r != j.end()) {
            // A bare number turns about z only: 90 gives the angles (0, 0, 90).
            if (r->is_number()) {
                float z = 0;
                if (read("rotation", z)) node.setLocalEulerAngles({0, 0, z});
            } else {
                glm::vec3 e{0, 0, 0};
                if (read("rotation", e)) node.setLocalEulerAngles(e);
            }
        }
        if (auto s = j.find("scale"); s != j.end()) {
            // A single number scales the three axes alike: 2 gives (2, 2, 2).
            if (s->is_number()) {
                float f = 1;
                if (read("scale", f)) node.setLocalScale({f, f, f});
            } else {
                // Starts at 1 so that an axis the codec leaves untouched keeps its normal size.
                glm::vec3 sc{1, 1, 1};
                if (read("scale", sc)) node.setLocalScale(sc);
            }
        }
        if (auto c = j.find("components"); c != j.end()) {
            if (!c->is_array()) {
                error(file, where + "/components", "expected a list of components");
            } else {
                for (std::size_t i = 0; i < c->size(); ++i)
                    addComponent(node, (*c)[i], file, where + "/components/" + std::to_string(i),
                                 ns);
            }
        }
        if (auto c = j.find("children"); c != j.end()) {
            if (!c->is_array()) {
                error(file, where + "/children", "expected a list of nodes");
            } else {
                for (std::size_t i = 0; i < c->size(); ++i) {
                    // The depth is passed on unchanged because it counts templates only; the
                    // nesting of nodes is counted in the budget.
                    auto child =
                        build((*c)[i], file, where + "/children/" + std::to_string(i), ns, depth);
                    // A child that could not be built is left out and its siblings are kept.
                    if (child) node.insertChildInternal(std::move(child));
                }
            }
        }
    }

    void applyRect(Node& node, const Json& r, const std::string& file, const std::string& where) {
        if (!r.is_object()) {
            error(file, where, "expected a rect object {anchors, pivot, pos, size}");
            return;
        }
        NoPaths plain;
        // Follows the same rule as read in applyNodeKeys: false means the node's value is to be
        // left alone.
        auto vec = [&](const char* key, glm::vec2& out) -> bool {
            auto it = r.find(key);
            if (it == r.end()) return false;
            try {
                Codec<glm::vec2>::read(*it, out, plain);
                return true;
            } catch (const ValueError& e) {
                error(file, where + "/" + key, e.what());
                return false;
            }
        };
        for (auto& [key, v] : r.items()) {
            if (key != "anchors" && key != "anchorMin" && key != "anchorMax" && key != "pivot" &&
                key != "pos" && key != "size" && key != "z")
                error(file, where + "/" + key, "unknown rect key '" + key + "'");
        }
        glm::vec2 v;
        // Sets both corners first, so a single corner given beside it wins. With anchors [0.5,
        // 0.5] and anchorMax [1, 1] the result is min (0.5, 0.5) and max (1, 1).
        if (vec("anchors", v)) node.setAnchors(v, v);
        if (vec("anchorMin", v)) node.setAnchorMin(v);
        if (vec("anchorMax", v)) node.setAnchorMax(v);
        if (vec("pivot", v)) node.setPivot(v);
        if (vec("size", v)) node.setSizeDelta(v);
        if (vec("pos", v)) node.setAnchoredPosition(v);
        // Must follow "pos": it takes the local x and y as they stand by now and replaces only z.
        if (auto z = r.find("z"); z != r.end()) {
            try {
                float value = 0;
                Codec<float>::read(*z, value, plain);
                glm::vec3 lp = node.localPosition();
                node.setLocalPosition({lp.x, lp.y, value});
            } catch (const ValueError& e) {
                error(file, where + "/z", e.what());
            }
        }
    }

    void addComponent(Node& node, const Json& c, const std::string& file, const std::string& where,
                      Namespace ns) {
        if (!c.is_object()) {
            error(file, where, "expected a component object {\"type\": ...}");
            return;
        }
        auto t = c.find("type");
        if (t == c.end() || !t->is_string()) {
            error(file, where + "/type", "expected the component's type name");
            return;
        }
        std::string typeName = t->get<std::string>();
        const TypeInfo* info = registry().find(typeName);
        // A type registered without a create function cannot be made from JSON and is reported
        // like an unknown one.
        if (!info || !info->create) {
            error(file, where + "/type", "unknown component type '" + typeName + "'");
            return;
        }
        Component* comp = nullptr;
        // A component of this type already on the node, from a template or from earlier in the
        // list, is updated instead of doubled. typeid on the reference gives the dynamic type, so
        // a derived class does not match its base. With several matches the last is taken.
        for (auto& existing : node.components()) {
            Component& held = *existing;
            if (std::type_index(typeid(held)) == info->type) comp = &held;
        }
        if (!comp) comp = node.addComponent(info->create());
        // Set at once because it needs no references; the other settings wait in the queue.
        if (auto en = c.find("enabled"); en != c.end()) {
            if (auto* b = dynamic_cast<Behaviour*>(comp); b && en->is_boolean())
                b->setEnabled(en->get<bool>());
            else if (!en->is_boolean())
                error(file, where + "/enabled",
                      "expected true or false, found " + describeJson(*en));
        }
        // The JSON object is copied into the queue. For a component that came from a template, the
        // template's settings were written earlier by the inner Builder, so the values queued here
        // replace them key by key.
        pending_.push_back({comp, c, where, file, ns});
    }

    LoadReport& report_;
    BuildBudget& budget_;
    std::vector<PendingSettings> pending_;
};

}  // namespace

// A content file must never take the game down: whatever escapes the checks above becomes one
// more error of the file, and nothing is built.
template <class Build>
auto guarded(const std::string& fileLabel, LoadReport& report, Build&& build) -> decltype(build()) {
    // A half-built tree is owned by unique_ptrs inside build, so unwinding frees it before the
    // error is recorded. The return type of build must accept nullptr.
    try {
        return build();
    } catch (const std::exception& e) {
        std::string line = fileLabel + ": /: could not be built: " + e.what();
        log::error(line);
        report.errors.push_back(std::move(line));
        return nullptr;
    }
}

std::unique_ptr<Node> buildNodeTree(const Json& node, const std::string& fileLabel,
                                    LoadReport& report) {
    return guarded(fileLabel, report, [&] {
        // The budget is new for each call, so the limits hold for one tree and not across calls.
        // Errors are added to whatever the report already holds.
        BuildBudget budget;
        Builder b(report, budget);
        auto root = b.build(node, fileLabel, "", Namespace{}, 0);
        if (root) b.applySettings();
        return root;
    });
}

std::unique_ptr<Scene> buildScene(const Json& doc, const std::string& name,
                                  const std::string& fileLabel, LoadReport& report) {
    return guarded(fileLabel, report, [&]() -> std::unique_ptr<Scene> {
        BuildBudget budget;
        Builder b(report, budget);
        auto scene = std::make_unique<Scene>(name);
        // Without a list of roots there is nothing to build, so the result is null. A bad entry in
        // the list costs only that root.
        if (!doc.is_object() || !doc.contains("roots") || !doc["roots"].is_array()) {
            b.error(fileLabel, "", "expected a scene object {\"roots\": [nodes]}");
            return nullptr;
        }
        const Json& roots = doc["roots"];
        Namespace ns{scene.get(), nullptr};
        for (std::size_t i = 0; i < roots.size(); ++i) {
            const std::string where = "/roots/" + std::to_string(i);
            auto n = b.build(roots[i], fileLabel, where, ns, 0);
            if (!n) continue;
            // A root that was built came from a JSON object, so looking up a key is valid here.
            // The raw pointer is noted before ownership moves to the scene, which leaves the node
            // at the same address.
            if (auto k = roots[i].find("keepAlive"); k != roots[i].end()) {
                if (!k->is_boolean())
                    b.error(fileLabel, where + "/keepAlive",
                            "expected true or false, found " + describeJson(*k));
                else if (k->get<bool>())
                    report.keepAlive.push_back(n.get());
            }
            scene->addRoot(std::move(n));
        }
        // Runs after the last root was added, because references are looked up in the scene
        // itself. A setting under the first root may therefore name a node under the second.
        b.applySettings();
        return scene;
    });
}

std::unique_ptr<Scene> loadSceneFile(const std::filesystem::path& file, const std::string& name,
                                     LoadReport& report) {
    Json doc;
    std::string error;
    if (!readJsonFile(file, doc, error)) {
        log::error("scene cannot be read: " + error);
        report.errors.push_back(error);
        return nullptr;
    }
    // The path only labels errors; the scene is called by the name passed in.
    return buildScene(doc, name, file.string(), report);
}

Node* instantiate(const Template& templ, Node* parent, LoadReport* report) {
    LoadReport local;
    // Without a caller's report the errors gather in a local one that is dropped, and only the log
    // keeps them.
    LoadReport& r = report ? *report : local;
    auto tree = buildNodeTree(templ.root, templ.file.string(), r);
    // Errors in the report do not by themselves lead here: a tree with some bad settings is still
    // placed.
    if (!tree) return nullptr;
    // Taken before the move below, which leaves tree empty.
    Node* raw = tree.get();
    if (parent) {
        parent->insertChildInternal(std::move(tree));
    } else if (Engine* e = Engine::current()) {
        e->scene().addRoot(std::move(tree));
    } else {
        return nullptr;  // nowhere to put it
    }
    return raw;
}

namespace {
// First half of a copy: makes the nodes and components, noting each original with its copy in
// remap and each pair of components in comps. Registered fields are left to the caller, since a
// reference may point to a part of the tree that has no copy yet.
std::unique_ptr<Node> copyTree(const Node& src, RemapTable& remap,
                               std::vector<std::pair<Component*, const Component*>>& comps) {
    auto n = std::make_unique<Node>(src.name());
    remap[&src] = n.get();
    n->setActive(src.activeSelf());
    n->setAnchors(src.anchorMin(), src.anchorMax());
    n->setPivot(src.pivot());
    n->setSizeDelta(src.sizeDelta());
    n->setAnchoredPosition(src.anchoredPosition());
    n->setLocalScale(src.localScale());
    n->setLocalEulerAngles(src.localEulerAngles());
    for (auto& c : src.components()) {
        const TypeInfo* info = c->typeInfo();
        // A component skipped here enters neither table, so no field copy is tried for it either.
        if (!info || !info->create) {
            log::warning("instantiate: component of '" + src.name() +
                         "' has no registered type and is not copied");
            continue;
        }
        Component* copy = n->addComponent(info->create());
        // The static_cast relies on create making the same type as the original: if the copy is a
        // Behaviour, so is the original.
        if (auto* b = dynamic_cast<Behaviour*>(copy))
            b->setEnabled(static_cast<const Behaviour&>(*c).enabled());
        remap[c.get()] = copy;
        comps.emplace_back(copy, c.get());
    }
    for (auto& ch : src.children()) n->insertChildInternal(copyTree(*ch, remap, comps));
    return n;
}
}  // namespace

Node* instantiate(const Node& original, Node* parent) {
    RemapTable remap;
    std::vector<std::pair<Component*, const Component*>> comps;
    auto tree = copyTree(original, remap, comps);
    // Runs once remap covers the whole tree, so a reference can be turned to its copy whether it
    // points up, down or sideways. It also comes before attaching, so the new parent receives a
    // tree with its fields filled in.
    for (auto& [dst, src] : comps) copyFields(*dst, *src, remap);
    Node* raw = tree.get();
    if (parent) {
        parent->insertChildInternal(std::move(tree));
    } else if (Engine* e = Engine::current()) {
        e->scene().addRoot(std::move(tree));
    } else {
        // With neither a parent nor an engine, the finished copy is freed on return.
        return nullptr;
    }
    return raw;
}

}  // namespace engine
