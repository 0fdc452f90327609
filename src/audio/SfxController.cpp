/*
 * Each sound method hands Play a small record: a name, a pointer to one of SfxManager's clip lists
 * and a loudness factor. Play checks the mutes, notes the name, then sends a random clip of that
 * list to the source made in Awake. The lists and the base volume are looked up through the game
 * manager at each call, so a change there counts from the next sound. A burst can also be
 * requested through isToBoom, which Update turns into a sound.
 */
#include "audio/SfxController.h"

#include "audio/SoundChoice.h"
#include "core/GameManager.h"
#include "core/GameSettings.h"
#include "host/core/Log.h"

namespace qv {
namespace {

// A robot's gathering and delivery are quieter than the hero's, so a crowd of robots at work
// does not drown him.
constexpr float kHeroGather = 0.5f;
// Works out at 0.5 * 0.4 = 0.2, and robot delivery below at 0.7 * 0.3 = 0.21.
constexpr float kRobotGather = kHeroGather * 0.4f;
constexpr float kHeroDelivery = 0.7f;
constexpr float kRobotDelivery = kHeroDelivery * 0.3f;

}  // namespace

// Null for a null object as well, so callers must check the result unless they have just added the
// component.
SfxController* SfxController::Of(const GameObject* go) { return go ? go->GetComponentInParent<SfxController>() : nullptr; }

void SfxController::Awake() {
    // Adds a source of its own rather than looking for one, so these settings do not alter another
    // source on the object.
    AudioSource* player = gameObject().AddComponent<AudioSource>();
    player->playOnAwake = false;
    // Fully positional; a flat sound later sets this to 0.
    player->spatialBlend = 1.0f;
    player->minDistance = kMinDistance;
    player->maxDistance = kMaxDistance;
    soundPlayer = player;
}

void SfxController::Update() {
    if (!isToBoom) return;
    // Cleared before playing, so one request gives one burst.
    isToBoom = false;
    CannonBoomSFX();
}

AudioClipRef SfxController::SelectAudio(const SfxManager::ClipList& list, bool isSpecial) {
    if (list.empty()) {
        Log::Info("试图播放空的音频列表");
        return {};
    }
    if (isSpecial || list.size() == 1) return list.front();
    // At least two clips remain here, and Index stays below the count, so the subscript is in
    // range.
    return list[static_cast<std::size_t>(SoundChoice::Index(static_cast<int>(list.size())))];
}

// The order matters: a sound silenced by either volume being zero returns before its name is
// noted, while one that lacks only a manager or an active player is still noted, though nothing is
// heard.
void SfxController::Play(const Sound& sound) {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->globalVolume == 0.0f) return;
    SfxManager* effects = gm ? gm->sfxManager() : nullptr;
    if (effects && effects->defaultVolume == 0.0f) return;
    played.emplace_back(sound.name);
    AudioSource* player = soundPlayer.get();
    if (!effects || !player || !player->isActiveAndEnabled()) return;
    if (sound.flat) player->spatialBlend = 0.0f;
    // The member pointer picks the list out of the manager found just now.
    const AudioClipRef clip = SelectAudio(effects->*sound.clips, false);
    // Three factors multiply: MoneySFX at an effect volume of 0.6 and a player share of 0.5 plays
    // at 0.6 * 0.4 * 0.5 = 0.12.
    if (!clip.empty()) player->PlayOneShot(clip, effects->defaultVolume * sound.factor * GameSettings::EffectShare());
}

// In these records a left-out fourth value means positional playback.
void SfxController::ResPoint2HitSFX() { Play({"ResPoint2HitSFX", &SfxManager::resPointHit2, 1.0f}); }
void SfxController::ResPoint3HitSFX() { Play({"ResPoint3HitSFX", &SfxManager::resPointHit3, 0.7f}); }
void SfxController::ResPoint4HitSFX() { Play({"ResPoint4HitSFX", &SfxManager::resPointHit4, 1.0f}); }
void SfxController::BubbleSFX() { Play({"BubbleSFX", &SfxManager::bubble, 1.0f}); }
void SfxController::GatherSFX(bool isPlayer) {
    Play({"GatherSFX", &SfxManager::gather, isPlayer ? kHeroGather : kRobotGather});
}
void SfxController::DeliverySFX(bool isPlayer) {
    Play({"DeliverySFX", &SfxManager::delivery, isPlayer ? kHeroDelivery : kRobotDelivery});
}
void SfxController::BrightBubbleSFX() { Play({"BrightBubbleSFX", &SfxManager::brightBubble, 1.0f}); }
// Same clips and loudness as BubbleSFX; only the noted name tells them apart.
void SfxController::BigBubbleSFX() { Play({"BigBubbleSFX", &SfxManager::bubble, 1.0f}); }
void SfxController::HeavyClickSFX() { Play({"HeavyClickSFX", &SfxManager::heavyClick, 0.5f, true}); }
void SfxController::MoneySFX() { Play({"MoneySFX", &SfxManager::money, 0.4f, true}); }
void SfxController::PlayerAtkSFX() { Play({"PlayerAtkSFX", &SfxManager::playerAtk, 0.5f}); }
void SfxController::PlayerSkillSFX() { Play({"PlayerSkillSFX", &SfxManager::playerSkill, 0.5f}); }
void SfxController::ArrowShootSFX() { Play({"ArrowShootSFX", &SfxManager::arrowShoot, 0.4f}); }
void SfxController::HeavyArrowShootSFX() { Play({"HeavyArrowShootSFX", &SfxManager::heavyArrowShoot, 0.5f}); }
void SfxController::CannonShootSFX() { Play({"CannonShootSFX", &SfxManager::cannonShoot, 0.7f}); }
// Shares the cannon's clips, at 0.5 instead of 0.7.
void SfxController::LightCannonShootSFX() { Play({"LightCannonShootSFX", &SfxManager::cannonShoot, 0.5f}); }
void SfxController::CannonBoomSFX() { Play({"CannonBoomSFX", &SfxManager::cannonBoom, 0.7f}); }
void SfxController::BuildingGetHitSFX() { Play({"BuildingGetHitSFX", &SfxManager::buildingGetHit, 0.7f}); }
void SfxController::BuildingDestorySFX() { Play({"BuildingDestorySFX", &SfxManager::buildingDestroy, 1.0f}); }
void SfxController::GunShootSFX() { Play({"GunShootSFX", &SfxManager::gunShoot, 0.4f}); }
void SfxController::McGunShootSFX() { Play({"McGunShootSFX", &SfxManager::mcGunShoot, 0.25f}); }

void SfxController::Describe(ClassInfo<SfxController>& c) {
    using S = SfxController;
    // GatherSFX and DeliverySFX take a bool, unlike the other operations here.
    c.field("soundPlayer", &S::soundPlayer)
        .field("isToBoom", &S::isToBoom)
        .field("played", &S::played)
        .op("ResPoint2HitSFX", &S::ResPoint2HitSFX)
        .op("ResPoint3HitSFX", &S::ResPoint3HitSFX)
        .op("ResPoint4HitSFX", &S::ResPoint4HitSFX)
        .op("BubbleSFX", &S::BubbleSFX)
        .op("GatherSFX", &S::GatherSFX)
        .op("DeliverySFX", &S::DeliverySFX)
        .op("BrightBubbleSFX", &S::BrightBubbleSFX)
        .op("BigBubbleSFX", &S::BigBubbleSFX)
        .op("HeavyClickSFX", &S::HeavyClickSFX)
        .op("MoneySFX", &S::MoneySFX)
        .op("PlayerAtkSFX", &S::PlayerAtkSFX)
        .op("PlayerSkillSFX", &S::PlayerSkillSFX)
        .op("ArrowShootSFX", &S::ArrowShootSFX)
        .op("HeavyArrowShootSFX", &S::HeavyArrowShootSFX)
        .op("CannonShootSFX", &S::CannonShootSFX)
        .op("LightCannonShootSFX", &S::LightCannonShootSFX)
        .op("CannonBoomSFX", &S::CannonBoomSFX)
        .op("BuildingGetHitSFX", &S::BuildingGetHitSFX)
        .op("BuildingDestorySFX", &S::BuildingDestorySFX)
        .op("GunShootSFX", &S::GunShootSFX)
        .op("McGunShootSFX", &S::McGunShootSFX);
}

}  // namespace qv
