// One shown frame of a level-sized scene: 600 parts (100 small buildings of six parts over a
// ground), a sun with soft shadows, at 1280 x 720, drawn by Mesa's software rasteriser in an
// offscreen window (SDL_VIDEODRIVER=offscreen: no display needed); and the same with a HUD of
// 50 Chinese labels with numbers over it. The desktop's budget is 60 frames a second, 16.7 ms a
// frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <sys/resource.h>

#include <epoxy/gl.h>

#include "host/core/Engine.h"
#include "host/core/Log.h"
#include "host/desktop/DesktopWindow.h"
#include "host/desktop/Renderer.h"
#include "host/desktop/SceneBatch.h"
#include "host/desktop/Screen.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"
#include "host/render/MeshRenderer.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiSystem.h"

namespace {
using namespace qv;

MeshPart Part(PrimitiveShape shape, Vec3 position, Vec3 scale, glm::vec4 color) {
    MeshPart p;
    p.shape = shape;
    p.position = position;
    p.scale = scale;
    p.color = color;
    return p;
}

// A 10 x 10 village on a 40 x 40 island, seen from above and behind as the game's camera does.
void BuildLevel(Engine& engine) {
    GameObject* cam = engine.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    cam->transform().SetPosition({0, 16, -18});
    cam->transform().SetEulerAngles({42, 0, 0});
    GameObject* sun = engine.CreateObject("Sun");
    sun->transform().SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>();
    GameObject* ground = engine.CreateObject("Ground");
    ground->AddComponent<MeshRenderer>()->parts = {
        Part(PrimitiveShape::Box, {0, -0.5f, 0}, {40, 1, 40}, {0.45f, 0.7f, 0.35f, 1})};
    for (int x = 0; x < 10; ++x) {
        for (int z = 0; z < 10; ++z) {
            GameObject* o = engine.CreateObject("House");
            o->transform().SetPosition({-18.0f + 4.0f * x, 0, -18.0f + 4.0f * z});
            o->transform().SetEulerAngles({0, 17.0f * static_cast<float>(x * 10 + z), 0});
            o->AddComponent<MeshRenderer>()->parts = {
                Part(PrimitiveShape::Box, {0, 0.6f, 0}, {1.4f, 1.2f, 1.2f}, {0.9f, 0.85f, 0.7f, 1}),
                Part(PrimitiveShape::Cone, {0, 1.6f, 0}, {1.8f, 0.8f, 1.6f}, {0.75f, 0.3f, 0.2f, 1}),
                Part(PrimitiveShape::Cylinder, {0.4f, 1.7f, 0.2f}, {0.2f, 0.6f, 0.2f}, {0.5f, 0.45f, 0.4f, 1}),
                Part(PrimitiveShape::Sphere, {1.3f, 0.4f, 0.8f}, Vec3(0.8f), {0.25f, 0.55f, 0.3f, 1}),
                Part(PrimitiveShape::Capsule, {-1.2f, 0.5f, -0.6f}, {0.35f, 0.25f, 0.35f}, {0.3f, 0.5f, 0.85f, 1}),
                Part(PrimitiveShape::Plane, {0, 0.01f, -1.2f}, {1.2f, 1, 0.8f}, {0.7f, 0.6f, 0.45f, 1})};
        }
    }
}

// A screen canvas of 50 labels on dark panels, 5 columns of 10 rows over the whole screen.
std::vector<Text*> BuildHud(Engine& engine) {
    GameObject* hud = engine.CreateObject("Hud");
    hud->AddComponent<Canvas>();
    std::vector<Text*> labels;
    for (int i = 0; i < 50; ++i) {
        GameObject* panel = engine.CreateObject("Panel", hud);
        auto* rect = panel->AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = rect->pivot = Vec2(0, 1);
        rect->anchoredPosition = {20.0f + 250.0f * static_cast<float>(i % 5), -20.0f - 70.0f * static_cast<float>(i / 5)};
        rect->sizeDelta = {230, 56};
        panel->AddComponent<Image>()->color = {0.1f, 0.1f, 0.1f, 0.7f};
        GameObject* label = engine.CreateObject("Label", panel);
        auto* fill = label->AddComponent<RectTransform>();
        fill->anchorMin = Vec2(0);
        fill->anchorMax = Vec2(1);
        fill->sizeDelta = {-24, 0};
        Text* text = label->AddComponent<Text>();
        text->text = "木材：" + std::to_string(100 + i);
        text->fontSize = 28;
        text->alignment = TextAnchor::MiddleLeft;
        labels.push_back(text);
    }
    return labels;
}

// Processor time of every thread (the rasteriser's too), in milliseconds.
double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

struct Scene {
    Scene() : window(Options()) {
        renderer = std::make_unique<Renderer>();
        renderer->SetDrawableSize(window.drawableSize());
        renderer->SetPresent([this] { window.Swap(); });
        BuildLevel(engine);
    }
    static WindowOptions Options() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowOptions o;
        o.hidden = true;
        return o;
    }
    DesktopWindow window;
    Engine engine;
    std::unique_ptr<Renderer> renderer;
};

// The renderer's whole frame: gathering the parts, the shadow map, the lit pass, showing it.
void BM_RenderFrame600Parts(benchmark::State& state) {
    Log::SetEcho(false);
    Scene scene;
    Light* sun = Light::main();
    sun->shadows = state.range(0) != 0;
    const double cpuBefore = ProcessCpuMs();
    for (auto _ : state) {
        scene.renderer->Render();
        glFinish();
    }
    // Processor time of all threads a frame, the rasteriser's included: what the frame costs.
    state.counters["cpuMsAllThreads"] = (ProcessCpuMs() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["parts"] = static_cast<double>(scene.renderer->stats().parts);
    state.counters["inView"] = static_cast<double>(scene.renderer->stats().drawnParts);
    state.counters["drawCalls"] = scene.renderer->stats().drawCalls;
}
BENCHMARK(BM_RenderFrame600Parts)->ArgName("shadows")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame with the HUD drawn over it by the UI layer (laid out and built each frame, then
// the renderer's UI pass). With `counting` every label shows a new number each frame, so each is
// rasterised and uploaded again; without, the pictures and textures of the first frame serve.
void BM_RenderFrame600PartsAnd50Labels(benchmark::State& state) {
    Log::SetEcho(false);
    Scene scene;
    const std::vector<Text*> labels = BuildHud(scene.engine);
    const bool counting = state.range(0) != 0;
    if (!UiSystem::current().text().hasFont()) {
        state.SkipWithError("no UI font");
        return;
    }
    Screen::SetUiProvider([](Vec2 size) -> const UiDrawList& { return UiSystem::current().Build(size); });
    int frame = 0;
    const double cpuBefore = ProcessCpuMs();
    for (auto _ : state) {
        if (counting)
            for (std::size_t i = 0; i < labels.size(); ++i) labels[i]->text = "木材：" + std::to_string(frame * 100 + static_cast<int>(i));
        scene.renderer->Render();
        glFinish();
        ++frame;
    }
    state.counters["cpuMsAllThreads"] = (ProcessCpuMs() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["parts"] = static_cast<double>(scene.renderer->stats().parts);
    state.counters["uiQuads"] = static_cast<double>(UiSystem::current().Build(Vec2(scene.renderer->drawableSize())).quads.size());
    state.counters["drawCalls"] = scene.renderer->stats().drawCalls;
    state.counters["uploadsPerFrame"] = static_cast<double>(scene.renderer->ui().uploads()) / static_cast<double>(frame);
    Screen::SetUiProvider({});
}
BENCHMARK(BM_RenderFrame600PartsAnd50Labels)->ArgName("counting")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The CPU's share: reading 600 parts' transforms into the instance batches.
void BM_GatherFrame600Parts(benchmark::State& state) {
    Log::SetEcho(false);
    Scene scene;
    SceneBatch batch;
    for (auto _ : state) {
        batch.Collect(scene.engine, Vec3(0, 16, -18));
        benchmark::DoNotOptimize(batch.partCount());
    }
}
BENCHMARK(BM_GatherFrame600Parts)->Unit(benchmark::kMicrosecond);

}  // namespace
