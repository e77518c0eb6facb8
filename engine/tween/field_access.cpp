/*
 * Reads and writes one component field at a time, as Json, through the component's registered
 * type. The accessors first ask writableField for the field, so an unregistered type or a missing
 * or read-only field gives nullopt or false. A ValueError from a conversion ends the same way,
 * while other exceptions pass through to the caller.
 */
#include "engine/tween/field_access.h"

#include "engine/core/node.h"
#include "engine/core/registry.h"

namespace engine {

namespace {

// Colours and numbers refer to no nodes, so the context that reading needs can answer each lookup
// with null.
struct NoReferences : ReadContext {
    Node* findNode(std::string_view) override { return nullptr; }
};

// Demands a setter even for the read functions, so a value that can be read here can also be
// written back.
const FieldInfo* writableField(const Component& c, std::string_view field) {
    const TypeInfo* t = c.typeInfo();
    const FieldInfo* f = t ? t->field(field) : nullptr;
    return (f && f->get && f->set && !f->readOnly) ? f : nullptr;
}

}  // namespace

Component* componentWithField(const Node& node, std::string_view field, std::string_view typeName) {
    const TypeInfo* wanted = typeName.empty() ? nullptr : registry().find(typeName);
    // An unknown type name finds nothing, rather than falling back to any component with that
    // field.
    if (!typeName.empty() && !wanted) return nullptr;
    for (auto& c : node.components()) {
        if (wanted && !wanted->isInstance(*c)) continue;
        if (writableField(*c, field)) return c.get();
    }
    return nullptr;
}

std::optional<Color> readColorField(const Component& c, std::string_view field) {
    const FieldInfo* f = writableField(c, field);
    if (!f) return std::nullopt;
    try {
        Color v;
        NoReferences ctx;
        Codec<Color>::read(f->get(c, WriteContext{}), v, ctx);
        return v;
    } catch (const ValueError&) {
        return std::nullopt;  // a field of that name that is not a colour
    }
}

bool writeColorField(Component& c, std::string_view field, Color value) {
    const FieldInfo* f = writableField(c, field);
    if (!f) return false;
    try {
        NoReferences ctx;
        f->set(c, Codec<Color>::write(value, WriteContext{}), ctx);
        return true;
    } catch (const ValueError&) {
        return false;
    }
}

std::optional<float> readNumberField(const Component& c, std::string_view field) {
    const FieldInfo* f = writableField(c, field);
    if (!f) return std::nullopt;
    Json j = f->get(c, WriteContext{});
    // Checked before converting, so a field holding text or an array gives nullopt.
    if (!j.is_number()) return std::nullopt;
    return j.get<float>();
}

bool writeNumberField(Component& c, std::string_view field, float value) {
    const FieldInfo* f = writableField(c, field);
    if (!f) return false;
    try {
        NoReferences ctx;
        f->set(c, Json(value), ctx);
        return true;
    } catch (const ValueError&) {
        return false;
    }
}

}  // namespace engine
