#pragma once
// Builds scenes and templates from the JSON files under data/. A file is read once into a
// description, checked completely (classes, fields, value types, object paths, templates), and
// only then built, so bad data stops with a message naming the file, the object, the component
// and the field before anything of it exists.
//
// A scene file:     {"objects": [OBJECT, ...]}
// A template file:  OBJECT
// OBJECT:           {"name": "Tower", "tag": "Detector", "active": true,
//                    "position": [x, y, z], "rotation": [x, y, z] (degrees), "scale": [x, y, z],
//                    "components": [{"class": "ChunkController", "enabled": true, "coX": 1, ...}],
//                    "children": [OBJECT, ...]}
//                   or an instance of a template: {"template": "Hero", "name": ..., "position": ...,
//                    "components": [changes to the template's components, or new ones], "children": [...],
//                    "edit": {"Path/Inside": {changes to that object: keys as above but "name"}}}
// Object references in a scene are paths from the scene's roots; in a template, paths from the
// template's own root ("." is the root itself). Paths are read by ReadObjectPath (ObjectPath.h).
// Bounds, so no file can exhaust the stack or the memory: brackets nest at most 64 levels in a
// file, objects at most 64 levels counting the templates inside them, templates inside templates
// at most 64, and a file holds at most 100000 objects with its templates' copies.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/core/Codec.h"
#include "host/core/Math.h"
#include "host/core/Value.h"

namespace qv {

class Engine;
class GameObject;
class ClassInfoBase;
struct FieldInfo;

struct ComponentDesc {
    const ClassInfoBase* cls = nullptr;
    bool enabled = true;
    struct Field {
        const FieldInfo* info = nullptr;
        Value value;
        // Where its object paths start: -1 for the scene's roots, else this many levels up from
        // its own object (the root of the template it was written in).
        int baseUp = -1;
        std::string source;  // the file it was written in
    };
    std::vector<Field> fields;
};

struct ObjectDesc {
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    Vec3 position{0.0f};
    Quat rotation = kIdentity;
    Vec3 scale{1.0f};
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
};

class SceneLoader {
public:
    explicit SceneLoader(Engine& engine);
    ~SceneLoader();

    // Replaces nothing: builds the scene's objects next to the kept ones. Throws DataError.
    void LoadScene(const std::string& name);
    // Copies a template into the scene at a world position and rotation. Throws DataError.
    GameObject* Instantiate(const std::string& templateName, const Vec3& position, const Quat& rotation,
                            GameObject* parent = nullptr);
    // Reads and checks every scene and template; returns the problems found (empty when all is well).
    std::vector<std::string> CheckAll();

    const ObjectDesc& Template(const std::string& name);  // parsed and checked once

private:
    friend class FileParser;
    std::unique_ptr<ObjectDesc> ParseTemplateFile(const std::string& name);
    std::vector<ObjectDesc> ParseSceneFile(const std::string& name);
    GameObject* Build(const ObjectDesc& desc, GameObject* parent);

    Engine& engine_;
    std::map<std::string, std::unique_ptr<ObjectDesc>> templates_;
    std::vector<std::string> parsing_;  // templates being read, to catch one that includes itself
};

GameObject* Instantiate(const TemplateRef& templ, const Vec3& position, const Quat& rotation = kIdentity,
                        GameObject* parent = nullptr);

}  // namespace qv
