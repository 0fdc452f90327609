#pragma once
// A sound player on an object that makes sounds: one positional audio source, heard from where
// the object stands and fading with distance. What each sound is made of (its clips) and how loud
// effects play come from the SfxManager on the audio object; the master switch (the game
// manager's globalVolume) silences them all.
//
// The names of the sounds that played are kept, oldest first, so callers' sound rules can be
// checked without listening.
#include <string>
#include <vector>

#include "audio/SfxManager.h"
#include "host/audio/AudioSource.h"
#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class SfxController final : public Component {
public:
    static constexpr float kMinDistance = 1.0f;
    static constexpr float kMaxDistance = 20.0f;

    Ref<AudioSource> soundPlayer;
    bool isToBoom = false;            // plays the cannon ball's burst on the next frame
    std::vector<std::string> played;  // the sounds asked for and audible, oldest first

    // The sound player of `go` or of the nearest of its parents that has one; none if none has.
    static SfxController* Of(const GameObject* go);

    void ResPoint2HitSFX();
    void ResPoint3HitSFX();
    void ResPoint4HitSFX();
    void BubbleSFX();
    void GatherSFX(bool isPlayer);
    void DeliverySFX(bool isPlayer);
    void BrightBubbleSFX();
    void BigBubbleSFX();
    void HeavyClickSFX();
    void MoneySFX();
    void PlayerAtkSFX();
    void PlayerSkillSFX();
    void ArrowShootSFX();
    void HeavyArrowShootSFX();
    void CannonShootSFX();
    void LightCannonShootSFX();
    void CannonBoomSFX();
    void BuildingGetHitSFX();
    void BuildingDestorySFX();
    void GunShootSFX();
    void McGunShootSFX();

    // A clip of `list`: its first when `isSpecial` or when it holds one, otherwise any at random
    // (repeats allowed); none, logged, when the list is empty.
    static AudioClipRef SelectAudio(const SfxManager::ClipList& list, bool isSpecial);

    void Awake() override;
    void Update() override;

    static void Describe(ClassInfo<SfxController>& c);

private:
    struct Sound {
        const char* name;
        SfxManager::ClipList SfxManager::*clips;
        float factor;     // of the effect volume
        bool flat = false;  // switches the player to non-positional playback, for good
    };

    void Play(const Sound& sound);
};

}  // namespace qv
