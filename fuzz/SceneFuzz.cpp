// The scene and template loader on one JSON input, used twice on a fresh engine with the game's
// classes and the test probe: as a scene file (read, checked, built next to nothing) and as a
// template file (read, checked, instantiated). The content folder holds the game's and the tests'
// real templates, animators and sounds beside it, so instances of them check and build too. Bad
// data must stop with a DataError before anything is built; nothing else may escape.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "ScratchDir.h"
#include "core/GameClasses.h"
#include "core/GameManager.h"
#include "host/TestProbe.h"
#include "host/audio/NullAudio.h"
#include "host/core/Application.h"
#include "host/core/Engine.h"
#include "host/core/Errors.h"
#include "host/core/Log.h"
#include "host/platform/Platform.h"
#include "host/scene/SceneLoader.h"
#include "host/storage/Storage.h"

namespace {
namespace fs = std::filesystem;

const char* const kInputName = "Fuzz";

// Links every file of `from` into `to`, so the real data sits beside the fuzzed file. A name
// already linked keeps its first file: the game's templates come first, and a test fixture of
// the same name stands aside.
void LinkFiles(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        const fs::path link = to / entry.path().filename();
        if (entry.is_regular_file() && !fs::exists(fs::symlink_status(link))) fs::create_symlink(fs::absolute(entry.path()), link);
    }
}

const fs::path& Content() {
    static qv::fuzz::ScratchDir scratch("scene");
    static const fs::path content = [] {
        const fs::path game = QUORVALE_GAME_CONTENT_DIR, tests = QUORVALE_TEST_CONTENT_DIR;
        const fs::path dir = scratch.path() / "content";
        for (const char* folder : {"templates", "animators"}) {
            LinkFiles(game / folder, dir / folder);
            LinkFiles(tests / folder, dir / folder);
        }
        fs::create_directories(dir / "scenes");
        fs::create_directory_symlink(game / "audio", dir / "audio");
        qv::Log::SetEcho(false);
        qv::Application::SetDataDirectory(scratch.path() / "data");
        qv::Application::SetContentDirectory(dir);
        return dir;
    }();
    return content;
}

void WriteInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = std::string(kInputName) + ".json";
    qv::fuzz::ScratchDir::Write(Content() / "scenes" / file, data, size);
    qv::fuzz::ScratchDir::Write(Content() / "templates" / file, data, size);
}

// A load refused with a DataError must have built nothing.
void CheckNothingBuilt(const qv::Engine& engine, std::size_t rootsBefore, const qv::DataError& e) {
    if (engine.roots().size() == rootsBefore) return;
    std::cerr << "a refused load left objects behind: " << e.what() << '\n';
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WriteInput(data, size);
    qv::GameManager::isAppQuiting = false;
    qv::GameManager::m_Instance = nullptr;
    {
        qv::Engine engine;
        qv::PlatformSystems systems(std::make_unique<qv::NullAudio>());
        qv::RegisterGameClasses();
        qv::test::RegisterTestProbe();
        try {
            engine.loader().LoadScene(kInputName);
        } catch (const qv::DataError& e) {
            CheckNothingBuilt(engine, 0, e);
        }
        const std::size_t roots = engine.roots().size();
        try {
            engine.loader().Instantiate(kInputName, qv::Vec3(0.0f), qv::kIdentity);
        } catch (const qv::DataError& e) {
            CheckNothingBuilt(engine, roots, e);
        }
        engine.Shutdown();
    }
    qv::Storage::Close();
    qv::test::TestProbe::events.clear();  // the probe's record of hooks grows with every run
    return 0;
}
