#include "engine/physics/physics2d.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/physics/detail/shape.h"
#include "engine/render/draw_order.h"
#include "engine/render/drawable.h"
#include "engine/render/interface_cast.h"

namespace engine {

namespace {

// A snapshot of one collider with its world shape already built. The raw pointer is only good
// until handlers run, so `step` moves what it needs into the handles of a Contact before
// delivering.
struct Entry {
    Collider2D* collider = nullptr;
    std::uint64_t id = 0;
    detail::ColliderShape shape;
    // Drawing order: world before overlay, then sorting or overlay order, then tree order.
    int layer = 0;
    int order = 0;
    std::size_t seq = 0;
};

// Compares layer first, so an overlay entry of order 0 beats a world entry of order 50. `seq` is
// unique within one collection, so two entries never tie.
bool drawnAfter(const Entry& a, const Entry& b) {
    return std::tie(a.layer, a.order, a.seq) > std::tie(b.layer, b.order, b.seq);
}

// The first active Drawable in component order decides; later ones on the node are not looked at.
int sortingOrderOf(const Node& n) {
    for (auto& c : n.components())
        if (auto* d = interfaceCast<Drawable>(c.get()); d && c->isActiveAndEnabled())
            return d->sortingOrder();
    return 0;
}

// Visits a node before its children, and `seq` is shared across all roots, so a child ranks above
// its parent and a later sibling above an earlier one. An inactive node cuts off its whole
// subtree.
void walk(Node& n, bool overlay, int overlayOrder, std::size_t& seq, std::vector<Entry>& out) {
    if (!n.activeInHierarchy()) return;
    for (auto& c : n.components()) {
        auto* col = interfaceCast<Collider2D>(c.get());
        if (!col || !col->isActiveAndEnabled()) continue;
        Entry e;
        e.collider = col;
        e.id = col->id();
        col->buildShape(e.shape);
        if (e.shape.empty()) continue;
        e.layer = overlay ? 1 : 0;
        // Under an overlay the canvas order replaces the node's own sorting order, leaving tree
        // order to separate colliders of one canvas.
        e.order = overlay ? overlayOrder : sortingOrderOf(n);
        e.seq = seq++;
        out.push_back(std::move(e));
    }
    for (std::size_t i = 0; i < n.children().size(); ++i)
        walk(*n.children()[i], overlay, overlayOrder, seq, out);
}

// Every collider that is there now, in tree order.
std::vector<Entry> collect(Engine& engine) {
    std::vector<Entry> out;
    std::size_t seq = 0;
    for (Scene* sc : {&engine.scene(), &engine.keepAliveScene()})
        for (std::size_t i = 0; i < sc->roots().size(); ++i) {
            Node& root = *sc->roots()[i];
            std::optional<int> overlay = overlayOrderOf(root);  // as the render pass draws it
            walk(root, overlay.has_value(), overlay.value_or(0), seq, out);
        }
    return out;
}

enum class Kind { Enter, Stay, Exit };

// Every component of `self` hears of `other`. The component list is copied first: a handler
// may add or destroy components.
bool deliver(Kind kind, Node* self, Collider2D* other) {
    // False means nobody could be told. `step` stores this result as the side's heard flag, so
    // such a side gets no stay or exit for the pair later.
    if (!self || !other) return false;
    std::vector<Handle<Component>> targets;
    for (auto& c : self->components()) targets.emplace_back(c.get());
    Handle<Collider2D> otherHandle(other);
    for (auto& h : targets) {
        Component* c = h.get();
        Collider2D* o = otherHandle.get();
        // Looked up again for each target, as the previous handler may have destroyed `other`.
        // That ends the delivery, whereas a lost target is merely skipped.
        if (!o) break;
        if (!c || c->lifeState().destroyed) continue;
        switch (kind) {
            case Kind::Enter:
                c->onTriggerEnter2D(*o);
                break;
            case Kind::Stay:
                c->onTriggerStay2D(*o);
                break;
            case Kind::Exit:
                c->onTriggerExit2D(*o);
                break;
        }
    }
    return true;
}

bool pairLess(std::uint64_t a1, std::uint64_t b1, std::uint64_t a2, std::uint64_t b2) {
    return a1 < a2 || (a1 == a2 && b1 < b2);
}

}  // namespace

Physics2D::Physics2D() = default;
Physics2D::~Physics2D() = default;

void Physics2D::update(Engine& engine, float dt) {
    double fixed = engine.time().fixedDeltaTime;
    // The negated comparisons also turn away NaN, and an infinite `dt` would never drain from the
    // accumulator.
    if (!(dt > 0) || !std::isfinite(dt) || !(fixed > 0)) return;
    // With a fixed step of 0.02, a frame of 0.05 runs two steps and keeps 0.01. A frame of 0.13 at
    // a limit of 4 runs four, leaving 0.05, which the remainder below cuts to 0.01.
    accumulator_ += dt;
    int limit = std::max(1, maxStepsPerFrame);
    // The small margin keeps steps on the beat when frames add up to a whole step exactly.
    for (int n = 0; n < limit && accumulator_ + 1e-7 >= fixed; ++n) {
        // The margin may admit a step slightly early, so the difference is clamped to stop it
        // going below zero.
        accumulator_ = std::max(0.0, accumulator_ - fixed);
        step(engine);
    }
    // Behind by more than the limit: let it go rather than spiral.
    if (accumulator_ >= fixed) accumulator_ = std::fmod(accumulator_, fixed);
}

void Physics2D::step(Engine& engine) {
    if (stepping_) return;  // a handler asking for a step inside a step
    stepping_ = true;
    ++steps_;
    // Stand-ins of colliders destroyed since the last step serve this step's exits only.
    std::map<std::uint64_t, StandIn> retiring = std::move(standIns_);
    standIns_.clear();

    std::vector<Entry> live = collect(engine);
    std::vector<std::size_t> byX(live.size());
    std::iota(byX.begin(), byX.end(), 0);
    std::sort(byX.begin(), byX.end(), [&](std::size_t i, std::size_t j) {
        return live[i].shape.min.x < live[j].shape.min.x ||
               (live[i].shape.min.x == live[j].shape.min.x && live[i].id < live[j].id);
    });

    // Only pairs with a trigger count: a plain collider looks ahead only at triggers, so a
    // crowd of plain pieces costs no pair tests at all.
    std::vector<std::size_t> triggersByX;  // positions in byX
    for (std::size_t i = 0; i < byX.size(); ++i)
        if (live[byX[i]].collider->isTrigger) triggersByX.push_back(i);
    std::vector<Contact> now;
    for (std::size_t i = 0; i < byX.size(); ++i) {
        const Entry& a = live[byX[i]];
        const bool trigger = a.collider->isTrigger;
        auto t = std::upper_bound(triggersByX.begin(), triggersByX.end(), i);
        for (std::size_t j = i + 1;; ++j) {
            if (!trigger) {
                if (t == triggersByX.end()) break;
                j = *t++;
            }
            if (j >= byX.size()) break;
            const Entry& b = live[byX[j]];
            if (b.shape.min.x > a.shape.max.x) break;
            if (!detail::shapesOverlap(a.shape, b.shape)) continue;
            const Entry& lo = a.id < b.id ? a : b;
            const Entry& hi = a.id < b.id ? b : a;
            now.push_back(
                {lo.id, hi.id, lo.collider, hi.collider, lo.collider->node(), hi.collider->node()});
        }
    }
    std::sort(now.begin(), now.end(),
              [](const Contact& x, const Contact& y) { return pairLess(x.a, x.b, y.a, y.b); });

    // Pairs that go on keep what their sides have heard.
    std::vector<Contact> exits;
    std::vector<std::size_t> enters, stays;  // into `now`
    std::size_t i = 0, j = 0;
    while (i < contacts_.size() || j < now.size()) {
        if (j == now.size() || (i < contacts_.size() &&
                                pairLess(contacts_[i].a, contacts_[i].b, now[j].a, now[j].b))) {
            exits.push_back(contacts_[i++]);
        } else if (i == contacts_.size() ||
                   pairLess(now[j].a, now[j].b, contacts_[i].a, contacts_[i].b)) {
            enters.push_back(j++);
        } else {
            now[j].heardA = contacts_[i].heardA;
            now[j].heardB = contacts_[i].heardB;
            stays.push_back(j++);
            ++i;
        }
    }
    contacts_ = std::move(now);

    // Delivery. Handlers cannot start a step, so `contacts_` holds still; a handler that
    // destroys at once (a scene replaced) only empties handles, which are checked each time.
    auto standIn = [&](std::uint64_t id) -> Collider2D* {
        auto it = retiring.find(id);
        return it == retiring.end() ? nullptr : it->second.collider;
    };
    for (auto& c : exits) {
        Collider2D* a = c.ca ? c.ca.get() : standIn(c.a);
        Collider2D* b = c.cb ? c.cb.get() : standIn(c.b);
        if (c.heardA) deliver(Kind::Exit, c.na.get(), b);
        if (c.heardB) deliver(Kind::Exit, c.nb.get(), a);
    }
    for (std::size_t k : enters) {
        Contact& c = contacts_[k];
        c.heardA = deliver(Kind::Enter, c.na.get(), c.cb.get());
        c.heardB = deliver(Kind::Enter, c.nb.get(), c.ca.get());
    }
    for (std::size_t k : stays) {
        Contact& c = contacts_[k];
        if (c.heardA) deliver(Kind::Stay, c.na.get(), c.cb.get());
        if (c.heardB) deliver(Kind::Stay, c.nb.get(), c.ca.get());
    }
    stepping_ = false;
}

void Physics2D::colliderDestroyed(Collider2D& collider) {
    std::uint64_t id = collider.id();
    Node* n = collider.node();
    if (!n || standIns_.count(id)) return;
    // Only a collider in a stored pair can owe an exit, so others cost no copy.
    bool inContact = std::any_of(contacts_.begin(), contacts_.end(),
                                 [id](const Contact& c) { return c.a == id || c.b == id; });
    if (!inContact) return;
    // A detached node with the same name, place and collider settings, outside every scene,
    // so it gets no hooks and is never found by a query.
    StandIn s;
    s.node = std::make_unique<Node>(n->name());
    s.node->setPivot(n->pivot());
    s.node->setSizeDelta(n->size());
    s.node->setPosition(n->position());
    s.node->setRotation(n->rotation());
    // The detached node has no parent to inherit from, so the full scale goes in as its local
    // scale.
    s.node->setLocalScale(n->lossyScale());
    std::unique_ptr<Collider2D> copy = collider.clone();
    // Taken before ownership moves into the node, which then keeps the copy alive.
    s.collider = copy.get();
    s.node->addComponent(std::move(copy));
    standIns_[id] = std::move(s);
}

Collider2D* Physics2D::overlapPoint(glm::vec2 worldPoint) const {
    Engine* e = Engine::current();
    if (!e) return nullptr;
    const Entry* top = nullptr;
    std::vector<Entry> live = collect(*e);
    // Rank is compared first, so the exact shape test is skipped for entries that lie below the
    // best hit so far.
    for (auto& en : live)
        if ((!top || drawnAfter(en, *top)) && detail::shapeContains(en.shape, worldPoint))
            top = &en;
    return top ? top->collider : nullptr;
}

std::vector<Collider2D*> Physics2D::overlapPointAll(glm::vec2 worldPoint) const {
    std::vector<Collider2D*> out;
    Engine* e = Engine::current();
    if (!e) return out;
    std::vector<Entry> live = collect(*e);
    std::vector<const Entry*> hits;
    for (auto& en : live)
        if (detail::shapeContains(en.shape, worldPoint)) hits.push_back(&en);
    std::sort(hits.begin(), hits.end(),
              [](const Entry* a, const Entry* b) { return drawnAfter(*a, *b); });
    for (auto* h : hits) out.push_back(h->collider);
    return out;
}

// Unlike a step, this applies no trigger test: two solid colliders that overlap are reported too.
std::vector<Collider2D*> Physics2D::overlapCollider(const Collider2D& collider) const {
    std::vector<Collider2D*> out;
    Engine* e = Engine::current();
    if (!e || !collider.isActiveAndEnabled()) return out;
    detail::ColliderShape mine;
    collider.buildShape(mine);
    if (mine.empty()) return out;
    std::vector<Entry> live = collect(*e);
    std::sort(live.begin(), live.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
    for (auto& en : live)
        if (en.collider != &collider && detail::shapesOverlap(mine, en.shape))
            out.push_back(en.collider);
    return out;
}

std::vector<Collider2D*> Physics2D::contactsOf(const Collider2D& collider) const {
    std::vector<std::pair<std::uint64_t, Collider2D*>> found;
    std::uint64_t id = collider.id();
    // Matches by id, not pointer. The two ids of a pair differ, so at most one test succeeds, and
    // a partner destroyed since the step is left out.
    for (auto& c : contacts_) {
        if (c.a == id && c.cb) found.emplace_back(c.b, c.cb.get());
        if (c.b == id && c.ca) found.emplace_back(c.a, c.ca.get());
    }
    std::sort(found.begin(), found.end());
    std::vector<Collider2D*> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

}  // namespace engine
