#pragma once
// The UI shell of a scene, on the scene's "GameManager" object. So far: the level's shared
// chunk buy button and the explore panel.
#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Registry.h"

namespace qv {

class ChunkController;

class UiManager final : public Component {
public:
    Ref<GameObject> BuyChunkButton;
    Ref<GameObject> exploreMenuGo;
    Ref<ChunkController> focusChunk;
    bool isBuyChunkButtonActive = false;
    Vec3 oriBuyChunkButtonPos{0.0f};

    void ShowBuyChunkButton();
    void HideBuyChunkButton();
    void BuyChunk();
    void ShowExploreMenu();
    void HideExploreMenu();

    void Start() override;

    static void Describe(ClassInfo<UiManager>& c);

private:
    void MoveBuyChunkButton(const Vec3& position);
};

}  // namespace qv
