#pragma once
// A text label, laid out in its object's rectangle. UTF-8 (Chinese included); "\n" breaks
// lines. Text larger than the rectangle spills over it rather than being cut.
#include <string>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Registry.h"

namespace qv {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text final : public Component {
public:
    std::string text;
    int fontSize = 24;  // canvas pixels
    glm::vec4 color{1.0f};
    TextAnchor alignment = TextAnchor::UpperLeft;

    // 0 left, 1 centre, 2 right; 0 top, 1 middle, 2 bottom.
    int column() const { return static_cast<int>(alignment) % 3; }
    int row() const { return static_cast<int>(alignment) / 3; }

    static void Describe(ClassInfo<Text>& c);
};

}  // namespace qv
