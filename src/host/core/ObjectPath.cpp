/*
 * Turns path text into name-and-index steps, and picks the object a step means from a list of
 * candidates. Reading stops at the first bad segment, and the reason text doubles as the failure
 * flag. The steps view the caller's text, so that text must outlive them.
 */
#include "host/core/ObjectPath.h"

#include <charconv>

#include "host/core/GameObject.h"

namespace qv {
namespace {

// Far more siblings of one name than any scene holds; keeps the number small and exact.
constexpr std::size_t kMaxSiblingIndex = 999999999;

bool ReadStep(std::string_view segment, PathStep& step, std::string& why) {
    step.name = segment;
    step.index = 0;
    // The last '#' splits the segment, so "A#b#2" is index 2 of the name "A#b".
    const std::size_t hash = segment.rfind('#');
    if (hash == std::string_view::npos) return true;
    step.name = segment.substr(0, hash);
    const std::string_view digits = segment.substr(hash + 1);
    if (step.name.empty()) {
        why = "'" + std::string(segment) + "' has no name before '#'";
        return false;
    }
    // Digits only: no sign, no spaces, nothing after them.
    const bool plain = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    // A number too large for the index comes back as an error code, not a wrapped value.
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), step.index);
    if (!plain || ec != std::errc() || ptr != digits.data() + digits.size() || step.index > kMaxSiblingIndex) {
        why = "'#" + std::string(digits) + "' in '" + std::string(segment) + "' is not a sibling number 0.." +
              std::to_string(kMaxSiblingIndex);
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<PathStep>> ReadObjectPath(std::string_view path, std::string* problem) {
    std::vector<PathStep> steps;
    std::string why;
    if (path.empty()) why = "the path is empty";
    // The bound includes path.size() so that a trailing slash yields one last empty segment: "a/"
    // is refused, while "a/b" moves start to 4 and ends.
    for (std::size_t start = 0; why.empty() && start <= path.size();) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        const std::string_view segment = path.substr(start, slash - start);
        start = slash + 1;
        // A path of just "." therefore succeeds with no steps.
        if (segment == ".") continue;
        if (segment.empty()) {
            why = "a name is missing between '/'";
            break;
        }
        PathStep step;
        if (!ReadStep(segment, step, why)) break;
        steps.push_back(step);
    }
    if (!why.empty()) {
        if (problem) *problem = why;
        return std::nullopt;
    }
    return steps;
}

std::string NoObjectMessage(std::string_view path) {
    std::string why;
    if (!ReadObjectPath(path, &why)) return "bad object path '" + std::string(path) + "': " + why;
    return "no object at path '" + std::string(path) + "'";
}

GameObject* PickStep(const std::vector<GameObject*>& candidates, const PathStep& step) {
    std::size_t left = step.index;
    for (GameObject* o : candidates) {
        if (o->isDestroying() || o->name != step.name) continue;
        // Counts down over matching names only: for "Name#1" the first match lowers left from 1 to
        // 0 and the second is returned.
        if (left-- == 0) return o;
    }
    return nullptr;
}

}  // namespace qv
