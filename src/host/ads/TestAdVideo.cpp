/*
 * Builds the test ad's overlay in code and runs its countdown. Open assembles the object tree and
 * binds its presses to the Close and Click operations; after that Update counts down, and the
 * results go to the test network. The network is looked up through the AdSystem at each report,
 * and when there is none the report is skipped. `isWatched` and `isClosed_` guard against
 * reporting the same video watched or closed twice.
 */
#include "host/ads/TestAdVideo.h"

#include <cmath>

#include "host/ads/TestAdNetwork.h"
#include "host/core/Engine.h"
#include "host/core/Time.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

namespace qv {
namespace {

RectTransform* Place(GameObject* o, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size) {
    auto* rect = o->AddComponent<RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->pivot = Vec2(0.5f);
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return rect;
}

Text* Label(GameObject* parent, const char* name, Vec2 position, const std::string& text, int size) {
    GameObject* o = GameObject::Create(name, parent);
    Place(o, Vec2(0.5f), Vec2(0.5f), position, Vec2(900.0f, size * 1.5f));
    auto* label = o->AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->alignment = TextAnchor::MiddleCenter;
    return label;
}

void Paint(GameObject* o, glm::vec4 colour) {
    auto* image = o->AddComponent<Image>();
    image->color = colour;
    image->raycastTarget = true;  // nothing behind the video takes a press
}

void BindClick(GameObject* button, GameObject* video, const char* operation) {
    // The operation is bound by its text name, so "Close" and "Click" must match the names
    // registered in Describe.
    button->AddComponent<Button>()->onClick.push_back({video, "TestAdVideo", operation, {}});
}

TestAdNetwork* Network() {
    AdSystem* ads = AdSystem::find();
    return ads ? ads->testNetwork() : nullptr;
}

}  // namespace

TestAdVideo* TestAdVideo::Open(const std::string& placementId, float seconds, bool closesItself) {
    GameObject* root = GameObject::Create(kObjectName);
    KeepAcrossLoads(root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = kSortingOrder;
    auto* video = root->AddComponent<TestAdVideo>();
    video->placementId = placementId;
    video->secondsLeft = seconds;
    video->closesItself = closesItself;

    GameObject* screen = GameObject::Create("Screen", root);
    Place(screen, Vec2(0.0f), Vec2(1.0f), Vec2(0.0f), Vec2(0.0f));
    Paint(screen, {0.05f, 0.07f, 0.12f, 0.96f});
    BindClick(screen, root, "Click");
    Label(screen, "Title", Vec2(0.0f, 120.0f), "测试广告", 56);
    Label(screen, "Countdown", Vec2(0.0f, -20.0f), "", 40);

    GameObject* close = GameObject::Create("CloseButton", root);
    // Held to the parent's (1, 1) corner: with the centre at -100, -50 and a size of 150 by 64, a
    // margin of 25 is left horizontally and 18 vertically.
    Place(close, Vec2(1.0f), Vec2(1.0f), Vec2(-100.0f, -50.0f), Vec2(150.0f, 64.0f));
    Paint(close, {0.8f, 0.25f, 0.2f, 1.0f});
    BindClick(close, root, "Close");
    // Label makes its box 900 wide, so the caption's box is cut down to the button's own size.
    Label(close, "Label", Vec2(0.0f), "关闭", 30)->gameObject().GetComponent<RectTransform>()->sizeDelta =
        Vec2(150.0f, 64.0f);

    video->ShowCountdown();
    return video;
}

void TestAdVideo::Update() {
    if (isWatched) return;
    secondsLeft -= Time::deltaTime();
    if (secondsLeft > 0.0f) return ShowCountdown();
    isWatched = true;
    ShowCountdown();
    if (TestAdNetwork* network = Network()) network->VideoWatched(placementId);
    // Comes after VideoWatched, so the closed event is queued behind the ended and rewarded ones.
    if (closesItself) Close();
}

void TestAdVideo::ShowCountdown() {
    GameObject* countdown = gameObject().FindChild("Screen/Countdown");
    Text* label = countdown ? countdown->GetComponent<Text>() : nullptr;
    if (!label) return;
    // Rounded up, so 4.2 shows 5 and the last part of a second still shows 1, not 0.
    label->text = isWatched ? "奖励已获得，可以关闭"
                            : std::to_string(static_cast<int>(std::ceil(secondsLeft))) + " 秒后获得奖励";
}

void TestAdVideo::Close() {
    // A second press before the object is gone must not report the close twice.
    if (isClosed_) return;
    isClosed_ = true;
    if (TestAdNetwork* network = Network()) network->VideoClosed(placementId);
    Destroy(&gameObject());
}

void TestAdVideo::Click() {
    if (TestAdNetwork* network = Network()) network->VideoClicked(placementId);
}

void TestAdVideo::Describe(ClassInfo<TestAdVideo>& c) {
    c.field("placementId", &TestAdVideo::placementId)
        .field("secondsLeft", &TestAdVideo::secondsLeft)
        .field("isWatched", &TestAdVideo::isWatched)
        .field("closesItself", &TestAdVideo::closesItself)
        .op("Close", &TestAdVideo::Close)
        .op("Click", &TestAdVideo::Click);
}

}  // namespace qv
