// What is heard, through the null backend's record of every play: each sound player operation's
// clips, loudness and placement; the game's events on the real island and the sounds they make;
// a flat player staying flat; clip choice from empty, single and two-track lists; the music by
// scene, the first peace track of a level, the hand-over between peace and battle, the volumes
// of menus and levels, and the one kept audio object across scene loads.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "audio/MusicManager.h"
#include "audio/SfxController.h"
#include "audio/SfxManager.h"
#include "combat/BuildingFunction.h"
#include "combat/EffectLifetime.h"
#include "combat/FighterController.h"
#include "combat/TowerController.h"
#include "core/SaveManager.h"
#include "core/StoreController.h"
#include "game/FlowFixture.h"
#include "game/GameFixture.h"
#include "host/audio/AudioSystem.h"
#include "host/audio/WaveWriter.h"
#include "host/physics/Collider.h"
#include "host/scene/SceneLoader.h"
#include "world/ChunkController.h"
#include "world/PlayerController.h"
#include "world/PocketController.h"
#include "world/ResPointController.h"
#include "world/RobotController.h"
#include "world/Warehouse.h"

namespace qv::test {
namespace {

constexpr float kEffects = 0.6f;  // the effect volume the scenes configure
constexpr const char* kEmptyListLine = "试图播放空的音频列表";

template <class T>
T* FirstOf(GameObject* go) {
    return go ? go->GetComponent<T>() : nullptr;
}

// Every play since the record was last cleared, of clips whose name begins with `stem`.
std::vector<PlayedSound> PlaysOf(NullAudio& audio, const std::string& stem) {
    std::vector<PlayedSound> out;
    for (const PlayedSound& p : audio.played())
        if (p.clip.starts_with(stem)) out.push_back(p);
    return out;
}

struct SoundIsland : IslandFixture {
    NullAudio& audio() { return *systems.audio.nullAudio(); }
    GameObject* Point(int kind) {
        for (const Ref<GameObject>& p : gm().resPoints[kind])
            if (p && p->activeInHierarchy()) return p.get();
        return nullptr;
    }
    GameObject* Spawn(const char* templateName, Vec3 at) {
        GameObject* go = Instantiate(TemplateRef{templateName}, at);
        frames(1);
        return go;
    }
    PocketController* HeroPocket() { return FirstOf<PlayerController>(gm().mainPlayer())->GetPocket(); }
    StockDetector* Detector() {
        return FirstOf<StockDetector>(FirstOf<WarehouseController>(gm().warehouse())->stockDetectorGo.get());
    }
    static Collider* Body(GameObject* go) {
        for (Collider* c : go->GetComponents<Collider>())
            if (!c->isTrigger) return c;
        return nullptr;
    }
};

// Each operation of the sound player: which clips, how loud against the effect volume, and
// whether it switches the player to be heard the same everywhere.
TEST(SoundPlayerTest, EachOperationPlaysOneOfItsClipsAtItsShareOfTheEffectVolume) {
    SoundIsland f;
    SfxController* sfx = FirstOf<SfxController>(f.gm().mainPlayer());
    ASSERT_NE(sfx, nullptr);
    struct Case {
        const char* op;
        std::function<void(SfxController&)> play;
        const char* clip;
        float factor;
        bool flat;
    };
    const std::vector<Case> cases = {
        {"ResPoint2HitSFX", &SfxController::ResPoint2HitSFX, "sfx_wood_hit_", 1.0f, false},
        {"ResPoint3HitSFX", &SfxController::ResPoint3HitSFX, "sfx_stone_hit_", 0.7f, false},
        {"ResPoint4HitSFX", &SfxController::ResPoint4HitSFX, "sfx_crystal_hit_", 1.0f, false},
        {"BubbleSFX", &SfxController::BubbleSFX, "sfx_bubble_", 1.0f, false},
        {"GatherSFX hero", [](SfxController& s) { s.GatherSFX(true); }, "sfx_gather_", 0.5f, false},
        {"GatherSFX robot", [](SfxController& s) { s.GatherSFX(false); }, "sfx_gather_", 0.2f, false},
        {"DeliverySFX hero", [](SfxController& s) { s.DeliverySFX(true); }, "sfx_delivery", 0.7f, false},
        {"DeliverySFX robot", [](SfxController& s) { s.DeliverySFX(false); }, "sfx_delivery", 0.21f, false},
        {"BrightBubbleSFX", &SfxController::BrightBubbleSFX, "sfx_bright_bubble", 1.0f, false},
        {"BigBubbleSFX", &SfxController::BigBubbleSFX, "sfx_bubble_", 1.0f, false},
        {"PlayerAtkSFX", &SfxController::PlayerAtkSFX, "sfx_player_attack_", 0.5f, false},
        {"PlayerSkillSFX", &SfxController::PlayerSkillSFX, "sfx_player_skill", 0.5f, false},
        {"ArrowShootSFX", &SfxController::ArrowShootSFX, "sfx_arrow_shoot_", 0.4f, false},
        {"HeavyArrowShootSFX", &SfxController::HeavyArrowShootSFX, "sfx_heavy_arrow_shoot", 0.5f, false},
        {"CannonShootSFX", &SfxController::CannonShootSFX, "sfx_cannon_shoot", 0.7f, false},
        {"LightCannonShootSFX", &SfxController::LightCannonShootSFX, "sfx_cannon_shoot", 0.5f, false},
        {"CannonBoomSFX", &SfxController::CannonBoomSFX, "sfx_cannon_boom", 0.7f, false},
        {"BuildingGetHitSFX", &SfxController::BuildingGetHitSFX, "sfx_building_hit_", 0.7f, false},
        {"BuildingDestorySFX", &SfxController::BuildingDestorySFX, "sfx_building_destroy", 1.0f, false},
        {"GunShootSFX", &SfxController::GunShootSFX, "sfx_gun_shoot_", 0.4f, false},
        {"McGunShootSFX", &SfxController::McGunShootSFX, "sfx_mc_gun_shoot", 0.25f, false},
        // The flat ones last: they switch the hero's player for good.
        {"HeavyClickSFX", &SfxController::HeavyClickSFX, "sfx_heavy_click", 0.5f, true},
        {"MoneySFX", &SfxController::MoneySFX, "sfx_money", 0.4f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        f.audio().ClearPlayed();
        c.play(*sfx);
        ASSERT_EQ(f.audio().played().size(), 1u);
        const PlayedSound& p = f.audio().played().front();
        EXPECT_TRUE(p.clip.starts_with(c.clip)) << p.clip;
        EXPECT_TRUE(p.oneShot);
        EXPECT_NEAR(p.volume, kEffects * c.factor, 1e-6f);
        EXPECT_EQ(p.spatialBlend, c.flat ? 0.0f : 1.0f);
        EXPECT_EQ(p.source, "MainPlayer");
    }
    // Heard within 1 and rolled off to 20 units.
    EXPECT_EQ(sfx->soundPlayer->minDistance, 1.0f);
    EXPECT_EQ(sfx->soundPlayer->maxDistance, 20.0f);
}

// After a flat sound the same player stays flat; other players keep their place in the world.
TEST(SoundPlayerTest, AFlatSoundLeavesItsPlayerFlatForItsLaterSounds) {
    SoundIsland f;
    SfxController* ui = FirstOf<SfxController>(GameObject::Find("GameManager"));
    SfxController* hero = FirstOf<SfxController>(f.gm().mainPlayer());
    f.audio().ClearPlayed();
    ui->BigBubbleSFX();
    ui->MoneySFX();
    ui->BigBubbleSFX();
    hero->BubbleSFX();
    const std::vector<PlayedSound>& played = f.audio().played();
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played[0].spatialBlend, 1.0f);
    EXPECT_EQ(played[2].spatialBlend, 0.0f);
    EXPECT_EQ(played[2].clip.substr(0, 11), "sfx_bubble_");
    EXPECT_EQ(played[3].spatialBlend, 1.0f);
}

TEST(SoundPlayerTest, NothingIsHeardWithTheMasterSwitchOffOrTheEffectsMuted) {
    SoundIsland f;
    SfxController* hero = FirstOf<SfxController>(f.gm().mainPlayer());
    f.audio().ClearPlayed();
    f.gm().globalVolume = 0.0f;
    hero->MoneySFX();  // nor does it switch the player to flat
    f.gm().globalVolume = 1.0f;
    f.gm().sfxManager()->defaultVolume = 0.0f;
    hero->ArrowShootSFX();
    EXPECT_TRUE(f.audio().played().empty());
    EXPECT_EQ(hero->soundPlayer->spatialBlend, 1.0f);
}

// The game's events, each through its own call site: which sound, from which object, how loud.
TEST(SoundPlayerTest, TheGamesEventsSoundFromWhereTheyHappen) {
    SoundIsland f;
    GameObject* robot = f.Spawn("WorkerRobot", Vec3(1, 0, 1));
    RobotController* robotBody = nullptr;
    for (GameObject* child : robot->children())
        if (auto* r = child->GetComponent<RobotController>()) robotBody = r;
    ASSERT_NE(robotBody, nullptr);
    GameObject* gunner = f.Spawn("Gunner", Vec3(-1, 0, 1));
    GameObject* mcGunner = f.Spawn("McGunner", Vec3(-1, 0, -1));
    // All the land but (-1, 0) bought, so every kind of point stands.
    for (int x = -2; x <= 2; ++x)
        for (int z = -2; z <= 2; ++z)
            if ((x != 0 || z != 0) && (x != -1 || z != 0))
                EXPECT_EQ(f.run("call Island/Chunk_" + std::to_string(x) + "_" + std::to_string(z) +
                                " ChunkController.BuyChunk true"), "ok");
    f.frames(2);
    GameObject* closedChunk = f.gm().Chunks[4][5].get();
    ASSERT_NE(closedChunk, nullptr);
    for (int kind = 2; kind <= 4; ++kind) ASSERT_NE(f.Point(kind), nullptr) << kind;
    GameObject* townCentre = GameObject::Find("Island/Chunk_0_0/RealPart/TownCenter");
    StoreController* post = nullptr;
    for (Component* c : f.engine.components())
        if (auto* s = GameObject::As<StoreController>(c); s && s->thisType == ResType::Stone) post = s;
    ASSERT_NE(post, nullptr);
    GameObject* postChunk = &post->gameObject();
    while (postChunk && !postChunk->GetComponent<ChunkController>()) postChunk = postChunk->parent();
    ASSERT_NE(postChunk, nullptr);
    FirstOf<ChunkController>(postChunk)->SetState(ChunkState::Active);  // the post's land is bought
    f.frames(1);
    struct Case {
        const char* event;
        std::function<void()> act;
        const char* clip;
        float volume;
        std::function<GameObject*()> from;
    };
    const std::vector<Case> cases = {
        {"a blow on a tree", [&] { FirstOf<ResPointController>(f.Point(2))->CutHit(nullptr); }, "sfx_wood_hit_",
         kEffects, [&] { return f.Point(2); }},
        {"a blow on a rock", [&] { FirstOf<ResPointController>(f.Point(3))->CutHit(nullptr); }, "sfx_stone_hit_",
         kEffects * 0.7f, [&] { return f.Point(3); }},
        {"a blow on a crystal", [&] { FirstOf<ResPointController>(f.Point(4))->CutHit(nullptr); }, "sfx_crystal_hit_",
         kEffects, [&] { return f.Point(4); }},
        {"a tree regrows", [&] { FirstOf<ResPointController>(f.Point(2))->Revive(); }, "sfx_bubble_", kEffects,
         [&] { return f.Point(2); }},
        {"the hero picks up a piece", [&] { f.HeroPocket()->LoadItem(2, 1); }, "sfx_gather_", kEffects * 0.5f,
         [&] { return f.gm().mainPlayer(); }},
        {"a robot picks up a piece", [&] { robotBody->GetPocket()->LoadItem(2, 1); }, "sfx_gather_", kEffects * 0.2f,
         [&] { return &robotBody->gameObject(); }},
        {"the hero delivers", [&] { f.Detector()->StockRequest(*f.Body(f.gm().mainPlayer())); }, "sfx_delivery",
         kEffects * 0.7f, [&] { return f.gm().warehouse(); }},
        {"a robot delivers", [&] { f.Detector()->StockRequest(*f.Body(&robotBody->gameObject())); }, "sfx_delivery",
         kEffects * 0.21f, [&] { return f.gm().warehouse(); }},
        {"land is bought", [&] { FirstOf<ChunkController>(closedChunk)->SetState(ChunkState::Active); },
         "sfx_bright_bubble", kEffects, [&] { return closedChunk; }},
        {"the hero swings", [&] { FirstOf<PlayerController>(f.gm().mainPlayer())->AtkStart(); }, "sfx_player_attack_",
         kEffects * 0.5f, [&] { return f.gm().mainPlayer(); }},
        {"the hero's skill", [&] { FirstOf<PlayerController>(f.gm().mainPlayer())->SkillStart(); }, "sfx_player_skill",
         kEffects * 0.5f, [&] { return f.gm().mainPlayer(); }},
        {"a gunner shoots", [&] { FirstOf<FighterController>(gunner)->GunShoot(); }, "sfx_gun_shoot_",
         kEffects * 0.4f, [&] { return gunner; }},
        {"a machine gunner shoots", [&] { FirstOf<FighterController>(mcGunner)->McGunShoot(); }, "sfx_mc_gun_shoot",
         kEffects * 0.25f, [&] { return mcGunner; }},
        {"the warehouse is struck", [&] { FirstOf<BuildingFunction>(f.gm().warehouse())->GetHit(1.0f); },
         "sfx_building_hit_", kEffects * 0.7f, [&] { return f.gm().warehouse(); }},
        {"the town centre falls", [&] { FirstOf<BuildingFunction>(townCentre)->GetHit(1e9f); }, "sfx_building_destroy",
         kEffects, [&] { return townCentre; }},
        {"stone is sold", [&] {
             f.gm().resourceManager()->SetResource(3, 5);
             post->OnTriggerEnter(*f.Body(f.gm().mainPlayer()));
         }, "sfx_money", kEffects * 0.4f, [&] { return &post->gameObject(); }},
        {"a developer grant", [&] { f.gm().AddCrys(1); }, "sfx_money", kEffects * 0.4f,
         [&] { return GameObject::Find("GameManagerGO"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        f.audio().ClearPlayed();
        c.act();
        const std::vector<PlayedSound> plays = PlaysOf(f.audio(), c.clip);
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_NEAR(plays[0].volume, c.volume, 1e-6f);
        EXPECT_EQ(plays[0].source, c.from()->path());
    }
}

TEST(SoundPlayerTest, PiecesSentToTheWarehouseAtOnceMakeNoDeliverySound) {
    SoundIsland f;
    f.gm().saveManager()->globalUpgrade[2] = true;
    f.HeroPocket()->LoadItem(2, 1);
    f.gm().saveManager()->globalUpgrade[2] = false;
    EXPECT_EQ(PlaysOf(f.audio(), "sfx_gather_").size(), 1u);
    EXPECT_TRUE(PlaysOf(f.audio(), "sfx_delivery").empty());
}

// The arrows' volley, the cannon, and the shell's burst with its boom from where it lands, heard
// to its end before the burst goes.
TEST(SoundPlayerTest, TowersSoundTheirShotsAndAShellBurstsWithABoom) {
    SoundIsland f;
    const char* centre = "Island/Chunk_0_0/RealPart/TownCenter";
    auto* tower = FirstOf<TowerController>(GameObject::Find(centre));
    const Vec3 at = tower->transform().position() + Vec3(2.0f, 0.0f, 0.0f);
    char line[96];
    std::snprintf(line, sizeof line, "spawn TestMonster %g %g %g", at.x, at.y, at.z);
    ASSERT_TRUE(f.run(line).starts_with("ok"));
    ASSERT_TRUE(f.Until([&] { return !PlaysOf(f.audio(), "sfx_arrow_shoot_").empty(); }, 3));
    EXPECT_EQ(PlaysOf(f.audio(), "sfx_arrow_shoot_").front().source, centre);
    EXPECT_NEAR(PlaysOf(f.audio(), "sfx_arrow_shoot_").front().volume, kEffects * 0.4f, 1e-6f);

    tower->isBallistaDone = tower->isCannonDone = true;
    ASSERT_TRUE(f.Until([&] { return !PlaysOf(f.audio(), "sfx_cannon_shoot").empty(); }, 3));
    EXPECT_EQ(PlaysOf(f.audio(), "sfx_cannon_shoot").front().source, centre);
    ASSERT_TRUE(f.Until([&] { return !PlaysOf(f.audio(), "sfx_cannon_boom").empty(); }, 5));
    const PlayedSound boom = PlaysOf(f.audio(), "sfx_cannon_boom").front();
    EXPECT_TRUE(boom.source.starts_with("Explosion")) << boom.source;
    EXPECT_EQ(boom.spatialBlend, 1.0f);
    GameObject* burst = GameObject::Find(boom.source);
    ASSERT_NE(burst, nullptr);
    const float lifetime = burst->GetComponent<EffectLifetime>()->lifetime;
    EXPECT_LE(AudioClip::Load(boom.clip)->length(), lifetime + 1e-3);
}

// Clip choice: an empty list is logged and gives nothing; a single clip always plays; the
// music never repeats its last track, so two tracks take strict turns.
TEST(SoundChoiceTest, EmptyListsAreLoggedAndGiveNothingSingleClipsAlwaysPlay) {
    SoundIsland f;
    MusicManager& music = *f.gm().musicManager();
    const std::vector<AudioClipRef> none, one{{"sfx_money"}};
    struct Case {
        const char* what;
        std::function<AudioClipRef()> choose;
        const std::vector<AudioClipRef>& list;
    };
    for (const Case& c : {Case{"effect", [&] { return SfxController::SelectAudio(none, false); }, none},
                          Case{"music", [&] { return music.SelectAudio(none, false); }, none},
                          Case{"first music", [&] { return music.SelectAudio(none, true); }, none},
                          Case{"effect", [&] { return SfxController::SelectAudio(one, false); }, one},
                          Case{"music", [&] { return music.SelectAudio(one, false); }, one}}) {
        SCOPED_TRACE(std::string(c.what) + (c.list.empty() ? " from none" : " from one"));
        f.log.clear();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(c.choose(), c.list.empty() ? AudioClipRef{} : c.list.front());
        EXPECT_EQ(f.log.contains(kEmptyListLine), c.list.empty());
    }
    // Through a sound player: logged, nothing heard.
    f.gm().sfxManager()->gather.clear();
    f.audio().ClearPlayed();
    f.log.clear();
    FirstOf<SfxController>(f.gm().mainPlayer())->GatherSFX(true);
    EXPECT_TRUE(f.audio().played().empty());
    EXPECT_TRUE(f.log.contains(kEmptyListLine));
}

TEST(MusicTest, ALevelOpensOnTheFirstPeaceTrackAndTracksNeverRepeat) {
    SoundIsland f;
    MusicManager& music = *f.gm().musicManager();
    const std::vector<PlayedSound> opening = PlaysOf(f.audio(), "music_");
    ASSERT_EQ(opening.size(), 1u);
    EXPECT_EQ(opening[0].clip, "music_calm_meadow");
    EXPECT_EQ(opening[0].source, "AudioManager");
    EXPECT_EQ(opening[0].spatialBlend, 0.0f);
    EXPECT_EQ(music.state, MusicType::MainPeace);
    EXPECT_FALSE(f.gm().isFirstFrameInMain2);

    // Each track ending brings the next of the list: never the one that just played.
    auto nextTrack = [&] {
        f.audio().ClearPlayed();
        music.currentMusic->Stop();
        f.frames(1);
        const std::vector<PlayedSound> plays = PlaysOf(f.audio(), "music_");
        return plays.size() == 1 ? plays[0].clip : std::string("(none)");
    };
    std::string last = "music_calm_meadow";
    for (int i = 0; i < 6; ++i) {
        const std::string track = nextTrack();
        EXPECT_NE(track, last);
        EXPECT_TRUE(track.starts_with("music_calm_")) << track;
        last = track;
    }
    music.currentMusicList = {{"music_calm_brook"}, {"music_calm_grove"}};
    music.preMusicIndex = 0;
    for (const char* expected : {"music_calm_grove", "music_calm_brook", "music_calm_grove", "music_calm_brook"})
        EXPECT_EQ(nextTrack(), expected);
}

// A wave's start fades the peace out over 1.5 s, then a battle track comes in over 0.7 s; the
// wave's end hands back to peace the same way.
TEST(MusicTest, WavesHandTheMusicOverWithAFadeOutThenAFadeIn) {
    SoundIsland f;
    for (const char* chunk : {"Chunk_1_0", "Chunk_2_0", "Chunk_2_1", "Chunk_2_2"})
        EXPECT_EQ(f.run(std::string("call Island/") + chunk + " ChunkController.BuyChunk true"), "ok");
    f.frames(2);
    MusicManager& music = *f.gm().musicManager();
    AudioSource& source = *music.currentMusic;
    const float full = music.volume;
    struct Phase {
        const char* what;
        std::function<void()> turn;
        const char* track;
    };
    const std::vector<Phase> phases = {
        {"a wave starts",
         [&] {
             EXPECT_EQ(f.run("call WaveInfo WaveManager.FightAtOnce"), "ok");
             f.frames(1);
             EXPECT_EQ(f.run("call WaveInfo WaveManager.FightAtOnce"), "ok");
             f.frames(1);
             ASSERT_TRUE(f.gm().isEnemyWaveIn);
         },
         "music_battle_"},
        {"the wave is over",
         [&] {
             for (const Ref<GameObject>& m : GameManager::ObjectList(f.gm().enemies)) Destroy(m.get());
             ASSERT_TRUE(f.Until([&] { return !f.gm().isEnemyWaveIn; }, 1));
         },
         "music_calm_"},
    };
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.what);
        f.audio().ClearPlayed();
        p.turn();
        const double start = f.engine.clock().time;
        f.seconds(0.75);
        EXPECT_NEAR(source.volume, full * 0.5f, full * 0.05f);  // half way out
        EXPECT_TRUE(PlaysOf(f.audio(), p.track).empty());
        ASSERT_TRUE(f.Until([&] { return !PlaysOf(f.audio(), p.track).empty(); }, 1.5));
        EXPECT_NEAR(PlaysOf(f.audio(), p.track).front().time - start, 1.5, 3 * kFrame);
        EXPECT_LT(source.volume, full * 0.1f);  // coming in from silence
        f.seconds(0.35);
        EXPECT_NEAR(source.volume, full * 0.5f, full * 0.05f);
        f.seconds(0.35 + kFrame);
        EXPECT_EQ(source.volume, full);
    }
}

// The music across the scene chain: 0.4 in the menus, 0.2 in a level, nothing with the master
// switch off; one audio object, the first scene's, kept throughout, though every scene brings
// its own copy.
TEST(MusicTest, MenusPlayAtPointFourLevelsAtPointTwoFromTheOneKeptAudioObject) {
    FlowFixture f("MenuScene", {});
    MusicManager* music = f.gm().musicManager();
    ASSERT_NE(music, nullptr);
    NullAudio& audio = *f.systems.audio.nullAudio();
    auto audioObjects = [&] {
        int n = 0;
        for (const GameObject* root : f.engine.roots()) n += root->name == "AudioManager" && !root->isDestroying();
        return n;
    };
    struct Step {
        const char* what;
        std::function<void()> go;
        const char* scene;
        const char* track;
        float volume;
    };
    const std::vector<Step> steps = {
        {"into a level", [&] { f.gm().LoadMainScene(); }, "MainScene", "music_calm_meadow", 0.2f},
        {"to the store", [&] { f.gm().LoadStoreScene(false); }, "StoreScene", "music_store", 0.4f},
        {"muted, into a level", [&] {
             f.gm().globalVolume = 0.0f;
             f.gm().LoadMainScene();
         }, "MainScene", "music_calm_meadow", 0.0f},
        {"muted, to the menu", [&] { f.gm().LoadMenuScene(); }, "MenuScene", "music_menu", 0.0f},
    };
    EXPECT_EQ(music->volume, 0.4f);
    EXPECT_EQ(PlaysOf(audio, "music_").front().clip, "music_menu");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        audio.ClearPlayed();
        s.go();
        f.seconds(0.8);
        ASSERT_EQ(f.scene(), s.scene);
        EXPECT_EQ(f.gm().musicManager(), music);
        EXPECT_EQ(audioObjects(), 1);
        EXPECT_EQ(music->volume, s.volume);
        const std::vector<PlayedSound> plays = PlaysOf(audio, "music_");
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].clip, s.track);
        EXPECT_EQ(plays[0].volume, 0.0f) << "a scene's music rises with its fade-in";
        f.seconds(0.8);
        EXPECT_FLOAT_EQ(music->currentMusic->volume, s.volume);
    }
}

// The volume button silences the music at once and brings it back at the scene's own loudness:
// a level's, not a menu's.
TEST(MusicTest, TheVolumeButtonSilencesAndRestoresTheScenesOwnLoudness) {
    FlowFixture f("MenuScene", {});
    MusicManager& music = *f.gm().musicManager();
    for (const char* scene : {"MenuScene", "MainScene"}) {
        SCOPED_TRACE(scene);
        if (std::string(scene) == "MainScene") {
            f.gm().LoadMainScene();
            f.seconds(0.8);
        }
        f.seconds(1.0);  // the fade-in is over
        const float loud = std::string(scene) == "MainScene" ? 0.2f : 0.4f;
        ASSERT_FLOAT_EQ(music.currentMusic->volume, loud);
        f.ui().OnVolumeButtonClick();
        EXPECT_EQ(music.currentMusic->volume, 0.0f);
        f.ui().OnVolumeButtonClick();
        EXPECT_FLOAT_EQ(music.currentMusic->volume, loud);
    }
}

// Looking the audio object up before its first frame (as the scene's first fade does) must not
// make the only audio object take itself for a second copy.
TEST(MusicTest, AnEarlyLookUpLeavesTheOnlyAudioObjectInPlace) {
    GameFixture f;
    f.engine.LoadFirstScene("MenuScene");
    ASSERT_NE(f.gm().audioManager(), nullptr);
    ASSERT_TRUE(f.gm().audioManagerExist);
    f.frames(2);
    ASSERT_NE(GameObject::Find("AudioManager"), nullptr);
    EXPECT_TRUE(GameObject::Find("AudioManager")->isKept());
    EXPECT_TRUE(f.gm().musicManager()->currentMusic->isPlaying());
}

// The island heard through OpenAL (its wave writer in place of a device), with the music silent:
// a blow, a delivery and an arrow volley each leave a stretch of sound, none at full scale.
struct HeardIsland : EngineFixture {
    fs::path file = UseWaveWriter();
    PlatformSystems systems{OpenDesktopAudio()};
    HeardIsland() {
        Random::Seed(Random::kDefaultSeed);
        GameManager::isAppQuiting = false;
        GameManager::m_Instance = nullptr;
        RegisterGameClasses();
        engine.LoadFirstScene("MainScene");
        frames(2);
    }
    ~HeardIsland() { engine.Shutdown(); }
    GameManager& gm() { return *GameManager::Instance(); }
    // Frames in step with the wall clock, as the device plays in real time.
    void Listen(double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
};

// Stretches of the mix louder than `floor`, told apart by at least `gap` seconds of quiet.
int LoudStretches(const Mix& mix, float floor, double gap) {
    const std::size_t window = 441 * static_cast<std::size_t>(mix.channels);  // 10 ms at 44.1 kHz
    int stretches = 0;
    double quiet = gap;
    for (std::size_t at = 0; at + window <= mix.samples.size(); at += window) {
        float peak = 0.0f;
        for (std::size_t i = at; i < at + window; ++i) peak = std::max(peak, std::abs(mix.samples[i]));
        if (peak < floor) {
            quiet += 0.01;
            continue;
        }
        if (quiet >= gap) ++stretches;
        quiet = 0.0;
    }
    return stretches;
}

TEST(AudioOpenAlTest, ABlowADeliveryAndAnArrowVolleyAreHeardBelowFullScale) {
    fs::path file;
    {
        HeardIsland f;
        file = f.file;
        ASSERT_STREQ(f.systems.audio.backend().name(), "openal") << "the wave writer did not open";
        MusicManager& music = *f.gm().musicManager();
        f.Listen(1.0);  // the scene's fade-in, which raises the music, is over
        music.volume = 0.0f;
        music.currentMusic->volume = 0.0f;
        f.Listen(0.3);
        FirstOf<ResPointController>(f.gm().resPoints[2].front().get())->CutHit(nullptr);
        f.Listen(0.8);
        auto* hero = FirstOf<PlayerController>(f.gm().mainPlayer());
        hero->GetPocket()->LoadItem(2, 1);
        FirstOf<StockDetector>(FirstOf<WarehouseController>(f.gm().warehouse())->stockDetectorGo.get())
            ->StockRequest(*SoundIsland::Body(f.gm().mainPlayer()));
        f.Listen(1.0);
        SfxController* centre = FirstOf<SfxController>(GameObject::Find("Island/Chunk_0_0/RealPart/TownCenter"));
        centre->ArrowShootSFX();
        f.Listen(0.6);
    }  // closing the device finishes the file
    const Mix mix = ReadMix(file);
    ASSERT_GT(mix.channels, 0);
    float peak = 0.0f;
    for (float s : mix.samples) peak = std::max(peak, std::abs(s));
    EXPECT_LT(peak, 1.0f);
    EXPECT_GE(LoudStretches(mix, 1e-3f, 0.15), 3) << "peak " << peak;
}

}  // namespace
}  // namespace qv::test
