/*
 * Moves a target between its home and a point below it, as a small state machine polled each
 * frame. Appear and Disappear only set the wish; Update compares it with the state reached and
 * starts a routine when they differ. While a routine runs, isChanging holds back another, so a
 * wish changed midway is acted on after the current move ends.
 */
#include "ui/FadeAppearAnimator.h"

#include <cmath>

#include "host/core/Time.h"
#include "world/ChunkController.h"

namespace qv {
namespace {

float SquaredDistance(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    return glm::dot(d, d);
}

}  // namespace

void FadeAppearAnimator::Start() { chunkCon = gameObject().GetComponent<ChunkController>(); }

void FadeAppearAnimator::Update() {
    if (isFirstFrame) TakeHome();
    if (isChanging || !target) return;
    // A sink just started leaves isNowShow set, so a rise cannot follow in the same frame.
    if (isNowShow && !isTargetShow) StartRoutine(Sink());
    if (!isNowShow && isTargetShow) StartRoutine(Rise());
}

void FadeAppearAnimator::TakeHome() {
    // Home is taken once, so the target must be in place by the first Update and still stand at
    // its rest position then.
    isFirstFrame = false;
    if (isChunk && chunkCon) target = chunkCon->extendPart;
    if (!target) return;
    oriPos = target->transform().position();
    hidePos = oriPos + Vec3(0.0f, -kSinkDepth, 0.0f);
}

// An exponential approach to the home position.
Routine FadeAppearAnimator::Rise() {
    isChanging = true;
    GameObject* body = target.get();
    // The jump to the hidden position comes before activation, so the body is not shown at home
    // first.
    body->transform().SetPosition(hidePos);
    body->SetActive(true);
    Vec3 now = body->transform().position();
    // The distance is squared: 0.0001 means within 0.01 units. The approach itself only closes in,
    // so the exact position is set after the loop.
    while (SquaredDistance(now, oriPos) > 0.0001f) {
        // The target may be destroyed while the routine waits, so it is fetched anew each frame.
        if (!(body = target.get())) break;
        now = body->transform().position();
        // At a frame time of 0.02 s, k is 0.1 and a tenth of the remaining way is covered.
        const float k = kRiseSpeed * Time::deltaTime();
        body->transform().SetPosition((1.0f - k) * now + k * oriPos);
        co_await NextFrame{};
    }
    if (body) body->transform().SetPosition(oriPos);
    isNowShow = true;
    isChanging = false;
    // A sink asked for during the rise must not leave the chunk buyable.
    if (isChunk && isTargetShow && chunkCon) chunkCon->isReadyBuy = true;
}

// Starts slowly and speeds up with the depth already covered.
Routine FadeAppearAnimator::Sink() {
    // Buying stops before the body moves, not once it is down.
    if (isChunk && chunkCon) chunkCon->isReadyBuy = false;
    isChanging = true;
    GameObject* body = target.get();
    body->transform().SetPosition(oriPos);
    Vec3 now = body->transform().position();
    while (SquaredDistance(now, hidePos) > 0.01f) {
        if (!(body = target.get())) break;
        // With home at height 0, hidePos.y is -50, so at a depth of 10 the factor is 0.2. It uses
        // the position read in the previous pass, as `now` is refreshed below.
        const float f = (now.y - oriPos.y) / hidePos.y;
        // At home the factor is 0 and the body would never leave, so a small one gets it going.
        const float m = f == 0.0f ? 0.001f : std::fabs(f);
        now = body->transform().position();
        const float k = kSinkSpeed * Time::deltaTime() * m;
        body->transform().SetPosition((1.0f - k) * now + k * hidePos);
        co_await NextFrame{};
    }
    if (body) {
        body->transform().SetPosition(hidePos);
        body->SetActive(false);
    }
    isNowShow = false;
    isChanging = false;
}

void FadeAppearAnimator::Describe(ClassInfo<FadeAppearAnimator>& c) {
    c.field("isChunk", &FadeAppearAnimator::isChunk)
        .field("target", &FadeAppearAnimator::target)
        .field("isTargetShow", &FadeAppearAnimator::isTargetShow)
        .field("isNowShow", &FadeAppearAnimator::isNowShow)
        .field("isChanging", &FadeAppearAnimator::isChanging)
        .field("oriPos", &FadeAppearAnimator::oriPos)
        .field("hidePos", &FadeAppearAnimator::hidePos)
        .field("isFirstFrame", &FadeAppearAnimator::isFirstFrame)
        .field("chunkCon", &FadeAppearAnimator::chunkCon)
        .op("Appear", &FadeAppearAnimator::Appear)
        .op("Disappear", &FadeAppearAnimator::Disappear);
}

}  // namespace qv
