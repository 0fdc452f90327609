/*
 * Each frame Update works out which kind of music is wanted, and when that changes or the track
 * has ended it draws a clip and plays it. Inside a level the change takes two steps: EndPeace or
 * EndBattle starts a fade-out and a wait of equal length, the wait raises a flag, and WantedMusic
 * uses the flag up, switches phase and starts the fade-in. The member `volume` is the level to aim
 * for, while the source holds the level heard, which fades also write.
 */
#include "audio/MusicManager.h"

#include <stdexcept>
#include <string>

#include "audio/SoundChoice.h"
#include "core/GameManager.h"
#include "core/GameSettings.h"
#include "host/core/Engine.h"
#include "host/core/Log.h"
#include "host/core/Time.h"

namespace qv {

namespace {

constexpr const char* kAudioObjectName = "AudioManager";

// Counts a fade as running for as long as its routine lives, however it ends.
struct RunningFade {
    int& count;
    explicit RunningFade(int& c) : count(c) { ++count; }
    ~RunningFade() { --count; }
    // A copy would lower the count a second time without having raised it.
    RunningFade(const RunningFade&) = delete;
    RunningFade& operator=(const RunningFade&) = delete;
};

}  // namespace

// Objects already being destroyed are passed over, so one on its way out does not make the
// newcomer leave too.
bool MusicManager::AnotherAudioObjectKept(const GameObject& self) {
    for (const GameObject* go : Engine::current().roots())
        if (go != &self && go->name == kAudioObjectName && go->isKept() && !go->isDestroying()) return true;
    return false;
}

void MusicManager::Awake() {
    // Taken at once: the scene's first fade may ask for the music before its first frame.
    currentMusic = gameObject().GetComponent<AudioSource>();
}

// A scene brings its own audio object; when one is already kept from an earlier scene, the new
// copy goes and the kept one plays on.
void MusicManager::Start() {
    // Checked before this object is kept, so that of two copies starting in turn the first stays
    // and the second goes.
    if (AnotherAudioObjectKept(gameObject())) {
        Destroy(&gameObject());
        return;
    }
    if (!currentMusic) currentMusic = gameObject().GetComponent<AudioSource>();
    SetSourceVolume(volume);
    KeepAcrossLoads(&gameObject());
}

// Volumes ------------------------------------------------------------------------------------

void MusicManager::SetMenuVolume() {
    // Only the target changes here, not the playing source. With the switch at 1 and a music share
    // of 0.5, the menus get 0.4 * 1 * 0.5 = 0.2; without a game manager the switch counts as 1.
    const GameManager* gm = GameManager::Instance();
    volume = defaultVolumeMenu * (gm ? gm->globalVolume : 1.0f) * GameSettings::MusicShare();
}

void MusicManager::SetMainVolume() {
    const GameManager* gm = GameManager::Instance();
    volume = defaultVolumeMain * (gm ? gm->globalVolume : 1.0f) * GameSettings::MusicShare();
}

// A level's music stays at the level's loudness.
void MusicManager::RefreshVolume() {
    const GameManager* gm = GameManager::Instance();
    if (gm && gm->gameState == GameState::MainScene) SetMainVolume();
    else SetMenuVolume();
    if (AudioSource* playing = currentMusic.get()) playing->volume = volume;
}

// Leaves the source alone while a fade is counted, so a track started during a fade-in does not
// jump to full volume.
void MusicManager::SetSourceVolume(float v) {
    if (AudioSource* source = currentMusic.get(); source && fadesRunning_ == 0) source->volume = v;
}

// The end levels are copied from `volume` at the call; a later change of `volume` does not reach a
// fade already started.
void MusicManager::FadeMusic(bool isTargetOn, float duration) {
    if (isTargetOn) StartRoutine(FadeMusicImp(0.0f, volume, duration));
    else StartRoutine(FadeMusicImp(volume, 0.0f, duration));
}

// Linear in elapsed time: from 0 to 0.2 over 0.7 s, the level after 0.35 s is 0.1. A duration of
// zero or less skips the loop and sets `end` at once. The source is fetched anew after each wait,
// as it may have gone meanwhile.
Routine MusicManager::FadeMusicImp(float start, float end, float duration) {
    RunningFade running(fadesRunning_);
    if (AudioSource* source = currentMusic.get()) source->volume = start;
    float elapsed = 0.0f;
    while (elapsed < duration) {
        co_await NextFrame{};
        elapsed += Time::deltaTime();
        // Leaves before a late frame can carry the level past `end`; the exact value is set after
        // the loop.
        if (elapsed >= duration) break;
        if (AudioSource* source = currentMusic.get()) source->volume = start + (end - start) * elapsed / duration;
    }
    if (AudioSource* source = currentMusic.get()) source->volume = end;
}

// Peace and battle ---------------------------------------------------------------------------

void MusicManager::EndPeace() {
    // The fade and the wait get the same duration, so the flag comes up about when the music has
    // reached silence.
    FadeMusic(false, kLongFadeDuration);
    StartRoutine(EndPeaceImp(kLongFadeDuration));
}

void MusicManager::EndBattle() {
    FadeMusic(false, kLongFadeDuration);
    StartRoutine(EndBattleImp(kLongFadeDuration));
}

Routine MusicManager::EndPeaceImp(float duration) {
    co_await WaitSeconds{duration};
    // Acted on only while a wave is in; until then WantedMusic leaves it set.
    completelyBattle = true;
}

Routine MusicManager::EndBattleImp(float duration) {
    co_await WaitSeconds{duration};
    completelyPeace = true;
}

// Per frame ----------------------------------------------------------------------------------

void MusicManager::Update() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    state = WantedMusic(*gm);
    AudioSource* source = currentMusic.get();
    // Both states begin as MenuMusic, so without isFirstFrame a game opening on the menu would see
    // no change and its list would never be loaded.
    if (state != preState || isFirstFrame) {
        isFirstFrame = false;
        // An index into the old list means nothing in the new one; -1 equals no index, so the
        // first draw is free.
        preMusicIndex = -1;
        currentMusicList = ListOf(state);
        // Read and cleared at a change of list, so it makes one opening track special and not the
        // following ones.
        const bool isSpecial = gm->isFirstFrameInMain2;
        gm->isFirstFrameInMain2 = false;
        PlayTrack(isSpecial);
    } else if (source && !source->isPlaying()) {
        PlayTrack(false);  // the track ended: the next one of the list
    }
    preState = state;
}

// The music of the scene showing; in a level, the phase whose fade-out has finished, coming in.
MusicType MusicManager::WantedMusic(GameManager& gm) {
    switch (gm.gameState) {
    case GameManager::GameState::MenuScene: return MusicType::MenuMusic;
    case GameManager::GameState::StoreScene: return MusicType::StoreMusic;
    case GameManager::GameState::WinScene: return MusicType::WinMusic;
    case GameManager::GameState::LoseScene: return MusicType::LoseMusic;
    case GameManager::GameState::MainScene: break;
    }
    // Starts from last frame's answer, so the phase holds until its handover flag is up.
    MusicType wanted = state;
    // Coming from any other scene, a level begins in peace.
    if (preState != MusicType::MainPeace && preState != MusicType::MainFight) wanted = MusicType::MainPeace;
    // A reference, so that clearing it below clears the member. For example, EndPeace raises
    // completelyBattle after 1.5 s; with a wave in, the next Update picks MainFight and fades it
    // in over 0.7 s.
    bool& handedOver = gm.isEnemyWaveIn ? completelyBattle : completelyPeace;
    if (handedOver) {
        handedOver = false;
        wanted = gm.isEnemyWaveIn ? MusicType::MainFight : MusicType::MainPeace;
        StartRoutine(FadeMusicImp(0.0f, volume, kFadeInDuration));
    }
    return wanted;
}

const MusicManager::ClipList& MusicManager::ListOf(MusicType type) const {
    switch (type) {
    case MusicType::MenuMusic: return menuMusic;
    case MusicType::StoreMusic: return storeMusic;
    case MusicType::MainPeace: return mainPeaceMusic;
    case MusicType::MainFight: return mainFightMusic;
    case MusicType::WinMusic: return winMusic;
    case MusicType::LoseMusic: return loseMusic;
    }
    // Reached only by a value outside the enum, since its six kinds return above.
    throw std::logic_error("MusicManager: no music kind " + std::to_string(static_cast<int>(type)));
}

void MusicManager::PlayTrack(bool isSpecial) {
    SetSourceVolume(volume);
    const AudioClipRef clip = SelectAudio(currentMusicList, isSpecial);
    AudioSource* source = currentMusic.get();
    // With no clip or no source, whatever the source holds is left untouched.
    if (clip.empty() || !source) return;
    source->clip = clip;
    source->Play();
}

AudioClipRef MusicManager::SelectAudio(const ClipList& list, bool isSpecial) {
    if (list.empty()) {
        Log::Info("试图播放空的音频列表");
        return {};
    }
    if (isSpecial) {
        preMusicIndex = 0;  // so the track after it is another
        return list.front();
    }
    // Must come before the redraw loop: with one clip the index is always 0, and after a special
    // start preMusicIndex is 0 too, so the loop would never end.
    if (list.size() == 1) return list.front();
    const int n = static_cast<int>(list.size());
    // Redraws until the index differs: with three clips and 1 played last, draws of 1, 1, 2 give
    // 2.
    int index = SoundChoice::Index(n);
    while (index == preMusicIndex) index = SoundChoice::Index(n);
    preMusicIndex = index;
    return list[static_cast<std::size_t>(index)];
}

// Registration -------------------------------------------------------------------------------

void MusicManager::Describe(ClassInfo<MusicManager>& c) {
    RegisterEnum<MusicType>({{"MenuMusic", MusicType::MenuMusic}, {"StoreMusic", MusicType::StoreMusic},
                             {"MainPeace", MusicType::MainPeace}, {"MainFight", MusicType::MainFight},
                             {"WinMusic", MusicType::WinMusic}, {"LoseMusic", MusicType::LoseMusic}});
    using M = MusicManager;
    // The strings are separate from the C++ names, so renaming a member does not rename its
    // registered field or operation.
    c.field("currentMusic", &M::currentMusic)
        .field("preMusicIndex", &M::preMusicIndex)
        .field("state", &M::state)
        .field("preState", &M::preState)
        .field("menuMusic", &M::menuMusic)
        .field("storeMusic", &M::storeMusic)
        .field("mainPeaceMusic", &M::mainPeaceMusic)
        .field("mainFightMusic", &M::mainFightMusic)
        .field("winMusic", &M::winMusic)
        .field("loseMusic", &M::loseMusic)
        .field("currentMusicList", &M::currentMusicList)
        .field("isFirstFrame", &M::isFirstFrame)
        .field("completelyPeace", &M::completelyPeace)
        .field("completelyBattle", &M::completelyBattle)
        .field("volume", &M::volume)
        .op("SetMenuVolume", &M::SetMenuVolume)
        .op("SetMainVolume", &M::SetMainVolume)
        .op("FadeMusic", &M::FadeMusic)
        .op("EndPeace", &M::EndPeace)
        .op("EndBattle", &M::EndBattle);
}

}  // namespace qv
