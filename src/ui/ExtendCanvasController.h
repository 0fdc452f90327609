#pragma once
// The price label on one side of a closed land chunk.
#include <string>

#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class ExtendCanvasController final : public Component {
public:
    Ref<GameObject> textGo;
    Ref<GameObject> chunkGo;

    void ShowText(const std::string& s);
    void Start() override;

    static void Describe(ClassInfo<ExtendCanvasController>& c);
};

}  // namespace qv
