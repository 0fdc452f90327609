#include "host/ads/AdSystem.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "host/ads/TestAdNetwork.h"
#include "host/settings/OperatorSettings.h"

namespace qv {
namespace {

AdSystem* currentSystem = nullptr;

}  // namespace

std::string AdCallbackInfo::ToJson() const { return nlohmann::json(values).dump(); }

AdSystem::AdSystem(std::unique_ptr<AdNetworkBackend> backend) : backend_(std::move(backend)) {
    if (currentSystem) throw std::logic_error("only one ad system may exist at a time");
    if (!backend_) backend_ = std::make_unique<TestAdNetwork>(AdVideoEnd::ClosesItself);
    currentSystem = this;
    Engine::current().AddSystem(this);
}

AdSystem::~AdSystem() {
    if (Engine::exists()) Engine::current().RemoveSystem(this);
    if (currentSystem == this) currentSystem = nullptr;
}

AdSystem& AdSystem::current() {
    if (!currentSystem) throw std::logic_error("no ad system");
    return *currentSystem;
}

AdSystem* AdSystem::find() { return currentSystem; }

TestAdNetwork* AdSystem::testNetwork() { return dynamic_cast<TestAdNetwork*>(backend_.get()); }

void AdSystem::Post(std::function<void()> event) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(event));
}

// Only what was posted before this frame: an event posted while another is delivered waits
// for the next frame, so a handler that asks for more cannot keep the frame from ending.
void AdSystem::PollInput() {
    std::deque<std::function<void()>> due;
    {
        std::lock_guard lock(mutex_);
        due.swap(pending_);
    }
    for (const auto& event : due) event();
}

void AdSystem::FrameStep(float dt) { backend_->Advance(dt); }

std::unique_ptr<AdNetworkBackend> OpenAdNetwork(AdVideoEnd videoEnd) {
    auto network = std::make_unique<TestAdNetwork>(videoEnd);
    network->ApplySettings(OperatorSettings::Get());
    return network;
}

}  // namespace qv
