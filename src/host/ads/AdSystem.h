#pragma once
// The ad networks of the running engine: one backend, chosen when the system is made, serving
// both the mediation and the direct network's operations. Whatever a backend has to tell the
// game is posted here (from any thread) and delivered on the main thread at the start of the
// next frame, with the input: between frames, like every other platform event.
//
// No real network is linked into this build, so the local test network always serves; the
// operator's ids are handed to it as a real network would get them.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "host/ads/DirectAds.h"
#include "host/ads/MediationAds.h"
#include "host/core/Engine.h"

namespace qv {

class TestAdNetwork;

class AdNetworkBackend : public MediationAds, public DirectAdNetwork {
public:
    virtual const char* name() const = 0;
    // Once a frame, with the frame's game time.
    virtual void Advance(float /*dt*/) {}
};

// How a watched video leaves the screen: by the viewer's close (the window) or by itself once
// its countdown is over (headless, where nobody is there to close it).
enum class AdVideoEnd { ClosesItself, WaitsForClose };

class AdSystem final : public EngineSystem {
public:
    explicit AdSystem(std::unique_ptr<AdNetworkBackend> backend);
    ~AdSystem() override;
    AdSystem(const AdSystem&) = delete;
    AdSystem& operator=(const AdSystem&) = delete;

    static AdSystem& current();
    static AdSystem* find();  // null when there is none

    MediationAds& mediation() { return *backend_; }
    DirectAdNetwork& direct() { return *backend_; }
    // The local test network; null when another backend serves.
    TestAdNetwork* testNetwork();

    // Queues `event` for the main thread; safe from any thread.
    void Post(std::function<void()> event);

    void PollInput() override;
    void FrameStep(float dt) override;

private:
    std::unique_ptr<AdNetworkBackend> backend_;
    std::mutex mutex_;
    std::deque<std::function<void()>> pending_;
};

// The backend for this run: the local test network, set from the operator settings.
std::unique_ptr<AdNetworkBackend> OpenAdNetwork(AdVideoEnd videoEnd);

}  // namespace qv
