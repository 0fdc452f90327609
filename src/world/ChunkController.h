#pragma once
// A square land chunk of the island (5 units wide). Closed chunks show a preview when the hero
// walks up to a side and can be bought with money; open chunks show their content and drop the
// walls that face other open land.
#include <array>

#include "host/core/Component.h"
#include "host/core/Registry.h"
#include "host/core/Routine.h"

namespace qv {

class ResourceManager;

enum class ChunkState { Sleep = 0, Preview = 1, Active = 2 };

class ChunkController final : public Component {
public:
    bool isReadyBuy = false;
    int coX = 0;
    int coZ = 0;
    std::array<int, 4> nearOffsetX{0, -1, 0, 1};
    std::array<int, 4> nearOffsetZ{-1, 0, 1, 0};
    bool isMainChunk = false;
    std::array<Ref<ChunkController>, 4> nearChunk{};
    Ref<GameObject> realPart;
    Ref<GameObject> extendPart;
    Ref<GameObject> detectPart;
    int chunkPrice = 0;
    Ref<ResourceManager> resourceManager;
    std::array<Ref<GameObject>, 4> walls{};
    std::array<Ref<GameObject>, 4> buyCanvas{};
    ChunkState state = ChunkState::Sleep;

    void Register();
    void CalPrice();
    bool IsMonGen() const;
    void SetState(ChunkState newState);
    void RequestToBuyChunk();
    // What the buy key does: a request to buy while the hero stands at this closed chunk.
    void BuyIfReady();
    void BuyChunk(bool isAdmin);
    Routine DelayBuyChunk();
    void UpdateChunk();
    void CheckNewNeighbor(int direction, GameObject* neighbour);
    bool IsActive() const { return isMainChunk || state == ChunkState::Active; }

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Describe(ClassInfo<ChunkController>& c);

private:
    ChunkController* ChunkAt(int x, int z) const;
    void OpenExploreMenuIfNeeded();
    void SetFadeTarget(bool show);
};

// One side's trigger volume of a closed chunk: the hero entering it raises the preview.
class DetectorController final : public Component {
public:
    int detectorID = 0;
    Ref<GameObject> chunk;

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Describe(ClassInfo<DetectorController>& c);

private:
    ChunkController* Owner() const;
};

}  // namespace qv
