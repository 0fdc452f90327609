#pragma once
// A selling post: the hero stepping on it sells the stored counter of the post's kind and the
// matching pieces in the pocket for money. A second wood post in a level turns into a tree.
#include "core/GameManager.h"
#include "host/core/Codec.h"
#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class ResourceManager;

class StoreController final : public Component {
public:
    ResType thisType = ResType::Wood;
    TemplateRef treeTemplate;
    Ref<ResourceManager> resMgr;
    bool isFirstFrame = true;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    static void Describe(ClassInfo<StoreController>& c);
};

}  // namespace qv
