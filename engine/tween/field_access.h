// Colours and alphas of components this module cannot name (images, texts, canvas groups), read
// and written through the type registry by field name.
//
// Tweens and animations fade pictures and groups without including any UI header: a picture is
// any component with a "color" field, a group any component with an "alpha" field.
#pragma once

#include <optional>
#include <string_view>

#include "engine/core/color.h"

namespace engine {

class Component;
class Node;

// The first registered component of `node` with a writable field `field`; when `typeName` is
// given, only a component of that registered type (or one derived from it).
Component* componentWithField(const Node& node, std::string_view field,
                              std::string_view typeName = {});

std::optional<Color> readColorField(const Component& c, std::string_view field);  // [r,g,b,a]
bool writeColorField(Component& c, std::string_view field, Color value);
std::optional<float> readNumberField(const Component& c, std::string_view field);
bool writeNumberField(Component& c, std::string_view field, float value);

}  // namespace engine
