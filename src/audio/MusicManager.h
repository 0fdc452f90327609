#pragma once
// The background music, on the kept audio object "AudioManager": each kind of scene has its list
// of tracks, and in a level peace and battle take turns, handed over by a fade-out and a fade-in.
// Tracks of a list follow each other at random, never the same twice in a row; a level always
// opens on the first peace track.
#include <vector>

#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/core/Component.h"
#include "host/core/Registry.h"
#include "host/core/Routine.h"

namespace qv {

class GameManager;

enum class MusicType { MenuMusic = 0, StoreMusic = 1, MainPeace = 2, MainFight = 3, WinMusic = 4, LoseMusic = 5 };

class MusicManager final : public Component {
public:
    using ClipList = std::vector<AudioClipRef>;

    static constexpr float defaultVolumeMain = 0.2f;
    static constexpr float defaultVolumeMenu = 0.4f;
    static constexpr float kLongFadeDuration = 1.5f;  // the fade-out between peace and battle
    static constexpr float kFadeInDuration = 0.7f;    // the next phase's track coming in

    Ref<AudioSource> currentMusic;
    int preMusicIndex = -1;
    MusicType state = MusicType::MenuMusic;
    MusicType preState = MusicType::MenuMusic;
    ClipList menuMusic;
    ClipList storeMusic;
    ClipList mainPeaceMusic;
    ClipList mainFightMusic;
    ClipList winMusic;
    ClipList loseMusic;
    ClipList currentMusicList;
    bool isFirstFrame = true;
    bool completelyPeace = false;
    bool completelyBattle = false;
    float volume = defaultVolumeMenu;

    // The volume of the menus and of a level, times the master switch and the player's music
    // volume; the next track takes it.
    void SetMenuVolume();
    void SetMainVolume();
    // The volume of the scene now (a level's or the menus'), at once on the playing track.
    void RefreshVolume();
    // From silence up to `volume` (on) or from `volume` down to silence, over `duration`.
    void FadeMusic(bool isTargetOn, float duration);
    // A wave begins / is over: the music fades out, then the other phase's track fades in.
    void EndPeace();
    void EndBattle();

    // A clip of `list`: its first when `isSpecial`; otherwise its only one, or a random one other
    // than the last chosen; none, logged, when the list is empty.
    AudioClipRef SelectAudio(const ClipList& list, bool isSpecial);

    Routine FadeMusicImp(float start, float end, float duration);
    Routine EndBattleImp(float duration);
    Routine EndPeaceImp(float duration);

    // Whether an audio object other than `self` is already kept across scene loads.
    static bool AnotherAudioObjectKept(const GameObject& self);

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Describe(ClassInfo<MusicManager>& c);

private:
    MusicType WantedMusic(GameManager& gm);
    const ClipList& ListOf(MusicType type) const;
    void PlayTrack(bool isSpecial);
    void SetSourceVolume(float v);

    int fadesRunning_ = 0;  // while a fade runs it alone sets the source's volume
};

}  // namespace qv
