#pragma once
// The scene's five counters (money, wood, stone, crystal, glory), their texts in the resource
// bar, and the money one unit of each gatherable kind fetches at a selling post.
#include <array>

#include "host/core/Component.h"
#include "host/core/Errors.h"
#include "host/core/Registry.h"

namespace qv {

class ResourceManager final : public Component {
public:
    Ref<GameObject> moneyGo;
    Ref<GameObject> woodGo;
    Ref<GameObject> stoneGo;
    Ref<GameObject> crystalGo;
    Ref<GameObject> gloryGo;  // a scene may lack it
    std::array<int, 10> resources{};
    std::array<int, 10> resPrice{};
    std::array<bool, 10> isResUnlocked{};

    int GetResource(int resourceID) const { return resources[CheckedIndex(resourceID, resources.size(), "GetResource")]; }
    void SetResource(int resourceID, int num);
    void AddResource(int resourceID, int num);
    int GetResPrice(int resID) const { return resPrice[CheckedIndex(resID, resPrice.size(), "GetResPrice")]; }
    void SetResPrice(int resID, int price) { resPrice[CheckedIndex(resID, resPrice.size(), "SetResPrice")] = price; }
    void SetDefaultRes();
    void SetInfiniteRes();
    void SetResourceText(GameObject* go, int num, int resID);

    void Start() override;

    static void Describe(ClassInfo<ResourceManager>& c);
};

}  // namespace qv
