/*
 * Maintains a tree of owned nodes and works out their sizes and world transforms on demand. The
 * transform setters store local values and call markDirty, which drops the cached results of the
 * node and its subtree; a later getter rebuilds them, asking the parent first. Inserting or
 * switching a node first settles the active flags from the top down, then refreshes the component
 * lifecycle once for that subtree. Deletion has two stages: destroy() queues the node with the
 * engine, and destroyNowInternal() delivers the closing hooks while the tree is still whole, then
 * unlinks and frees it.
 */
#include "engine/core/node.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/assert.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"

namespace engine {

float normalizeDegrees(float degrees) {
    float d = std::fmod(degrees, 360.f);
    // fmod keeps the sign of its input: -450 leaves -90, which becomes 270 here.
    if (d < 0) d += 360.f;
    // Round-off just below 360 (or a tiny negative) reads as 0.
    if (d >= 360.f - 1e-4f) d = 0.f;
    return d;
}

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
    // Children and components go with the node; their handles expire first.
    for (auto& c : components_) c->expireHandles();
    expireHandles();
}

// Only a root keeps its scene pointer, because insertChildInternal clears it on a child, so the
// answer is looked up at the top of the tree.
Scene* Node::scene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return n->scene_;
}

Node* Node::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index].get();
}

Node* Node::findChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

Node* resolvePathSegment(const std::vector<std::unique_ptr<Node>>& children,
                         std::string_view segment) {
    // "#2" means the third child. A bad number ("#2x", "#-1") or one past the end gives nullptr
    // and is not tried as a name; a lone "#" is an ordinary name.
    if (segment.size() > 1 && segment[0] == '#') {
        int k = -1;
        auto [p, ec] = std::from_chars(segment.data() + 1, segment.data() + segment.size(), k);
        if (ec == std::errc() && p == segment.data() + segment.size() && k >= 0 &&
            k < static_cast<int>(children.size()))
            return children[k].get();
        return nullptr;
    }
    for (auto& c : children)
        if (c->name() == segment) return c.get();
    return nullptr;
}

Node* Node::find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty and "." segments stay on the current node, so "A//B" equals "A/B" and an empty
        // path returns this node itself.
        if (seg.empty() || seg == ".") continue;
        cur = resolvePathSegment(cur->children_, seg);
    }
    return const_cast<Node*>(cur);
}

Node* Node::root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

std::string Node::path() const {
    std::string p = name_;
    for (const Node* n = parent_; n; n = n->parent_) p = n->name_ + "/" + p;
    return p;
}

bool Node::isDescendantOf(const Node* other) const {
    for (const Node* n = parent_; n; n = n->parent_)
        if (n == other) return true;
    return false;
}

Node* Node::addChild(std::string name) {
    auto n = std::make_unique<Node>(std::move(name));
    Node* raw = n.get();
    insertChildInternal(std::move(n));
    return raw;
}

// The parent link must be set before the refreshes, which read it. An index outside the range,
// such as the default -1, appends. The active flags are settled without notifying, so the
// lifecycle refresh at the end sees the subtree already in its final state.
void Node::insertChildInternal(std::unique_ptr<Node> child, int index) {
    child->parent_ = this;
    child->scene_ = nullptr;
    if (index < 0 || index > childCount()) index = childCount();
    Node* raw = child.get();
    children_.insert(children_.begin() + index, std::move(child));
    raw->markDirty();
    raw->refreshActiveInHierarchy(false);
    refreshLifecycle(*raw);
}

std::unique_ptr<Node> Node::detachChildInternal(Node* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == child) {
            // Ownership is moved out before the slot is erased; otherwise erasing would delete the
            // node. The caller now owns it, and letting the result go deletes the subtree.
            std::unique_ptr<Node> out = std::move(*it);
            children_.erase(it);
            out->parent_ = nullptr;
            out->markDirty();  // its size and place no longer come from us
            return out;
        }
    }
    return nullptr;
}

void Node::setSceneInternal(Scene* scene) {
    scene_ = scene;
}

void Node::setParent(Node* parent, bool keepWorldPosition) {
    // Only a repeated non-null parent is a no-op. A root given nullptr goes on and is detached
    // from its scene and added again.
    if (parent == parent_ && parent) return;
    NEATLY_ASSERT(parent != this && !(parent && parent->isDescendantOf(this)),
                  "'" + name_ + "' cannot become a child of itself or of its own descendant");
    // The world values and the scene are read before detaching, since they depend on the chain of
    // parents that is about to change.
    glm::vec3 wpos = position();
    glm::quat wrot = rotation();
    glm::vec3 wscale = lossyScale();
    Scene* sc = scene();

    std::unique_ptr<Node> self;
    if (parent_)
        self = parent_->detachChildInternal(this);
    else if (sc)
        self = sc->detachRoot(this);
    // Not owned by anything we know: refused rather than leaked.
    NEATLY_ASSERT(self, "'" + name_ + "' belongs to no parent and no scene, it cannot be moved");

    if (parent) {
        parent->insertChildInternal(std::move(self));
    } else if (sc) {
        sc->addRoot(std::move(self));
    }
    markDirty();
    // Anchors and size delta are left alone, so a stretched node still takes its size from the new
    // parent. Without this flag the stored local values stay and the world placement follows the
    // new parent.
    if (keepWorldPosition) {
        setPosition(wpos);
        setRotation(wrot);
        glm::vec3 ps = parent ? parent->lossyScale() : glm::vec3(1);
        // World scale 3 under a parent scaled by 2 gives local scale 1.5. Under a parent scaled to
        // almost nothing no local value could restore it, so the world value is stored undivided.
        auto safe = [](float a, float b) { return std::abs(b) < 1e-6f ? a : a / b; };
        setLocalScale({safe(wscale.x, ps.x), safe(wscale.y, ps.y), safe(wscale.z, ps.z)});
    }
}

int Node::siblingIndex() const {
    if (parent_) {
        for (int i = 0; i < parent_->childCount(); ++i)
            if (parent_->children_[i].get() == this) return i;
        return 0;
    }
    if (scene_) return scene_->rootIndex(this);
    return 0;
}

void Node::setSiblingIndex(int index) {
    if (!parent_) {
        if (scene_) scene_->setRootIndex(this, index);
        return;
    }
    auto& sib = parent_->children_;
    int cur = siblingIndex();
    // The index is the final place, counted after removal: moving A to 2 in A B C D first leaves B
    // C D, then gives B C A D.
    index = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
    if (cur == index) return;
    auto self = std::move(sib[cur]);
    sib.erase(sib.begin() + cur);
    sib.insert(sib.begin() + index, std::move(self));
}

void Node::setAsLastSibling() {
    // For a child, the clamp in setSiblingIndex turns this large number into the last place.
    setSiblingIndex(1 << 30);
}
void Node::setAsFirstSibling() {
    setSiblingIndex(0);
}

void Node::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    refreshActiveInHierarchy(true);
}

// Runs from the top down because a child reads its parent's fresh flag. Children are refreshed
// without notifying, so the lifecycle refresh happens once, from the node where the change began,
// after the whole subtree is settled. A child switched off itself stays inactive under an active
// parent.
void Node::refreshActiveInHierarchy(bool notify) {
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    activeInHierarchy_ = active_ && parentActive;
    for (auto& c : children_) c->refreshActiveInHierarchy(false);
    if (notify) refreshLifecycle(*this);
}

void Node::attach(std::unique_ptr<Component> c) {
    // The back pointer is set before the lifecycle refresh, so the component already knows its
    // node when that runs.
    c->node_ = this;
    components_.push_back(std::move(c));
    refreshLifecycle(*this);
}

Component* Node::getComponent(std::string_view typeName) const {
    const TypeInfo* info = registry().find(typeName);
    if (!info) return nullptr;
    for (auto& c : components_)
        if (info->isInstance(*c)) return c.get();
    return nullptr;
}

void Node::destroy() {
    // Repeated calls before the deletion are harmless: the mark makes sure the node is scheduled
    // once.
    if (destroyPending_) return;
    Engine* e = Engine::current();
    NEATLY_ASSERT(e, "'" + name_ + "' destroyed with no engine running: nothing would delete it");
    destroyPending_ = true;
    e->scheduleDestroy(*this);
}

namespace {
// Disables this node's components, then finishes the whole subtree below, and only then destroys
// its own components, so a parent's onDestroy comes after those of its children. Each flag is
// changed before its hook runs, which keeps a nested delivery from calling the same hook twice.
// Components that never awoke get no onDestroy.
void deliverDisableAndDestroy(Node& n) {
    for (auto& c : n.components()) {
        auto& life = c->lifeState();
        if (life.enabledDelivered) {
            life.enabledDelivered = false;
            c->onDisable();
        }
    }
    for (auto& ch : n.children()) deliverDisableAndDestroy(*ch);
    for (auto& c : n.components()) {
        auto& life = c->lifeState();
        if (life.awoken && !life.destroyed) {
            life.destroyed = true;
            c->onDestroy();
        }
    }
}
}  // namespace

void Node::destroyNowInternal() {
    // The hooks run before the node is unlinked, so they can still reach its parent, scene and
    // path. Once `self` goes out of scope this object is gone, so nothing may use its members
    // after that.
    deliverDisableAndDestroy(*this);
    std::unique_ptr<Node> self;
    if (parent_)
        self = parent_->detachChildInternal(this);
    else if (scene_)
        self = scene_->detachRoot(this);
    // `self` deletes the subtree here (if it was owned).
}

// --- rect transform -----------------------------------------------------------------------

void Node::markDirty() {
    // Already unknown here, so unknown below too: a value is only worked out after its
    // parent's, and only dropped with the parent's. A moving parent of many children marks
    // them once a change, not once a setter.
    if (worldDirty_ && !sizeKnown_) return;
    worldDirty_ = true;
    sizeKnown_ = false;
    // planePoint fills this only after the matrix has been worked out, so the early return above
    // need not test it.
    planeInverse_ = 0;
    for (auto& c : children_) c->markDirty();
}

Rect Node::parentRect() const {
    if (!parent_) return Rect{};
    return parent_->rect();
}

Rect Node::rect() const {
    glm::vec2 s = size();
    // The origin of local space is the pivot: a size of 100 x 40 with a centred pivot starts at
    // (-50, -20).
    return Rect{-s * pivot_, s};
}

glm::vec2 Node::size() const {
    if (!sizeKnown_) {
        // With a parent 800 wide, anchors at 0.25 and 0.75 and a size delta of -20, the width is
        // 800 * 0.5 - 20 = 380.
        size_ = parent_ ? parent_->size() * (anchorMax_ - anchorMin_) + sizeDelta_ : sizeDelta_;
        sizeKnown_ = true;
    }
    return size_;
}

void Node::setSize(glm::vec2 s) {
    glm::vec2 parentSize = parent_ ? parent_->size() : glm::vec2(0);
    // Solves size() for the delta. To be 300 wide with those anchors spanning 400, the delta
    // becomes -100. The parent's size is used as it is now, so a later resize of the parent
    // changes this size again when the anchors are apart.
    setSizeDelta(s - parentSize * (anchorMax_ - anchorMin_));
}

// The point lies between the anchors in proportion to this node's own pivot, measured from the
// parent's pivot. In a centred parent 800 wide, anchors both at 0 give x = -400; anchors 0 and 1
// with pivot 0.5 give 0.
glm::vec2 Node::anchorReference() const {
    Rect pr = parentRect();
    glm::vec2 a = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return pr.min + pr.size * a;
}

glm::vec2 Node::localPositionFromAnchored(glm::vec2 anchored) const {
    return anchorReference() + anchored;
}

void Node::setAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    markDirty();
}

// The anchored position is kept, so the rectangle moves round it: with both anchors at one point
// and a width of 100, going from pivot 0.5 to 0 shifts the rectangle 50 units along its own x
// axis.
void Node::setPivot(glm::vec2 pivot) {
    pivot_ = pivot;
    markDirty();
}

void Node::setAnchoredPosition(glm::vec2 p) {
    anchoredPosition_ = p;
    markDirty();
}

void Node::setSizeDelta(glm::vec2 s) {
    sizeDelta_ = s;
    markDirty();  // children's anchor references depend on our size
}

glm::vec3 Node::localPosition() const {
    return glm::vec3(localPositionFromAnchored(anchoredPosition_), localZ_);
}

void Node::setLocalPosition(glm::vec3 p) {
    // Stored as an offset from the anchor reference, so when the parent is resized later the node
    // follows its anchors rather than keeping this local position.
    anchoredPosition_ = glm::vec2(p) - anchorReference();
    localZ_ = p.z;
    markDirty();
}

void Node::setLocalScale(glm::vec3 s) {
    localScale_ = s;
    markDirty();
}

glm::vec3 Node::localEulerAngles() const {
    return {normalizeDegrees(localEuler_.x), normalizeDegrees(localEuler_.y),
            normalizeDegrees(localEuler_.z)};
}

void Node::setLocalEulerAngles(glm::vec3 degrees) {
    // Kept as given, even beyond a full turn; the wrapping into range is done by the getter.
    localEuler_ = degrees;
    markDirty();
}

namespace {
// Rotation order z, then x, then y (applied to a vector: first z, then x, then y).
glm::quat quatFromEuler(glm::vec3 deg) {
    glm::vec3 r = glm::radians(deg);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

// x comes from asin and so lies within 90 degrees of zero, which means the angles may differ from
// those set while the rotation is the same: a half turn about x reads back as about (0, 180, 180).
glm::vec3 eulerFromQuat(glm::quat q) {
    // Inverse of quatFromEuler (y * x * z order).
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m = Ry * Rx * Rz; element m[col][row].
    float sx = -m[2][1];
    // Round-off can push the value slightly past 1, where asin would return NaN.
    sx = std::clamp(sx, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x close to 90 or -90 degrees, y and z turn about the same axis and only their
        // difference or sum can be recovered. It all goes into y: (90, 30, 10) reads back as (90,
        // 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    return {normalizeDegrees(d.x), normalizeDegrees(d.y), normalizeDegrees(d.z)};
}
}  // namespace

glm::quat Node::localRotation() const {
    return quatFromEuler(localEuler_);
}

void Node::setLocalRotation(glm::quat q) {
    localEuler_ = eulerFromQuat(q);
    markDirty();
}

const glm::mat4& Node::localToWorld() const {
    if (worldDirty_) {
        // Scale is applied first, then rotation, then translation, so a node's own scale does not
        // move its pivot. The recursion fills the parents' matrices on the way, which keeps the
        // rule markDirty relies on: a known child has a known parent.
        glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition()) *
                          glm::mat4_cast(localRotation()) * glm::scale(glm::mat4(1.f), localScale_);
        localToWorld_ = parent_ ? parent_->localToWorld() * local : local;
        worldDirty_ = false;
    }
    return localToWorld_;
}

glm::vec3 Node::position() const {
    return glm::vec3(localToWorld()[3]);
}

void Node::setPosition(glm::vec3 p) {
    if (!parent_) {
        setLocalPosition(p);
        return;
    }
    // The parent's matrix carries its scale as well, so a world step of 10 under a parent scaled
    // by 2 becomes a local step of 5.
    glm::vec4 local = glm::inverse(parent_->localToWorld()) * glm::vec4(p, 1.f);
    setLocalPosition(glm::vec3(local));
}

// Multiplies the local rotations up the chain instead of reading them from the matrix, where scale
// is mixed in. Parents go on the left, and setRotation undoes exactly that order.
glm::quat Node::rotation() const {
    glm::quat q = localRotation();
    for (const Node* n = parent_; n; n = n->parent_) q = n->localRotation() * q;
    return q;
}

void Node::setRotation(glm::quat q) {
    glm::quat parentRot = parent_ ? parent_->rotation() : glm::quat(1, 0, 0, 0);
    setLocalRotation(glm::inverse(parentRot) * q);
}

glm::vec3 Node::eulerAngles() const {
    return eulerFromQuat(rotation());
}

void Node::setEulerAngles(glm::vec3 degrees) {
    setRotation(quatFromEuler(degrees));
}

// A plain product per axis that ignores rotation: under a parent scaled (2, 1, 1), a child turned
// 90 degrees about z reports 2 for x, although its x axis has length 1 in the world.
glm::vec3 Node::lossyScale() const {
    glm::vec3 s = localScale_;
    for (const Node* n = parent_; n; n = n->parent_) s *= n->localScale_;
    return s;
}

glm::vec3 Node::right() const {
    glm::vec3 x = glm::vec3(localToWorld()[0]);
    float l = glm::length(x);
    // An axis scaled to zero has no direction, so the unit axis stands in and the division by zero
    // is avoided.
    return l > 0 ? x / l : glm::vec3(1, 0, 0);
}

glm::vec3 Node::up() const {
    glm::vec3 y = glm::vec3(localToWorld()[1]);
    float l = glm::length(y);
    return l > 0 ? y / l : glm::vec3(0, 1, 0);
}

bool Node::planePoint(glm::vec2 world, glm::vec2& local) const {
    const glm::mat4& m = localToWorld();
    if (planeInverse_ == 0) {
        // Only the x and y parts of the node's two plane axes matter when depth is ignored, so a 2
        // x 2 inverse is enough. The verdict is cached too, so a collapsed node is not tested
        // again until markDirty resets it.
        glm::mat2 a{glm::vec2(m[0]), glm::vec2(m[1])};
        float det = glm::determinant(a);
        planeInverse_ = !std::isfinite(det) || std::abs(det) < 1e-12f ? 2 : 1;
        if (planeInverse_ == 1) planeInverseOf_ = glm::inverse(a);
    }
    if (planeInverse_ != 1) return false;
    glm::vec2 p = planeInverseOf_ * (world - glm::vec2(m[3]));
    // `local` is written only on success; the caller's value is untouched when false is returned.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    local = p;
    return true;
}

glm::vec3 Node::transformPoint(glm::vec3 local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.f));
}

glm::vec3 Node::inverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(worldToLocal() * glm::vec4(world, 1.f));
}

// Corners are named in local space, so a node flipped by 180 degrees about y has out[0] on the
// right as seen in the world.
void Node::worldCorners(glm::vec3 out[4]) const {
    const Rect r = rect();
    const glm::mat4& m = localToWorld();
    out[0] = glm::vec3(m * glm::vec4(r.min.x, r.min.y, 0, 1));
    out[1] = glm::vec3(m * glm::vec4(r.min.x, r.max().y, 0, 1));
    out[2] = glm::vec3(m * glm::vec4(r.max().x, r.max().y, 0, 1));
    out[3] = glm::vec3(m * glm::vec4(r.max().x, r.min.y, 0, 1));
}

}  // namespace engine

namespace engine {

// Follows the same order as destroying a whole node: onDisable, then onDestroy, each flag changed
// before its hook. A component this node does not hold is ignored.
void Node::removeComponentInternal(Component* c) {
    for (auto it = components_.begin(); it != components_.end(); ++it) {
        if (it->get() != c) continue;
        auto& life = c->lifeState();
        if (life.enabledDelivered) {
            life.enabledDelivered = false;
            c->onDisable();
        }
        if (life.awoken && !life.destroyed) {
            life.destroyed = true;
            c->onDestroy();
        }
        // Find it again: a hook may have added components.
        for (auto jt = components_.begin(); jt != components_.end(); ++jt) {
            if (jt->get() == c) {
                (*jt)->expireHandles();
                // Deletes the component, after its handles have expired. The erase also
                // invalidates the iterators of both loops, hence the immediate return.
                components_.erase(jt);
                return;
            }
        }
        return;
    }
}

}  // namespace engine
