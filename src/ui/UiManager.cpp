/*
 * Handles the UI of every kind of scene: title, store, level, win and lose. Start tells the scenes
 * apart by which object references are set, and helpers such as Show and At pass over missing
 * ones, so a scene fills in only what it has. Buttons reach the methods by the names registered in
 * Describe; the methods show or hide objects, play a sound and pass the real work to GameManager
 * and the managers it holds. Tips and fades run as routines over several frames. In a level the
 * first Update applies the bought global upgrades, which has to happen between filling and
 * resetting the resources.
 */
#include "ui/UiManager.h"

#include <algorithm>

#include "ads/AdManager.h"
#include "audio/MusicManager.h"
#include "audio/SfxController.h"
#include "audio/SfxManager.h"
#include "combat/TowerController.h"
#include "combat/WaveManager.h"
#include "core/GameManager.h"
#include "core/GameSettings.h"
#include "core/GlobalUpgradeManager.h"
#include "core/ResourceManager.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/storage/Storage.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "ui/EmphasizeAnimator.h"
#include "ui/TowerUpgradeMenuManager.h"
#include "ui/UpgradeMenu.h"
#include "world/ChunkController.h"

namespace qv {

namespace {

constexpr int kGlory = static_cast<int>(ResType::Glory);
constexpr int kSilentTip = 7;  // the save and the failed video: no sound
constexpr float kSceneFade = 0.7f;
// The buy button is hidden by moving it here instead of deactivating it, so its object stays
// active.
const Vec3 kOutOfSight(10000.0f, 10000.0f, 10000.0f);

// An unset reference is passed over, which lets callers name objects that the current scene does
// not have.
void Show(const Ref<GameObject>& go, bool shown) {
    if (GameObject* o = go.get()) o->SetActive(shown);
}

// The text element of a UI object: on the object itself or, for a button, on its label inside.
void SetTextOf(const Ref<GameObject>& go, const std::string& text) {
    GameObject* o = go.get();
    if (!o) return;
    Text* label = o->GetComponent<Text>();
    if (!label) label = o->GetComponentInChildren<Text>(true);
    if (label) label->text = text;
}

void SetSprite(const Ref<GameObject>& go, const std::string& sprite) {
    if (GameObject* o = go.get())
        if (auto* image = o->GetComponent<Image>()) image->sprite = sprite;
}

// Where a UI element sits: its anchored position for a laid-out element, else its world place.
Vec3 PlaceOf(GameObject& go) {
    // MoveBuyChunkButton makes the same choice between the two kinds of place; they must agree, or
    // a saved place would be put back in the wrong coordinates.
    if (auto* rect = go.GetComponent<RectTransform>()) return Vec3(rect->anchoredPosition, 0.0f);
    return go.transform().position();
}

void Emphasize(const Ref<GameObject>& go) {
    if (GameObject* o = go.get())
        if (auto* pulse = o->GetComponent<EmphasizeAnimator>()) pulse->Act(1.3f);
}

// Null for an index on either side of the list as well as for an empty entry, so callers need one
// test. The negative check comes before the cast to an unsigned index.
GameObject* At(const UiManager::ObjectArray& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

const char* ModeName(const GameManager& gm) { return gm.isInEndless ? "无尽模式" : "普通模式"; }

}  // namespace

// First frame of the scene --------------------------------------------------------------------

void UiManager::Start() {
    // Each block belongs to one kind of scene and runs only if its object is set: outerMenu for
    // the store, BuyChunkButton for the level, winMenuGo and loseMenuGo for the two endings.
    GameManager* gm = GameManager::Instance();
    if (outerMenu) StartStore();
    // The cover is active and opaque before the fade starts, since FadeToTransparent sets the
    // alpha but does not activate the object.
    Show(blackBG, true);
    if (Image* black = BlackImage()) SetAlpha(*black, 1.0f);
    FadeToTransparent(kSceneFade);
    if (GameObject* button = BuyChunkButton.get()) {
        // The place must be read before HideBuyChunkButton moves the button away; otherwise
        // ShowBuyChunkButton would later bring it back to the far-off position.
        oriBuyChunkButtonPos = PlaceOf(*button);
        HideBuyChunkButton();
        HideRebuildTowerMenu();
    }
    // Reaching the win scene is what marks the game as won. It is saved at once, and from then on
    // StartStdMode leads back to the win scene.
    if (winMenuGo && gm) {
        gm->isWin = true;
        gm->SaveNow();
    }
    if (loseMenuGo) StartLoseScene();
}

// Looks the store up by object name on first use and keeps it. While the reference is empty each
// call searches again, and callers must expect null in a scene without that object.
GlobalUpgradeManager* UiManager::globalUpgradeManager() {
    if (!globalUpgradeManagerIns) {
        GameObject* menu = GameObject::Find("GlobalUpgradeMenu");
        globalUpgradeManagerIns = menu ? menu->GetComponent<GlobalUpgradeManager>() : nullptr;
    }
    return globalUpgradeManagerIns.get();
}

void UiManager::StartStore() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // Puts the scene into its starting state, with the outer menu shown and the store panel
    // hidden; this also plays the close sound.
    CloseGlobalStore();
    gm->SaveNow();
    if (GlobalUpgradeManager* store = globalUpgradeManager()) store->SetPrice();
    // The welcome is for the first cycle of the standard mode. The endless mode shows the discount
    // whatever its cycle number.
    const bool welcome = gm->gameCycleNum < 2 && !gm->isInEndless;
    Show(mushroomWelcome, welcome);
    Show(mushroomDiscount, !welcome);
    // Decided in two steps: the button is offered unless the glory was already doubled, then taken
    // back below when there is nothing to double. In the standard mode it is also taken back in
    // cycle 1, even with glory in store.
    if (gm->isInEndless ? gm->isDoubledENDLESS : gm->isDoubled) HideStoreAdButton();
    else ShowStoreAdButton();
    if (gm->isInEndless) {
        if (gm->gloryStorageENDLESS == 0 || gm->gloryLastCycleENDLESS == 0) HideStoreAdButton();
    } else if (gm->gloryStorage == 0 || gm->gloryLastCycle == 0 || gm->gameCycleNum == 1) {
        HideStoreAdButton();
    }
    if (ResourceManager* ledger = gm->resourceManager()) {
        ledger->SetResource(kGlory, 1);  // a change the counter's text always shows
        ledger->SetResource(kGlory, gm->isInEndless ? gm->gloryStorageENDLESS : gm->gloryStorage);
    }
    if (gm->isInEndless) {
        SetTextOf(nextLevelButton, "  下一关 ");
    } else {
        // A finished cycle points to the one after it: cycle 2 shows "(3/5)" when finished and
        // "(2/5)" when it is still to be won.
        const int next = gm->isFinish ? gm->gameCycleNum + 1 : gm->gameCycleNum;
        SetTextOf(nextLevelButton, "  下一关 (" + std::to_string(next) + "/5)");
    }
}

void UiManager::StartLoseScene() {
    Log::Info("失败页面");
    GameManager* gm = GameManager::Instance();
    if (gm && gm->isInEndless) {
        Log::Info("无尽模式");
        Show(loseInfoGo, false);
        Show(loseInfoENDLESSGo, true);
        // The current layer is the one that was lost, so it does not count: losing in layer 8
        // reports 7 waves.
        const int beaten = gm->advanceLayer() - 1;
        SetTextOf(loseInfoENDLESSGo, "您在本局中战胜了 " + std::to_string(beaten) + " 波敌人\n获得了 " +
                                         GameManager::FormatNumber(gm->gloryLastCycleENDLESS) + " 荣誉值!");
    } else {
        Show(loseInfoGo, true);
        Show(loseInfoENDLESSGo, false);
    }
}

// The level's first frame update: the bought global upgrades are applied as ordinary purchases
// with every counter full, then the level starts from its own amounts.
void UiManager::Update() {
    if (!isfirstFrame) return;
    // Cleared before the scene is checked, so outside a level the first frame uses the flag up too
    // and later frames return at once.
    isfirstFrame = false;
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->gameState != GameState::MainScene) return;
    ResourceManager* ledger = gm->resourceManager();
    // The order matters: the resources must be full before the upgrades are bought, and
    // SetDefaultRes must come after both calls, or the level would start with the filled counters.
    if (ledger) ledger->SetInfiniteRes();
    if (GlobalUpgradeManager* upgrades = gm->globalUpgrades()) {
        upgrades->ApplyUpgrade();
        upgrades->ApplyUpgradeENDLESS();
    }
    if (ledger) ledger->SetDefaultRes();
}

// Tips and fades ------------------------------------------------------------------------------

void UiManager::ShowTip(TipType tipType) {
    // The sound comes from here and not from the routine, so it is heard even when the scene has
    // no object for the tip.
    if (static_cast<int>(tipType) != kSilentTip) BubbleSFX();
    StartRoutine(ShowTipImp(tipType));
}

Routine UiManager::ShowTipImp(TipType tipType) {
    // Clearing the others first keeps one tip on screen at a time.
    CloseAllTips();
    const int index = static_cast<int>(tipType);
    if (GameObject* tip = At(tips, index)) tip->SetActive(true);
    co_await WaitSeconds{1.0};
    // The tip is looked up again after the wait instead of keeping a pointer across it, since the
    // object may be gone by then.
    if (GameObject* tip = At(tips, index)) tip->SetActive(false);
}

void UiManager::CloseAllTips() {
    for (const Ref<GameObject>& tip : tips) Show(tip, false);
}

Image* UiManager::BlackImage() const {
    GameObject* black = blackBG.get();
    return black ? black->GetComponent<Image>() : nullptr;
}

// The music fades out even when the scene has no black image. The cover is made transparent before
// its routine starts, so a cover left opaque does not flash at the beginning.
void UiManager::FadeToBlack(float t) {
    FadeMusic(false, t);
    Show(blackBG, true);
    Image* black = BlackImage();
    if (!black) return;
    SetAlpha(*black, 0.0f);
    StartRoutine(FadeImp(black, 1.0f, t, 0.0f));
}

void UiManager::FadeToTransparent(float t) {
    FadeMusic(true, t);
    Image* black = BlackImage();
    if (!black) return;
    SetAlpha(*black, 1.0f);
    // Holds the black for 0.3 seconds before it starts to clear; the fade to black has no such
    // wait.
    StartRoutine(FadeImp(black, 0.0f, t, 0.3f));
}

// Sound effects are muted from the start of a fade to black until a fade-in has ended.
Routine UiManager::FadeImp(Ref<Image> img, float alpha, float t, float wait) {
    GameManager* gm = GameManager::Instance();
    // The target alpha doubles as the direction: exactly 1 means going black and exactly 0 means
    // coming back. A fade to any value between would leave the flag and the volume alone.
    if (alpha == 1.0f && gm) {
        gm->isFading = true;
        if (SfxManager* effects = gm->sfxManager()) effects->defaultVolume = 0.0f;
    }
    co_await WaitSeconds{wait};
    // The scene can change while the routine is suspended, so the image is tested again after each
    // wait before it is touched.
    if (!img) co_return;
    // Read after the wait, so the fade starts from the alpha the image has at that moment.
    const float from = img->color.a;
    float timer = 0.0f;
    // A duration of 0 skips the loop, and with it the division by t. Halfway through a 0.7 second
    // fade-in, at 0.35, the alpha is 1 + 0.5 * (0 - 1) = 0.5.
    while (timer < t) {
        timer += Time::deltaTime();
        if (!img) co_return;
        SetAlpha(*img, from + std::clamp(timer / t, 0.0f, 1.0f) * (alpha - from));
        co_await NextFrame{};
    }
    // Sets the exact end value, which also covers the case where the loop did not run.
    if (img) SetAlpha(*img, alpha);
    // Fetched again because the pointer from the top was taken before the routine was suspended.
    gm = GameManager::Instance();
    if (alpha == 0.0f && gm) {
        gm->isFading = false;
        if (SfxManager* effects = gm->sfxManager()) effects->defaultVolume = effects->oriDefaultVolume;
    }
}

void UiManager::SetAlpha(Image& img, float alpha) { img.color.a = alpha; }

// Upgrade menus ---------------------------------------------------------------------------------

// A menu object without a menu component (scene data still to come) is shown or hidden itself.
void UiManager::SetMenuActive(const Ref<GameObject>& menu, bool isActive) {
    // A menu with an UpgradeMenu component is switched through it, not by its object, so that the
    // component can do its own work on showing, such as refreshing the labels.
    if (GameObject* go = menu.get()) {
        if (auto* upgrades = go->GetComponent<UpgradeMenu>()) upgrades->SetMenuActive(isActive);
        else go->SetActive(isActive);
    }
    // Played for closing as well as opening, and also when the reference is empty.
    OpenMenuSFX();
}

// An index without a menu does nothing at all, not even the sound, because SetMenuActive is not
// reached.
void UiManager::SetTowerUpgradeMenuActive(bool isActive, int index) {
    if (GameObject* menu = At(towerUpgradeMenuGo, index)) SetMenuActive(menu, isActive);
}

void UiManager::SetWorkerMenuActive(bool isActive, int resID) {
    if (GameObject* menu = At(workerMenuGo, resID)) SetMenuActive(menu, isActive);
}

void UiManager::SetWorkerUpgradeMenuActive(bool isActive) { SetMenuActive(workerUpgradeMenuGo, isActive); }
void UiManager::OpenHeroUpgradeMenu() { SetMenuActive(heroUpgradeMenuGo, true); }
void UiManager::OpenBlacksmithMenu() { SetMenuActive(blacksmithMenuGo, true); }
void UiManager::OpenBarrierMenu() { SetMenuActive(barrierMenuGo, true); }
void UiManager::CloseBarrierMenu() { SetMenuActive(barrierMenuGo, false); }

// Dialogs and panels ----------------------------------------------------------------------------

void UiManager::OpenNewGameMenu() {
    Show(newGameMenuGo, true);
    OpenMenuSFX();
}

void UiManager::CloseNewGameMenu() {
    Show(newGameMenuGo, false);
    CloseMenuSFX();
}

void UiManager::OpenExitMenu() {
    // Plays the bubble sound itself, so no open sound is added here.
    ChangePauseState();
    Show(exitMenuGo, true);
}

// The game stays paused: a scene that wants it to go on binds ChangePauseState here too.
void UiManager::CloseExitMenu() {
    Show(exitMenuGo, false);
    CloseMenuSFX();
}

void UiManager::ShowGlobalStore() {
    Show(globalStore, true);
    Show(outerMenu, false);
    LightClickSFX();
    if (GlobalUpgradeManager* store = globalUpgradeManager()) {
        // The standard entries are refreshed in both modes; the endless mode then adds its own
        // refresh after them.
        store->UpdateMenu();
        GameManager* gm = GameManager::Instance();
        if (gm && gm->isInEndless) store->UpdateMenuENDLESS();
    }
    ShowOrHideStoreAdButton();
}

// Only brings the button out. Taking it away is the work of StartStore and DoubleGloryAD.
void UiManager::ShowOrHideStoreAdButton() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const bool offered = gm->isInEndless ? !gm->isDoubledENDLESS && gm->gloryStorageENDLESS != 0
                                         : !gm->isDoubled && gm->gloryStorage != 0;
    if (offered) ShowStoreAdButton();
}

void UiManager::CloseGlobalStore() {
    Show(globalStore, false);
    Show(outerMenu, true);
    CloseMenuSFX();
}

void UiManager::OpenAgeDetailMenu() {
    Show(ageDetailMenu, true);
    Log::Info("OpenAgeDetailMenu");
}

void UiManager::ShowRebuildTowerMenu(int id) {
    Log::Info("询问是否重建塔" + std::to_string(id));
    // Kept for GiveUpRebuild, which runs later from the dialog's button and has no argument of its
    // own.
    rebuildTowerId = id;
    Show(rebuildTowerMenuGo, true);
}

void UiManager::HideRebuildTowerMenu() { Show(rebuildTowerMenuGo, false); }

// The tower gives up its upgrades: its menu starts again, and so does the tower. A level whose
// data has no menu for it resets the tower of that index alone.
void UiManager::GiveUpRebuild() {
    Log::Info("放弃重建塔" + std::to_string(rebuildTowerId));
    HideRebuildTowerMenu();
    GameObject* menuGo = At(towerUpgradeMenuGo, rebuildTowerId);
    // The menu's ResetTower also resets the tower it refers to, so the search through the
    // buildings below is needed only without a menu.
    if (auto* menu = menuGo ? menuGo->GetComponent<TowerUpgradeMenuManager>() : nullptr) return menu->ResetTower();
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // Loops over a copy, so a reset that changes the manager's list cannot upset the iteration.
    // The loop does not stop at the first match.
    const GameManager::ObjectList buildings = gm->buildings;
    for (const Ref<GameObject>& go : buildings)
        if (GameObject* o = go.get())
            if (auto* tower = o->GetComponent<TowerController>(); tower && tower->towerIndex == rebuildTowerId)
                tower->ResetTower();
}

// The tower-rebuild video; the tower keeps its upgrades whatever the video does.
void UiManager::RebuildAd() {
    ShowTip(TipType::LoadingAdTip);
    HideRebuildTowerMenu();
    GameManager* gm = GameManager::Instance();
    if (AdManager* ads = gm ? gm->adManager() : nullptr) ads->GetTowerAd();
}

void UiManager::ShowFightAtOnceMenu() {
    Show(fightAtOnceMenuGo, true);
    HeavyClickSFX();
}

void UiManager::HideFightAtOnceMenu() {
    Show(fightAtOnceMenuGo, false);
    HeavyClickSFX();
}

void UiManager::ConfirmFightAtOnce() {
    if (SfxController* sfx = Sfx()) sfx->GunShootSFX();
    GameManager* gm = GameManager::Instance();
    if (WaveManager* waves = gm ? gm->waveManager() : nullptr) {
        // Cleared before the call, so FightAtOnce already sees the first wave as over.
        waves->isFirstWave = false;
        waves->FightAtOnce();
    }
    HideFightAtOnceMenu();
}

void UiManager::ShowExploreMenu() { Show(exploreMenuGo, true); }

void UiManager::HideExploreMenu() {
    Show(exploreMenuGo, false);
    if (SfxController* sfx = Sfx()) sfx->HeavyClickSFX();
}

// Counterpart of PlaceOf: a laid-out button takes x and y as its anchored position, any other
// takes the full world position.
void UiManager::MoveBuyChunkButton(const Vec3& position) {
    GameObject* button = BuyChunkButton.get();
    if (!button) return;
    if (auto* rect = button->GetComponent<RectTransform>()) rect->anchoredPosition = Vec2(position);
    else button->transform().SetPosition(position);
}

// The chunks ask for the button every frame the hero stands at an affordable preview: it
// comes, pulses and sounds only once until it is hidden again.
void UiManager::ShowBuyChunkButton() {
    if (isBuyChunkButtonActive) return;
    isBuyChunkButtonActive = true;
    MoveBuyChunkButton(oriBuyChunkButtonPos);
    Emphasize(BuyChunkButton);
    BubbleSFX();
}

// Has no test of the flag, so it can be called at any time, as Start does before the button was
// ever shown. Clearing the flag is what lets the next ShowBuyChunkButton pulse and sound again.
void UiManager::HideBuyChunkButton() {
    isBuyChunkButtonActive = false;
    MoveBuyChunkButton(kOutOfSight);
}

void UiManager::BuyChunk() {
    // Hidden before the request, so that a chunk asking for the button during or after the
    // purchase can bring it back.
    HideBuyChunkButton();
    if (ChunkController* chunk = focusChunk.get()) chunk->RequestToBuyChunk();
}

void UiManager::ShowStoreAdButton() {
    GameObject* button = storeAdButton.get();
    // A button already on screen is left alone, so opening the store repeatedly does not make it
    // pulse each time.
    if (!button || button->activeInHierarchy()) return;
    button->SetActive(true);
    Emphasize(storeAdButton);
}

void UiManager::HideStoreAdButton() { Show(storeAdButton, false); }

void UiManager::DoubleGloryAD() {
    // Hidden before the request is made, so the same offer cannot be pressed twice while the
    // request runs.
    HideStoreAdButton();
    if (GameManager* gm = GameManager::Instance()) gm->RequestDoubleGlory();
}

// Game-flow buttons -----------------------------------------------------------------------------

// The title's continue: a save made inside a level re-enters it (the manager's reload watcher
// restores it once the level is up); any other save goes on to the mode selection.
void UiManager::PlayGame() {
    LightClickSFX();
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    KeyValueStore& store = Storage::Get();
    // The stored game version serves as the sign that a save exists; an empty one starts a new
    // game.
    const std::string version = store.GetString("gameVersion");
    Log::Info("游戏版本=|" + version + "|");
    if (version.empty()) {
        Log::Info("未检测到存档，开始新游戏");
        gm->ResetSave();
        gm->LoadModeScene();
        return;
    }
    Log::Info("检测到存档，继续游戏");
    // The save is loaded before the mode and the level flag are used, since both the log lines and
    // the choice of scene depend on them.
    gm->LoadSave();
    // As the load reads the flag: a stored value out of range is taken at its nearer end.
    gm->isInLevel = store.GetInt("isInLevel") > 0;
    if (gm->isInLevel) {
        Log::Info("已加载存档:局内");
        Log::Info(ModeName(*gm));
        // Set before the scene is loaded, so that the request to restore is already waiting when
        // the level comes up.
        gm->SetNeedToReload(true);
        gm->LoadMainScene();
    } else {
        Log::Info("已加载存档:局外");
        Log::Info(ModeName(*gm));
        gm->LoadModeScene();
    }
}

void UiManager::StartNewGame() {
    LightClickSFX();
    if (GameManager* gm = GameManager::Instance()) {
        gm->ResetSave();
        gm->LoadModeScene();
    }
}

// A brand-new game goes straight into its first level; a later cycle goes through the store; a
// won game shows the win scene.
void UiManager::StartStdMode() {
    BubbleSFX();
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // Set before any branch, because the level loaded directly below has no parameter for the
    // mode, unlike the store.
    gm->isInEndless = false;
    // The win is tested first, so a won game never reaches the store from here. Otherwise cycle 1
    // with 0 glory goes to the level, while cycle 1 with 30 glory goes to the store.
    if (gm->isWin) gm->LoadWinScene();
    else if (gm->gameCycleNum != 1 || gm->gloryStorage != 0) gm->LoadStoreScene(false);
    else gm->LoadMainScene();
}

void UiManager::StartEndlessMode() {
    BubbleSFX();
    if (GameManager* gm = GameManager::Instance()) gm->LoadStoreScene(true);
}

// The store's next level: the purse as the purchases left it is what the level starts from.
void UiManager::NewGame() {
    LightClickSFX();
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    ResourceManager* ledger = gm->resourceManager();
    // Without a resource manager the purse counts as 0. Each mode records it in a field of its
    // own, so one mode's start amount does not overwrite the other's.
    const int purse = ledger ? ledger->GetResource(kGlory) : 0;
    if (gm->isInEndless) gm->gloryBeforeLastCycleENDLESS = purse;
    else gm->gloryBeforeLastCycle = purse;
    // Saved after the purse is recorded and before the scene changes, so the save holds the amount
    // the level starts from.
    gm->SaveNow();
    gm->LoadMainScene();
}

void UiManager::LoadStoreScene() {
    LightClickSFX();
    if (GameManager* gm = GameManager::Instance()) gm->LoadStoreScene(gm->isInEndless);
}

void UiManager::ExitToMenu() {
    LightClickSFX();
    if (GameManager* gm = GameManager::Instance()) {
        // Saved before the menu scene is loaded, while the current state is still in place.
        gm->SaveNow();
        gm->LoadMenuScene();
    }
}

void UiManager::ExitGame() {
    LightClickSFX();
    if (GameManager* gm = GameManager::Instance()) gm->ExitGame();
}

void UiManager::StraightExitGame() {
    Log::Info("正在退出游戏");
    if (GameManager* gm = GameManager::Instance()) gm->ExitGame();
}

// Pause and volume ------------------------------------------------------------------------------

void UiManager::ChangePauseState() {
    // A switch, not a setter: the icon, the backdrop and the time scale all follow the new flag.
    // Callers that need a certain state must look at isPaused first, as OnApplicationFocus does.
    isPaused = !isPaused;
    BubbleSFX();
    SetSprite(pauseButtonGo, isPaused ? continueIcon : pauseIcon);
    Show(pauseBGGo, isPaused);
    Time::SetTimeScale(isPaused ? 0.0f : 1.0f);
}

// A level left for another window pauses, if the player wants that, and waits for the player to
// resume it: the focus coming back does not. A scene without a pause button has no way back.
void UiManager::OnApplicationFocus(bool hasFocus) {
    const GameSettings* settings = GameSettings::Current();
    // The isPaused test is essential: ChangePauseState flips the state, so without it losing the
    // focus would resume a game already paused.
    if (hasFocus || isPaused || !pauseButtonGo || !settings || !settings->pauseOnFocusLoss) return;
    ChangePauseState();
}

// The master switch of every sound; the music follows it at once.
void UiManager::OnVolumeButtonClick() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // Any volume other than exactly 1 counts as off, so a press at 0.5 turns the sound fully on.
    const bool turnOff = gm->globalVolume == 1.0f;
    gm->globalVolume = turnOff ? 0.0f : 1.0f;
    SetSprite(volumeImage, turnOff ? volumeOffIcon : volumeOnIcon);
    if (MusicManager* music = gm->musicManager()) music->RefreshVolume();
}

void UiManager::FadeMusic(bool isTargetOn, float t) {
    GameManager* gm = GameManager::Instance();
    if (MusicManager* music = gm ? gm->musicManager() : nullptr) music->FadeMusic(isTargetOn, t);
}

// Sounds ----------------------------------------------------------------------------------------

SfxController* UiManager::Sfx() const { return gameObject().GetComponent<SfxController>(); }

void UiManager::HeavyClickSFX() {
    if (SfxController* sfx = Sfx()) sfx->HeavyClickSFX();
}
void UiManager::UpgradeSFX() { HeavyClickSFX(); }
void UiManager::LightClickSFX() { BubbleSFX(); }
// ShowTip, the pause switch, the buy button and, through LightClickSFX and OpenMenuSFX, many
// clicks and menus share this sound; changing it here changes them all.
void UiManager::BubbleSFX() {
    if (SfxController* sfx = Sfx()) sfx->BigBubbleSFX();
}

// The open and close sounds go through the scene's UI manager as the manager knows it.
void UiManager::OpenMenuSFX() {
    GameManager* gm = GameManager::Instance();
    if (UiManager* ui = gm ? gm->uiManager() : nullptr) ui->BubbleSFX();
}
// Closing sounds the same as opening, by the same route through the manager.
void UiManager::CloseMenuSFX() { OpenMenuSFX(); }
void UiManager::BuildSFX() {
    if (SfxController* sfx = Sfx()) sfx->BrightBubbleSFX();
}

// Registration ----------------------------------------------------------------------------------

void UiManager::Describe(ClassInfo<UiManager>& c) {
    // The strings are the names that outside data has to use, so they must stay as they are even
    // where the spelling is odd, as in PirzeTip.
    RegisterEnum<TipType>({{"NoAdTip", TipType::NoAdTip}, {"NoMoneyTip", TipType::NoMoneyTip},
                           {"MaxLevelTip", TipType::MaxLevelTip}, {"PrerequisiteTip", TipType::PrerequisiteTip},
                           {"PirzeTip", TipType::PirzeTip}, {"LoadingAdTip", TipType::LoadingAdTip},
                           {"SaveTip", TipType::SaveTip}, {"LoadAdFailTip", TipType::LoadAdFailTip}});
    using U = UiManager;
    // The strings here are what fields and operations are found by, separate from the C++ names:
    // renaming a member is harmless while its string stays, but a changed string breaks whatever
    // refers to it.
    c.field("workerMenuGo", &U::workerMenuGo)
        .field("workerUpgradeMenuGo", &U::workerUpgradeMenuGo)
        .field("towerUpgradeMenuGo", &U::towerUpgradeMenuGo)
        .field("heroUpgradeMenuGo", &U::heroUpgradeMenuGo)
        .field("blacksmithMenuGo", &U::blacksmithMenuGo)
        .field("barrierMenuGo", &U::barrierMenuGo)
        .field("tips", &U::tips)
        .field("globalStore", &U::globalStore)
        .field("outerMenu", &U::outerMenu)
        .field("blackBG", &U::blackBG)
        .field("mushroomWelcome", &U::mushroomWelcome)
        .field("mushroomDiscount", &U::mushroomDiscount)
        .field("exitMenuGo", &U::exitMenuGo)
        .field("newGameMenuGo", &U::newGameMenuGo)
        .field("pauseButtonGo", &U::pauseButtonGo)
        .field("pauseBGGo", &U::pauseBGGo)
        .field("winMenuGo", &U::winMenuGo)
        .field("loseMenuGo", &U::loseMenuGo)
        .field("loseInfoGo", &U::loseInfoGo)
        .field("loseInfoENDLESSGo", &U::loseInfoENDLESSGo)
        .field("BuyChunkButton", &U::BuyChunkButton)
        .field("pauseIcon", &U::pauseIcon)
        .field("continueIcon", &U::continueIcon)
        .field("isfirstFrame", &U::isfirstFrame)
        .field("focusChunk", &U::focusChunk)
        .field("storeAdButton", &U::storeAdButton)
        .field("nextLevelButton", &U::nextLevelButton)
        .field("rebuildTowerMenuGo", &U::rebuildTowerMenuGo)
        .field("fightAtOnceMenuGo", &U::fightAtOnceMenuGo)
        .field("exploreMenuGo", &U::exploreMenuGo)
        .field("rebuildTowerId", &U::rebuildTowerId)
        .field("volumeImage", &U::volumeImage)
        .field("volumeOffIcon", &U::volumeOffIcon)
        .field("volumeOnIcon", &U::volumeOnIcon)
        .field("ageDetailMenu", &U::ageDetailMenu)
        .field("isPaused", &U::isPaused)
        .field("isBuyChunkButtonActive", &U::isBuyChunkButtonActive)
        .field("oriBuyChunkButtonPos", &U::oriBuyChunkButtonPos)
        .field("globalUpgradeManagerIns", &U::globalUpgradeManagerIns)
        .op("ShowTip", &U::ShowTip)
        .op("CloseAllTips", &U::CloseAllTips)
        .op("FadeToBlack", &U::FadeToBlack)
        .op("FadeToTransparent", &U::FadeToTransparent)
        .op("SetTowerUpgradeMenuActive", &U::SetTowerUpgradeMenuActive)
        .op("SetWorkerMenuActive", &U::SetWorkerMenuActive)
        .op("SetWorkerUpgradeMenuActive", &U::SetWorkerUpgradeMenuActive)
        .op("OpenHeroUpgradeMenu", &U::OpenHeroUpgradeMenu)
        .op("OpenBlacksmithMenu", &U::OpenBlacksmithMenu)
        .op("OpenBarrierMenu", &U::OpenBarrierMenu)
        .op("CloseBarrierMenu", &U::CloseBarrierMenu)
        .op("OpenNewGameMenu", &U::OpenNewGameMenu)
        .op("CloseNewGameMenu", &U::CloseNewGameMenu)
        .op("OpenExitMenu", &U::OpenExitMenu)
        .op("CloseExitMenu", &U::CloseExitMenu)
        .op("ShowGlobalStore", &U::ShowGlobalStore)
        .op("CloseGlobalStore", &U::CloseGlobalStore)
        .op("OpenAgeDetailMenu", &U::OpenAgeDetailMenu)
        .op("ShowRebuildTowerMenu", &U::ShowRebuildTowerMenu)
        .op("HideRebuildTowerMenu", &U::HideRebuildTowerMenu)
        .op("GiveUpRebuild", &U::GiveUpRebuild)
        .op("RebuildAd", &U::RebuildAd)
        .op("ShowFightAtOnceMenu", &U::ShowFightAtOnceMenu)
        .op("HideFightAtOnceMenu", &U::HideFightAtOnceMenu)
        .op("ConfirmFightAtOnce", &U::ConfirmFightAtOnce)
        .op("ShowExploreMenu", &U::ShowExploreMenu)
        .op("HideExploreMenu", &U::HideExploreMenu)
        .op("ShowBuyChunkButton", &U::ShowBuyChunkButton)
        .op("HideBuyChunkButton", &U::HideBuyChunkButton)
        .op("BuyChunk", &U::BuyChunk)
        .op("ShowStoreAdButton", &U::ShowStoreAdButton)
        .op("HideStoreAdButton", &U::HideStoreAdButton)
        .op("DoubleGloryAD", &U::DoubleGloryAD)
        .op("PlayGame", &U::PlayGame)
        .op("StartNewGame", &U::StartNewGame)
        .op("NewGame", &U::NewGame)
        .op("StartStdMode", &U::StartStdMode)
        .op("StartEndlessMode", &U::StartEndlessMode)
        .op("LoadStoreScene", &U::LoadStoreScene)
        .op("ExitToMenu", &U::ExitToMenu)
        .op("ExitGame", &U::ExitGame)
        .op("StraightExitGame", &U::StraightExitGame)
        .op("ChangePauseState", &U::ChangePauseState)
        .op("OnVolumeButtonClick", &U::OnVolumeButtonClick)
        .op("HeavyClickSFX", &U::HeavyClickSFX)
        .op("UpgradeSFX", &U::UpgradeSFX)
        .op("LightClickSFX", &U::LightClickSFX)
        .op("BubbleSFX", &U::BubbleSFX)
        .op("OpenMenuSFX", &U::OpenMenuSFX)
        .op("CloseMenuSFX", &U::CloseMenuSFX)
        .op("BuildSFX", &U::BuildSFX);
}

}  // namespace qv
