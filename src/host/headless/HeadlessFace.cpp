/*
 * Runs the game from lines of text, or only checks its data, without a window. RunHeadless sets up
 * the run, builds the engine and its systems, registers the classes, loads the first scene and
 * then feeds each line to the console until it finishes or the input ends. CheckData stops early
 * if there is no content and otherwise reports what the loader finds.
 */
#include "host/headless/HeadlessFace.h"

#include <filesystem>
#include <istream>
#include <ostream>

#include "host/audio/NullAudio.h"
#include "host/console/Console.h"
#include "host/core/Application.h"
#include "host/core/Engine.h"
#include "host/core/Errors.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/platform/Platform.h"
#include "host/scene/SceneLoader.h"
#include "host/storage/Storage.h"

namespace qv {

int RunHeadless(const RunOptions& options, std::istream& commands, std::ostream& answers,
                const std::function<void()>& registerClasses) {
    PrepareRun(options);
    // Without a seed the run uses 0, so it repeats the same random sequence.
    Random::Seed(options.seed.value_or(0));
    int status = 0;
    try {
        Engine engine;
        PlatformSystems systems(std::make_unique<NullAudio>());
        registerClasses();
        Console console(engine, systems.input, options.frameTime);
        engine.LoadFirstScene(options.firstScene);
        std::string line;
        // finished() is tested first, so no further line is read after the console ends.
        while (!console.finished() && std::getline(commands, line)) {
            for (const std::string& out : console.Run(line)) answers << out << '\n';
            // Lets a program at the other end of a pipe read each answer before it sends the next
            // command.
            answers.flush();
        }
        engine.NotifyQuit();
        status = console.exitStatus();
        engine.Shutdown();
    } catch (const DataError& e) {
        Log::Error(e.what());
        status = 2;
    }
    Storage::Close();
    Log::CloseFile();
    return status;
}

namespace {

// Whether the folder holds any scene or template to check.
bool HoldsContent(const std::filesystem::path& folder) {
    for (const char* part : {"scenes", "templates"}) {
        std::error_code ec;
        // With the error_code forms a missing folder ends the loop instead of throwing. Subfolders
        // are not searched.
        for (std::filesystem::directory_iterator it(folder / part, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".json") return true;
    }
    return false;
}

}  // namespace

int CheckData(const RunOptions& options, std::ostream& report, const std::function<void()>& registerClasses) {
    Application::SetContentDirectory(options.contentDir);
    const std::filesystem::path folder = Application::contentDirectory();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        report << "no content folder at " << folder.string() << '\n';
        return 2;
    }
    if (!HoldsContent(folder)) {
        report << "content folder " << folder.string() << " holds no scenes or templates\n";
        return 2;
    }
    Engine engine;
    registerClasses();
    const std::vector<std::string> problems = engine.loader().CheckAll();
    for (const std::string& p : problems) report << p << '\n';
    if (problems.empty()) report << "data ok: " << Application::contentDirectory().string() << '\n';
    return problems.empty() ? 0 : 2;
}

}  // namespace qv
