#pragma once
// The chain of scenes for tests: the test data's seven small scenes (each with its "GameManager"
// object, UI manager and sound player) or the game's own, a save folder of the test's own, and
// helpers to arrive in a scene as the scene flow would and to wait out a scene change.
#include <functional>
#include <string>
#include <vector>

#include "audio/SfxController.h"
#include "core/StartScene.h"
#include "game/GameFixture.h"
#include "host/core/Application.h"
#include "host/core/Time.h"
#include "host/storage/StoreFiles.h"
#include "host/storage/Storage.h"
#include "ui/UiManager.h"

namespace qv::test {

struct FlowFixture : GameFixture {
    TempDir saves;

    static fs::path TestScenes() { return fs::path(QUORVALE_TEST_DATA_DIR) / "content"; }

    // An empty `content` is the game's own data; `beforeLoad` may write a save before the first
    // scene is built.
    explicit FlowFixture(const std::string& firstScene = "MenuScene", const fs::path& content = TestScenes(),
                         const std::function<void()>& beforeLoad = {}) {
        Application::SetContentDirectory(content);
        Application::SetDataDirectory(saves.path());
        Storage::Close();
        if (beforeLoad) beforeLoad();
        engine.LoadFirstScene(firstScene);
        frames(1);
    }
    ~FlowFixture() {
        Storage::Close();
        Application::SetDataDirectory({});
        Application::SetContentDirectory({});
        Time::SetTimeScale(1.0f);
        Application::ClearQuit();
    }

    // A fresh run of the game for the next case: a new manager, an empty save, the log cleared.
    void ResetRun() {
        if (GameObject* manager = GameObject::Find("GameManagerGO")) engine.DestroyImmediate(manager);
        GameManager::isAppQuiting = false;
        GameManager::m_Instance = nullptr;
        Storage::Get().DeleteAll();
        Time::SetTimeScale(1.0f);
        log.clear();
    }
    // The scene `name` as its scene-change routine leaves the manager, after its first frame.
    void Arrive(const std::string& name) {
        StartScene::EnterAsTheFlowWould(name);
        engine.LoadScene(name);
        frames(2);
    }
    std::string scene() const { return engine.activeSceneName(); }
    UiManager& ui() { return *gm().uiManager(); }
    ResourceManager& ledger() { return *gm().resourceManager(); }
    int glory() { return ledger().GetResource(static_cast<int>(ResType::Glory)); }
    std::vector<std::string>& played() { return GameObject::Find("GameManager")->GetComponent<SfxController>()->played; }
    long LogCount(const std::string& line) const {
        long n = 0;
        for (const LogLine& l : log.lines()) n += l.text == line;
        return n;
    }
};

}  // namespace qv::test
