#pragma once
// The UI shell of a scene, on the scene's "GameManager" object: tips, the fades to and from
// black, the menus and dialogs, the game-flow buttons, pause and volume, the level's chunk buy
// button and the store's ad button, and the UI's sounds. One component serves every scene; a
// scene fills the fields it needs and is told apart by them: `outerMenu` marks the store,
// `BuyChunkButton` the level, `winMenuGo` the win scene and `loseMenuGo` the lose scene.
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Registry.h"
#include "host/core/Routine.h"

namespace qv {

class ChunkController;
class GlobalUpgradeManager;
class Image;
class SfxController;

// The short tips, by the index of their element in `tips`. A failed video and a save share one
// element, and neither sounds.
enum class TipType {
    NoAdTip = 1,
    NoMoneyTip = 2,
    MaxLevelTip = 3,
    PrerequisiteTip = 4,
    PirzeTip = 5,
    LoadingAdTip = 6,
    LoadAdFailTip = 7,
    SaveTip = 7,
};

class UiManager final : public Component {
public:
    using ObjectArray = std::vector<Ref<GameObject>>;

    ObjectArray workerMenuGo;  // by resource ID, 2 to 4
    Ref<GameObject> workerUpgradeMenuGo;
    ObjectArray towerUpgradeMenuGo;  // by tower index
    Ref<GameObject> heroUpgradeMenuGo;
    Ref<GameObject> blacksmithMenuGo;
    Ref<GameObject> barrierMenuGo;
    ObjectArray tips;  // by TipType value
    Ref<GameObject> globalStore;
    Ref<GameObject> outerMenu;
    Ref<GameObject> blackBG;
    Ref<GameObject> mushroomWelcome;
    Ref<GameObject> mushroomDiscount;
    Ref<GameObject> exitMenuGo;
    Ref<GameObject> newGameMenuGo;
    Ref<GameObject> pauseButtonGo;
    Ref<GameObject> pauseBGGo;
    Ref<GameObject> winMenuGo;
    Ref<GameObject> loseMenuGo;
    Ref<GameObject> loseInfoGo;
    Ref<GameObject> loseInfoENDLESSGo;
    Ref<GameObject> BuyChunkButton;
    std::string pauseIcon;     // sprite names of the pause button
    std::string continueIcon;
    bool isfirstFrame = true;
    Ref<ChunkController> focusChunk;
    Ref<GameObject> storeAdButton;
    Ref<GameObject> nextLevelButton;
    Ref<GameObject> rebuildTowerMenuGo;
    Ref<GameObject> fightAtOnceMenuGo;
    Ref<GameObject> exploreMenuGo;
    int rebuildTowerId = 0;
    Ref<GameObject> volumeImage;
    std::string volumeOffIcon;  // sprite names of the volume button
    std::string volumeOnIcon;
    Ref<GameObject> ageDetailMenu;
    bool isPaused = false;
    bool isBuyChunkButtonActive = false;
    Vec3 oriBuyChunkButtonPos{0.0f};
    Ref<GlobalUpgradeManager> globalUpgradeManagerIns;

    // The store's upgrades on "GlobalUpgradeMenu"; none outside the store scenes.
    GlobalUpgradeManager* globalUpgradeManager();

    // Tips and fades.
    void ShowTip(TipType tipType);
    Routine ShowTipImp(TipType tipType);
    void CloseAllTips();
    void FadeToBlack(float t);
    void FadeToTransparent(float t);
    Routine FadeImp(Ref<Image> img, float alpha, float t, float wait);
    static void SetAlpha(Image& img, float alpha);

    // Upgrade menus.
    void SetTowerUpgradeMenuActive(bool isActive, int index);
    void SetWorkerMenuActive(bool isActive, int resID);
    void SetWorkerUpgradeMenuActive(bool isActive);
    void OpenHeroUpgradeMenu();
    void OpenBlacksmithMenu();
    void OpenBarrierMenu();
    void CloseBarrierMenu();

    // Dialogs and panels.
    void OpenNewGameMenu();
    void CloseNewGameMenu();
    void OpenExitMenu();
    void CloseExitMenu();
    void ShowGlobalStore();
    void CloseGlobalStore();
    void OpenAgeDetailMenu();
    void ShowRebuildTowerMenu(int id);
    void HideRebuildTowerMenu();
    void GiveUpRebuild();
    void RebuildAd();
    void ShowFightAtOnceMenu();
    void HideFightAtOnceMenu();
    void ConfirmFightAtOnce();
    void ShowExploreMenu();
    void HideExploreMenu();
    void ShowBuyChunkButton();
    void HideBuyChunkButton();
    void BuyChunk();
    void ShowStoreAdButton();
    void HideStoreAdButton();
    void DoubleGloryAD();

    // Game-flow buttons.
    void PlayGame();
    void StartNewGame();
    void NewGame();
    void StartStdMode();
    void StartEndlessMode();
    void LoadStoreScene();
    void ExitToMenu();
    void ExitGame();
    void StraightExitGame();

    void ChangePauseState();
    void OnApplicationFocus(bool hasFocus) override;
    void OnVolumeButtonClick();
    void FadeMusic(bool isTargetOn, float t);  // the music's side of a fade, when there is music

    // Sound hooks.
    void HeavyClickSFX();
    void UpgradeSFX();
    void LightClickSFX();
    void BubbleSFX();
    void OpenMenuSFX();
    void CloseMenuSFX();
    void BuildSFX();

    void Start() override;
    void Update() override;

    static void Describe(ClassInfo<UiManager>& c);

private:
    void StartStore();
    void StartLoseScene();
    void ShowOrHideStoreAdButton();
    void MoveBuyChunkButton(const Vec3& position);
    void SetMenuActive(const Ref<GameObject>& menu, bool isActive);
    SfxController* Sfx() const;
    Image* BlackImage() const;
};

}  // namespace qv
