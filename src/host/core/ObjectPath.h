#pragma once
// Object paths as the console, the scene data and the game write them: names joined by '/',
// each optionally "Name#k" for the k-th (from 0) of the siblings of that name. A "." step stands
// for where the path starts (a template's own root) and is dropped. One reader for every lookup,
// so a path means the same thing at the console, in the data check and while building.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class GameObject;

struct PathStep {
    std::string_view name;  // points into the text it was read from
    std::size_t index = 0;
};

// The steps of `path`, or nothing when it is malformed (an empty step, a '#' without a plain
// sibling number after it); `problem` then says why.
std::optional<std::vector<PathStep>> ReadObjectPath(std::string_view path, std::string* problem = nullptr);

// "no object at path 'X'", or why X is no path at all.
std::string NoObjectMessage(std::string_view path);

// The step's object among `candidates` (siblings or roots), skipping objects being destroyed.
GameObject* PickStep(const std::vector<GameObject*>& candidates, const PathStep& step);

}  // namespace qv
