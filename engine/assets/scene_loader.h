// Scene and template files: JSON node trees turned into nodes.
//
// A node:  {"name": "Panel", "active": true,
//           "rect": {"anchorMin": [x,y], "anchorMax": [x,y], "anchors": [x,y] (both at once),
//                    "pivot": [x,y], "pos": [x,y], "size": [w,h], "z": 0},
//           "position": [x,y,z]            (local position, instead of rect.pos; world nodes)
//           "rotation": degrees about z, or [x,y,z],
//           "scale": s, [x,y] or [x,y,z],
//           "keepAlive": true              (roots of a scene only: survives scene loads)
//           "components": [{"type": "Image", "sprite": "ui/panel", ...settings}],
//           "children": [ ...nodes ]}
// A node may instead start from a template: {"template": "items/cup", ...keys above override,
// "overrides": {"Child/Path": {...keys for that descendant}}}. Components named in an override
// that the template already has are updated; others are added; children are appended.
//
// A scene file is {"roots": [ ...nodes ]}; a template file is one node. References (settings of
// node or component type) are paths inside the same file: in a scene they start with a root's
// name, in a template they start below the template's root ("." is the root itself).
//
// Loading never throws. Each problem is reported as "FILE: /json/pointer: what was expected"
// and logged; the setting keeps its default and loading goes on. A file that does not parse is
// reported with its line and column and nothing is built.
#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class Node;
class Scene;
class Template;

struct LoadReport {
    std::vector<std::string> errors;  // each already logged
    std::vector<Node*> keepAlive;     // scene roots marked "keepAlive"
    bool ok() const { return errors.empty(); }
    std::string text() const;  // the errors, one per line
};

// Builds a whole scene from its file. Returns null (and the reason in `report`) when the file
// cannot be read or parsed. The scene is not live yet.
std::unique_ptr<Scene> loadSceneFile(const std::filesystem::path& file, const std::string& name,
                                     LoadReport& report);
std::unique_ptr<Scene> buildScene(const nlohmann::json& doc, const std::string& name,
                                  const std::string& fileLabel, LoadReport& report);

// Creates a node tree from a template as the last child of `parent` (or a root of the current
// scene when parent is null). Hooks run at once when the parent is live. Null on failure.
Node* instantiate(const Template& templ, Node* parent, LoadReport* report = nullptr);
// Copies a live node tree (its registered settings), references inside it pointing to the copies.
Node* instantiate(const Node& original, Node* parent);

// Builds a detached tree from a node object (used by the two above and by tests).
std::unique_ptr<Node> buildNodeTree(const nlohmann::json& node, const std::string& fileLabel,
                                    LoadReport& report);

}  // namespace engine
