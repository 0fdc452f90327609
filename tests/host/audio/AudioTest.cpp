/*
 * Checks audio sources, clips and listeners at three levels. Most tests use a null backend that
 * records each play instead of sounding it, so they compare clip, volume, source path and game
 * time while engine frames move the sound clock on. The clip tests write WAV files, good and
 * broken, into a temporary content folder and read them back. The last group plays through OpenAL
 * Soft with its wave writer as the device, in real time, and looks at the recorded mix and the
 * gains. The content directory is process-wide, so one temporary folder is in use at a time.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "host/audio/AudioClasses.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioListener.h"
#include "host/audio/AudioSource.h"
#include "host/audio/AudioSystem.h"
#include "host/audio/NullAudio.h"
#include "host/audio/WaveWriter.h"
#include "host/audio/OpenAlAudio.h"
#include "host/audio/Wav.h"
#include "host/core/Application.h"
#include "host/core/Errors.h"
#include "host/core/Registry.h"
#include "host/EngineFixture.h"
#include "host/render/Camera.h"
#include "host/scene/SceneLoader.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// Makes a tone with samples interleaved by channel and the same value in each channel. The length
// is rounded to whole sample frames: 0.5 s at 22050 Hz gives 11025. The peak of 20000 stays below
// the 16-bit limit of 32767, so nothing clips.
PcmSound Sine(int channels, int rate, double seconds, double hz = 440.0) {
    PcmSound s;
    s.channels = channels;
    s.sampleRate = rate;
    const auto frames = static_cast<std::size_t>(std::lround(seconds * rate));
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s.samples.push_back(static_cast<std::int16_t>(std::lround(20000.0 * std::sin(2.0 * M_PI * hz * i / rate))));
    return s;
}

// Creates missing parent folders first, which lets a test write into "scenes" without setting it
// up. Binary mode keeps the bytes exactly as given.
void WriteFile(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteFile(const fs::path& file, const std::string& text) {
    WriteFile(file, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Works inside a running test only, because GoogleTest has no current test info outside of one.
std::string TestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "-" + info->name();
}

// A content directory of the test's own with clips under audio/; the default comes back after.
// Each one has a new name: clips are read once a process for each folder, and a test run again
// (--gtest_repeat) must read its files afresh.
class TempContent {
public:
    TempContent()
        : root_(fs::temp_directory_path() /
                ("qv-audio-" + std::to_string(getpid()) + "-" + TestName() + "-" + std::to_string(++made_))) {
        // Process ids are reused, so a folder left by an earlier crashed run could have the same
        // name and bring old clips with it.
        fs::remove_all(root_);
        fs::create_directories(root_ / "audio");
        Application::SetContentDirectory(root_);
    }
    ~TempContent() {
        // Turns the engine away from the folder before deleting it, so the content directory never
        // names a folder that is gone.
        Application::SetContentDirectory({});
        fs::remove_all(root_);
    }
    void AddClip(const std::string& name, const PcmSound& sound) const { AddClip(name, EncodeWav(sound)); }
    // Write a clip before its first Load. Loading keeps its result for the folder, so changing the
    // file afterwards has no effect on what is played.
    void AddClip(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        WriteFile(root_ / "audio" / (name + ".wav"), bytes);
    }
    const fs::path& root() const { return root_; }

private:
    // Counts the folders made in this process, which keeps names apart when one test is repeated
    // or makes several.
    static inline int made_ = 0;
    fs::path root_;
};

// An engine with the null backend and three clips: "tone" 0.5 s, "blip" 0.2 s, "long" 1 s.
class AudioTest : public ::testing::Test, public EngineFixture {
protected:
    AudioTest() {
        RegisterAudioClasses();
        content.AddClip("tone", Sine(1, 22050, 0.5));
        content.AddClip("blip", Sine(1, 22050, 0.2, 880.0));
        content.AddClip("long", Sine(1, 22050, 1.0, 220.0));
    }

    // Makes an object with a source that stays quiet until told to play. playOnAwake is on by
    // default and is switched off here, so that the record holds just the plays a test asks for.
    AudioSource* source(const std::string& name, const std::string& clip, GameObject* parent = nullptr) {
        auto* s = make(name, parent)->AddComponent<AudioSource>();
        s->clip = {clip};
        s->playOnAwake = false;
        return s;
    }
    // Refers to the backend's own list, which grows with each play and is trimmed at times. Index
    // it afresh after a play instead of keeping a reference to an entry.
    const std::vector<PlayedSound>& played() { return audio.nullAudio()->played(); }

    // Members are destroyed in reverse order and before the base classes: first the audio system,
    // then the folder, then the engine. The sources still in the engine therefore outlive the
    // audio system.
    TempContent content;
    AudioSystem audio{std::make_unique<NullAudio>()};
};

// The record gives the source by its path in the scene and the time by the game clock. The tone
// lasts 30 frames of 1/60 s, so it still plays after 29 and is over after 30.
TEST_F(AudioTest, PlayIsRecordedAndLastsTheClipsLength) {
    GameObject* tower = make("Tower");
    AudioSource* s = source("Speaker", "tone", tower);
    s->volume = 0.8f;
    s->spatialBlend = 1.0f;
    frames(3);
    s->Play();
    ASSERT_EQ(played().size(), 1u);
    EXPECT_EQ(played()[0].clip, "tone");
    EXPECT_FLOAT_EQ(played()[0].volume, 0.8f);
    EXPECT_EQ(played()[0].source, "Tower/Speaker");
    EXPECT_NEAR(played()[0].time, 3 * kFrame, 1e-9);
    EXPECT_FALSE(played()[0].oneShot);
    EXPECT_FLOAT_EQ(played()[0].spatialBlend, 1.0f);

    frames(29);  // 0.483 s in
    EXPECT_TRUE(s->isPlaying());
    frames(1);   // 0.5 s: the clip is over
    EXPECT_FALSE(s->isPlaying());

    s->Play();  // plays again from the start
    frames(29);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(played().size(), 2u);
}

// Hours of headless play keep only the latest plays written down, never all of them.
TEST_F(AudioTest, TheRecordOfPlaysKeepsTheLatestOnly) {
    AudioSource* s = source("Sfx", "blip");
    // Enough plays to overflow twice the kept number, so a record that is never trimmed fails the
    // upper bound.
    const std::size_t plays = 2 * NullAudio::kPlayedKept + 5;
    // The last play alone has volume 0.25, which shows that trimming drops old entries and not the
    // newest.
    for (std::size_t i = 0; i < plays; ++i) s->PlayOneShot({"blip"}, i + 1 == plays ? 0.25f : 1.0f);
    EXPECT_LE(played().size(), 2 * NullAudio::kPlayedKept);
    // The size may lie anywhere from kPlayedKept to twice that, which leaves the backend free to
    // trim in batches.
    EXPECT_GE(played().size(), NullAudio::kPlayedKept);
    EXPECT_FLOAT_EQ(played().back().volume, 0.25f);
}

// A one-shot's volume is the source volume times its own scale: 0.5 x 0.4 = 0.2 and 0.5 x 1 = 0.5.
// Entry 0 of the record is the clip started by Play, so the one-shots are entries 1 and 2.
TEST_F(AudioTest, OneShotsOverlapAtTheSourceVolumeTimesTheScale) {
    AudioSource* s = source("Sfx", "long");
    s->volume = 0.5f;
    s->Play();
    frames(6);
    s->PlayOneShot({"blip"}, 0.4f);
    s->PlayOneShot({"blip"}, 1.0f);
    ASSERT_EQ(played().size(), 3u);
    EXPECT_TRUE(played()[1].oneShot);
    EXPECT_EQ(played()[1].clip, "blip");
    EXPECT_FLOAT_EQ(played()[1].volume, 0.2f);
    EXPECT_FLOAT_EQ(played()[2].volume, 0.5f);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();  // stops the clip and its one-shots
    EXPECT_FALSE(s->isPlaying());

    // A one-shot alone keeps the source playing for its own length, and leaves the clip alone.
    AudioSource* ui = source("Ui", "long");
    ui->PlayOneShot({"blip"}, 1.0f);
    // The blip lasts 0.2 s, or 12 frames. The source reports playing after 11 and silence after
    // 12, though its own one-second clip was never started.
    frames(11);
    EXPECT_TRUE(ui->isPlaying());
    frames(1);
    EXPECT_FALSE(ui->isPlaying());
    EXPECT_EQ(ui->clip.name, "long");
}

// Turning the loop off does not cut the sound. At 2.1 s the fifth pass of 0.5 s is under way and
// ends at 2.5 s, frame 150: 126 + 23 = 149 still plays and one more frame ends it.
TEST_F(AudioTest, LoopingClipPlaysUntilStoppedOrTheLoopIsTurnedOff) {
    AudioSource* s = source("Music", "tone");
    s->loop = true;
    s->Play();
    frames(126);  // 2.1 s: four passes and a bit
    EXPECT_TRUE(s->isPlaying());
    s->loop = false;  // the pass under way (to 2.5 s) is the last
    frames(23);
    EXPECT_TRUE(s->isPlaying());
    frames(1);
    EXPECT_FALSE(s->isPlaying());

    // The same source can loop again after running out; 300 frames are ten passes.
    s->loop = true;
    s->Play();
    frames(300);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

// Each case silences a looping source in another way, so the sound cannot simply have run out.
// Where the source lives on it must report silence; where it is destroyed the backend must have
// given up its device source.
TEST_F(AudioTest, SourceStopsWhenItsObjectGoesInactiveOrIsDestroyed) {
    struct Case {
        const char* what;
        std::function<void(GameObject& parent, GameObject& object, AudioSource& source)> act;
        bool destroyed;
    };
    const std::vector<Case> cases = {
        {"object deactivated", [](GameObject&, GameObject& o, AudioSource&) { o.SetActive(false); }, false},
        {"parent deactivated", [](GameObject& p, GameObject&, AudioSource&) { p.SetActive(false); }, false},
        {"source disabled", [](GameObject&, GameObject&, AudioSource& s) { s.SetEnabled(false); }, false},
        {"object destroyed", [](GameObject&, GameObject& o, AudioSource&) { Destroy(&o); }, true},
        {"parent destroyed", [](GameObject& p, GameObject&, AudioSource&) { Destroy(&p); }, true},
        {"source destroyed", [](GameObject&, GameObject&, AudioSource& s) { Destroy(&s); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted anew in each round, so the check depends on the change this round makes and not
        // on a fixed total.
        const std::size_t sourcesBefore = audio.nullAudio()->sourceCount();
        GameObject* parent = make("Base");
        // Shows after the act whether the parent still exists, as some cases destroy it and others
        // leave it for the cleanup below.
        const Ref<GameObject> base = parent;
        AudioSource* s = source("Horn", "tone", parent);
        s->loop = true;
        s->Play();
        frames(1);
        ASSERT_TRUE(s->isPlaying());
        ASSERT_EQ(audio.nullAudio()->sourceCount(), sourcesBefore + 1);
        c.act(*parent, s->gameObject(), *s);
        // Destroy takes effect with the frame and not at the call, so the outcome is checked after
        // one has run.
        frames(1);
        // `s` dangles in the destroyed cases, so these look at the backend's count and never at
        // the source.
        if (c.destroyed) {
            EXPECT_EQ(audio.nullAudio()->sourceCount(), sourcesBefore);  // its device source is gone
        } else {
            EXPECT_FALSE(s->isPlaying());
        }
        if (GameObject* left = base.get()) Destroy(left);
        frames(1);
    }
}

// The object is inactive while the component is added and given its clip, so there is something to
// play when it wakes. SetActive starts the sound at once, without waiting for a frame.
TEST_F(AudioTest, PlayOnAwakeStartsWhenTheSourceBecomesActive) {
    GameObject* o = make("Jingle");
    o->SetActive(false);
    auto* s = o->AddComponent<AudioSource>();
    s->clip = {"tone"};
    EXPECT_TRUE(played().empty());
    o->SetActive(true);
    ASSERT_EQ(played().size(), 1u);
    EXPECT_TRUE(s->isPlaying());
    o->SetActive(false);
    o->SetActive(true);  // every activation starts it again
    EXPECT_EQ(played().size(), 2u);
}

// Sound runs on the device's clock: a pause (time scale 0) does not hold the music.
TEST_F(AudioTest, SoundGoesOnWhileTheGameIsPaused) {
    AudioSource* s = source("Music", "tone");
    frames(2);
    Time::SetTimeScale(0.0f);
    s->Play();
    frames(29);
    EXPECT_TRUE(s->isPlaying());
    frames(1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_NEAR(played()[0].time, 2 * kFrame, 1e-9);  // the record keeps game time
    EXPECT_NEAR(Time::time(), 2 * kFrame, 1e-9);
}

// The camera hears unless an active listener stands somewhere: then the game is heard from there,
// and from the camera again once it goes inactive or away.
TEST_F(AudioTest, TheListenerStandsAtAnActiveAudioListenerElseAtTheCamera) {
    make("Main Camera")->AddComponent<Camera>()->transform().SetPosition({0, 14, -10});
    GameObject* hero = make("Hero");
    hero->transform().SetPosition({3, 0, 2});
    hero->AddComponent<AudioListener>();
    frames(1);
    EXPECT_EQ(audio.nullAudio()->listenerPosition, Vec3(3, 0, 2));
    hero->SetActive(false);
    frames(1);
    EXPECT_EQ(audio.nullAudio()->listenerPosition, Vec3(0, 14, -10));
    hero->SetActive(true);
    frames(1);
    EXPECT_EQ(audio.nullAudio()->listenerPosition, Vec3(3, 0, 2));
    Destroy(hero);
    frames(1);
    EXPECT_EQ(audio.nullAudio()->listenerPosition, Vec3(0, 14, -10));
}

// Three ways to get no sound: an empty clip reference, a clip that cannot be read, and an inactive
// object. The last two leave a line in the log, and in none of them does the backend record a
// play.
TEST_F(AudioTest, NothingPlaysWithoutAClipOrWhileInactive) {
    AudioSource* none = source("Silent", "");
    none->Play();
    none->PlayOneShot({}, 1.0f);
    EXPECT_FALSE(none->isPlaying());

    AudioSource* missing = source("Broken", "no_such_clip");
    missing->Play();
    EXPECT_FALSE(missing->isPlaying());
    EXPECT_TRUE(log.contains("no_such_clip"));

    AudioSource* asleep = source("Asleep", "tone");
    asleep->gameObject().SetActive(false);
    asleep->Play();
    asleep->PlayOneShot({"blip"}, 1.0f);
    EXPECT_FALSE(asleep->isPlaying());
    EXPECT_TRUE(log.contains("'Asleep': cannot play while inactive"));
    EXPECT_TRUE(played().empty());
}

// Fields from the scene file have to be in place before playOnAwake acts. A sound started too
// early would be recorded without its clip or at a volume other than 0.4.
TEST_F(AudioTest, SceneDataSetsTheSourceBeforeItStarts) {
    WriteFile(content.root() / "scenes" / "Sounds.json", R"({"objects": [
        {"name": "AudioManager", "components": [
            {"class": "AudioSource", "clip": "tone", "volume": 0.4, "loop": true, "spatialBlend": 0}]},
        {"name": "Quiet", "components": [{"class": "AudioSource", "clip": "blip", "playOnAwake": false}]}]})");
    engine.LoadFirstScene("Sounds");
    // One play and not two: Quiet switches playOnAwake off in its data.
    ASSERT_EQ(played().size(), 1u);
    EXPECT_EQ(played()[0].source, "AudioManager");
    EXPECT_FLOAT_EQ(played()[0].volume, 0.4f);
    // 120 frames are 2 s, four times the tone's length, so it still plays only if "loop" was read.
    frames(120);
    EXPECT_TRUE(engine.FindByPath("AudioManager")->GetComponent<AudioSource>()->isPlaying());

    WriteFile(content.root() / "scenes" / "BadClip.json",
              R"({"objects": [{"name": "A", "components": [{"class": "AudioSource", "clip": "nowhere"}]}]})");
    // Goes over both scene files, so exactly one problem also means that Sounds.json is in order.
    const std::vector<std::string> problems = engine.loader().CheckAll();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("no asset 'nowhere' in data/audio"), std::string::npos) << problems[0];
}

TEST_F(AudioTest, ConsoleAndButtonsReachTheSourceByName) {
    const ClassInfoBase* cls = Registry::Find("AudioSource");
    ASSERT_NE(cls, nullptr);
    for (const char* field : {"clip", "volume", "loop", "playOnAwake", "spatialBlend", "minDistance", "maxDistance"})
        EXPECT_NE(cls->FindField(field), nullptr) << field;
    AudioSource* s = source("Speaker", "");
    SceneContext ctx;
    cls->FindField("clip")->set(s, Value::Name("tone"), ctx);
    EXPECT_EQ(s->clip.name, "tone");
    // The failed set throws a ValueError, and the Play below still records a sound from the "tone"
    // set before it.
    EXPECT_THROW(cls->FindField("clip")->set(s, Value::Name("nowhere"), ctx), ValueError);

    cls->FindOp("Play", 0)->invoke(s, {}, ctx);
    // FindOp picks by name and number of arguments. With two the scale is 0.5, with one it falls
    // back to 1, which the recorded volumes 0.5 and 1.0 confirm.
    cls->FindOp("PlayOneShot", 2)->invoke(s, {Value::Name("blip"), Value::Float(0.5)}, ctx);
    cls->FindOp("PlayOneShot", 1)->invoke(s, {Value::Name("blip")}, ctx);
    ASSERT_EQ(played().size(), 3u);
    EXPECT_FLOAT_EQ(played()[1].volume, 0.5f);
    EXPECT_FLOAT_EQ(played()[2].volume, 1.0f);
    EXPECT_TRUE(cls->FindField("isPlaying")->get(s).boolean);
    cls->FindOp("Stop", 0)->invoke(s, {}, ctx);
    EXPECT_FALSE(cls->FindField("isPlaying")->get(s).boolean);
}

// Uses a bare engine on purpose: the fixture above would create an audio system. A source without
// one must accept Play quietly and keep its fields.
TEST(AudioWithoutSystemTest, SourcesKeepTheirFieldsAndPlayNothing) {
    EngineFixture f;
    TempContent content;
    content.AddClip("tone", Sine(1, 22050, 0.5));
    auto* s = f.make("Lonely")->AddComponent<AudioSource>();
    s->clip = {"tone"};
    s->Play();
    f.frames(1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->clip.name, "tone");
}

// ---- Clips

// A WAV file's bytes with a hand-made format chunk.
std::vector<std::uint8_t> Wav(std::uint16_t format, std::uint16_t channels, std::uint16_t bits,
                              std::uint32_t dataBytes, std::uint32_t dataPresent, bool extensible = false) {
    std::vector<std::uint8_t> b;
    // Appends the low `n` bytes of `v`, lowest first, as RIFF numbers are stored: 22050 is 0x5622
    // and goes out as 22 56 00 00.
    auto put = [&b](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto tag = [&b](const char* t) { b.insert(b.end(), t, t + 4); };
    const std::uint32_t fmtBytes = extensible ? 40 : 16;
    tag("RIFF");
    put(4 + 8 + fmtBytes + 8 + dataPresent, 4);
    tag("WAVE");
    // RIFF chunks start on even offsets, so the 3 bytes of content are followed by a padding byte
    // that the size leaves out. A reader that ignores the padding looks for the next chunk one
    // byte too early.
    tag("LIST");  // a chunk readers must step over
    put(3, 4);
    b.insert(b.end(), {'a', 'b', 'c', 0});
    tag("fmt ");
    put(fmtBytes, 4);
    // 0xFFFE marks the extensible layout, where the real format stands in the sub-format further
    // down.
    put(extensible ? 0xFFFE : format, 2);
    put(channels, 2);
    put(22050, 4);
    // Bytes per second, then bytes per sample frame: for 16-bit stereo 22050 x 2 x 16 / 8 = 88200
    // and 2 x 16 / 8 = 4.
    put(22050u * channels * bits / 8, 4);
    put(channels * bits / 8, 2);
    put(bits, 2);
    if (extensible) {
        // 22 bytes follow this count: 2 for the valid bits, 4 for the channel mask and 16 for the
        // GUID. With the 16 basic bytes and the 2 of the count itself that makes the 40 declared
        // above.
        put(22, 2);
        put(bits, 2);
        put(0, 4);
        put(format, 2);  // the sub-format GUID begins with the format tag
        for (int i = 0; i < 14; ++i) b.push_back(0);
    }
    tag("data");
    // Writes the declared size and then as many bytes as `dataPresent` says. The two differ when a
    // test wants a file that ends too soon.
    put(dataBytes, 4);
    for (std::uint32_t i = 0; i < dataPresent; ++i) b.push_back(static_cast<std::uint8_t>(i));
    return b;
}

TEST(AudioClipTest, ReadsSixteenBitPcmMonoAndStereo) {
    TempContent content;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int channels, rate;
        double seconds;
    };
    // "extensible" holds 22050 x 4 bytes at 4 bytes a frame, exactly 1 s. "odd_data" has 22051
    // bytes, which make 11025 whole samples and one byte over.
    const std::vector<Case> cases = {
        {"mono", EncodeWav(Sine(1, 22050, 0.75)), 1, 22050, 0.75},
        {"stereo", EncodeWav(Sine(2, 44100, 0.5)), 2, 44100, 0.5},
        {"extensible", Wav(1, 2, 16, 22050 * 4, 22050 * 4, true), 2, 22050, 1.0},
        {"odd_data", Wav(1, 1, 16, 22051, 22051), 1, 22050, 11025.0 / 22050},  // the half sample is dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        content.AddClip(c.name, c.bytes);
        auto clip = AudioClip::Load(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), c.name);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->sampleRate(), c.rate);
        // Allows one sample frame of difference for the rounding in the tone's length.
        EXPECT_NEAR(clip->length(), c.seconds, 1.0 / c.rate);
        EXPECT_EQ(AudioClip::Load(c.name), clip);  // read once, then shared
    }
    // What was written is what is read.
    const PcmSound original = Sine(2, 22050, 0.1);
    auto back = AudioClip::Load("stereo");
    // Encoding and decoding must not change a single sample, which also makes EncodeWav fit to
    // produce the other tests' clips.
    EXPECT_EQ(DecodeWav(EncodeWav(original)).sound.samples, original.samples);
    // Half a second at 44100 Hz is 22050 frames of two samples each.
    EXPECT_EQ(back->sound().samples.size(), 2u * 22050u);
}

TEST(AudioClipTest, BadFilesAreLoggedOnceAndGiveNoClip) {
    TempContent content;
    LogCapture log;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* problem;
    };
    const std::string text = "hello, not a sound";
    // Each file is wrong in one way and the log has to name it. "cut_short" declares 5000 data
    // bytes but carries 100, and the extensible float case shows that the sub-format is looked at
    // and not just the outer tag.
    const std::vector<Case> cases = {
        {"empty", {}, "not a RIFF/WAVE file"},
        {"text", std::vector<std::uint8_t>(text.begin(), text.end()), "not a RIFF/WAVE file"},
        {"eight_bit", Wav(1, 1, 8, 100, 100), "8-bit samples"},
        {"surround", Wav(1, 6, 16, 120, 120), "6 channels"},
        {"float", Wav(3, 1, 32, 64, 64), "not PCM"},
        {"float_extensible", Wav(3, 2, 32, 64, 64, true), "not PCM"},
        {"cut_short", Wav(1, 1, 16, 5000, 100), "cut short"},
        {"no_data", Wav(1, 1, 16, 0, 0), "no sound data"},
    };
    // Takes a copy, because the "no_data" bytes are shortened below and `cases` is const.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        // The header is 8 bytes, a tag and a size, so the file now ends right after its format
        // chunk.
        if (std::string(c.name) == "no_data") c.bytes.resize(c.bytes.size() - 8);  // the data chunk's header goes too
        content.AddClip(c.name, c.bytes);
        log.clear();
        EXPECT_EQ(AudioClip::Load(c.name), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].text.find(c.name), std::string::npos) << log.lines()[0].text;
        EXPECT_NE(log.lines()[0].text.find(c.problem), std::string::npos) << log.lines()[0].text;
        EXPECT_EQ(AudioClip::Load(c.name), nullptr);
        EXPECT_EQ(log.lines().size(), 1u);  // once, not at every play
    }
    EXPECT_EQ(AudioClip::Load("absent"), nullptr);
    EXPECT_TRUE(log.contains("audio clip 'absent': cannot open"));
    // One problem for each bad file in the folder. "absent" adds none, as there is no file of that
    // name to check.
    EXPECT_EQ(AudioClip::CheckAll().size(), cases.size());
}

TEST(AudioClipTest, EveryClipInTheGameDataReads) {
    Application::SetContentDirectory({});
    const fs::path folder = Application::contentDirectory() / "audio";
    std::size_t clips = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".wav") ++clips;
    // Without this the check below would also pass on an empty folder.
    EXPECT_GT(clips, 0u);
    EXPECT_EQ(AudioClip::CheckAll(), std::vector<std::string>{});
}

// ---- OpenAL, recorded by OpenAL Soft's wave writer instead of a sound device

// Runs frames in step with the wall clock (the device plays in real time) until `done`.
bool RunUntil(EngineFixture& f, const std::function<bool()>& done, double timeoutSeconds = 5.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!done()) {
        // Gives up after the timeout, so a device that never finishes its sound fails the test
        // instead of hanging it.
        if (std::chrono::steady_clock::now() > until) return false;
        f.frames(1);
        // The pause leaves the device real time to play; frames run without it would be over long
        // before the sound is.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A camera at the origin looking along +Z, and a positional source at `at`.
struct OpenAlScene {
    EngineFixture f;
    TempContent content;
    // Declared after the engine and the content folder, so it is destroyed before both.
    std::unique_ptr<AudioSystem> audio;
    AudioSource* source = nullptr;

    explicit OpenAlScene(const Vec3& at) {
        content.AddClip("tone", Sine(1, 22050, 0.3));
        // Opens whatever output is set up at this moment, so UseWaveWriter has to be called before
        // a scene is built.
        audio = std::make_unique<AudioSystem>(OpenDesktopAudio());
        f.make("Main Camera")->AddComponent<Camera>();
        GameObject* o = f.make("Speaker");
        o->transform().SetPosition(at);
        source = o->AddComponent<AudioSource>();
        source->clip = {"tone"};
        source->spatialBlend = 1.0f;
        source->minDistance = 1.0f;
        source->maxDistance = 20.0f;
    }
    // Null when the device could not be opened and a different backend took its place; tests
    // assert on this before they go on.
    OpenAlAudio* openal() { return dynamic_cast<OpenAlAudio*>(&audio->backend()); }
};

TEST(AudioOpenAlTest, WaveWriterRecordsTheClipOnTheSideItComesFrom) {
    const fs::path file = UseWaveWriter();
    // Removes an earlier recording, which could otherwise be read as the result of this run.
    fs::remove(file);
    {
        OpenAlScene scene({3, 0, 0});  // to the camera's right
        ASSERT_NE(scene.openal(), nullptr) << "the wave writer did not open";
        scene.source->Play();
        EXPECT_TRUE(scene.source->isPlaying());
        ASSERT_TRUE(RunUntil(scene.f, [&] { return !scene.source->isPlaying(); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the writer catch up
    }  // closing the device finishes the file
    const Mix mix = ReadMix(file);
    ASSERT_EQ(mix.channels, 2);
    ASSERT_GT(mix.samples.size(), 0u);
    float peak = 0.0f;
    double left = 0.0, right = 0.0;
    // Samples alternate left and right. Adding up their squares gives each side's energy, so the
    // factor of 4 below means about twice the amplitude on the right.
    for (std::size_t i = 0; i + 1 < mix.samples.size(); i += 2) {
        left += mix.samples[i] * mix.samples[i];
        right += mix.samples[i + 1] * mix.samples[i + 1];
        peak = std::max({peak, std::abs(mix.samples[i]), std::abs(mix.samples[i + 1])});
    }
    // Silence on both sides would say nothing about direction, so the recording must hold an
    // audible signal first.
    EXPECT_GT(peak, 0.05f);
    EXPECT_GT(right, 4.0 * left) << "left " << left << " right " << right;
}

// The gain is the volume times minDistance over the distance, with the distance held between 2 and
// 10. At 4 that is 0.5 x 2 / 4 = 0.25, and at 40 it stays at the value for 10, which is 0.1.
// spatialBlend mixes this with the plain volume: half of each at 4 gives (0.5 + 0.25) / 2 = 0.375.
TEST(AudioOpenAlTest, GainRollsOffWithDistanceClampedBetweenMinAndMax) {
    UseWaveWriter();
    OpenAlScene scene({0, 0, 1});
    ASSERT_NE(scene.openal(), nullptr) << "the wave writer did not open";
    AudioSource* s = scene.source;
    // Looping keeps the clip's device source in use through all the cases, however long the frames
    // take.
    s->loop = true;
    s->volume = 0.5f;
    s->minDistance = 2.0f;
    s->maxDistance = 10.0f;
    s->Play();
    struct Case {
        float blend, distance, gain;
    };
    for (const Case& c : {Case{1, 1, 0.5f}, Case{1, 2, 0.5f}, Case{1, 4, 0.25f}, Case{1, 8, 0.125f}, Case{1, 10, 0.1f},
                          Case{1, 40, 0.1f}, Case{0, 40, 0.5f}, Case{0.5f, 4, 0.375f}}) {
        SCOPED_TRACE(testing::Message() << "blend " << c.blend << " at " << c.distance);
        s->spatialBlend = c.blend;
        s->transform().SetPosition({0, 0, c.distance});
        // The new position and blend reach the backend during a frame, so the gain is read after
        // one has run.
        scene.f.frames(1);
        const std::optional<float> gain = scene.openal()->clipGain(s->sourceId());
        ASSERT_TRUE(gain.has_value());
        EXPECT_NEAR(*gain, c.gain, 1e-5f);
    }
    // The listener moves with the camera.
    s->spatialBlend = 1.0f;
    s->transform().SetPosition({0, 0, 40});
    // The source is 40 from the origin but now 4 from the camera, so the gain is 0.25 again and
    // not the 0.1 of the far case. A missing gain reads as -1 and fails.
    Camera::main()->transform().SetPosition({0, 0, 36});
    scene.f.frames(1);
    EXPECT_NEAR(scene.openal()->clipGain(s->sourceId()).value_or(-1.0f), 0.25f, 1e-5f);
}

// A device that will not open must still yield a working backend, so the game runs on without
// sound. The log has to name the device asked for and say that there will be none.
TEST(AudioOpenAlTest, NoDeviceFallsBackToTheNullBackend) {
    UseWaveWriter();
    LogCapture log;
    std::unique_ptr<AudioBackend> backend = OpenDesktopAudio("no such device");
    EXPECT_STREQ(backend->name(), "null");
    EXPECT_TRUE(log.contains("cannot open sound device 'no such device'"));
    EXPECT_TRUE(log.contains("without sound"));
}

}  // namespace
}  // namespace qv::test
