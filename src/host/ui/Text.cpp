/*
 * Lists the text component's fields and alignment names for its class description.
 */
#include "host/ui/Text.h"

namespace qv {

void Text::Describe(ClassInfo<Text>& c) {
    // column() and row() compute from the enumerator's value, so the enum must keep its rows of
    // three: MiddleRight is 5, which gives column 2 and row 1.
    RegisterEnum<TextAnchor>({{"UpperLeft", TextAnchor::UpperLeft},
                              {"UpperCenter", TextAnchor::UpperCenter},
                              {"UpperRight", TextAnchor::UpperRight},
                              {"MiddleLeft", TextAnchor::MiddleLeft},
                              {"MiddleCenter", TextAnchor::MiddleCenter},
                              {"MiddleRight", TextAnchor::MiddleRight},
                              {"LowerLeft", TextAnchor::LowerLeft},
                              {"LowerCenter", TextAnchor::LowerCenter},
                              {"LowerRight", TextAnchor::LowerRight}});
    c.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment);
}

}  // namespace qv
