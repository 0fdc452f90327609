/*
 * Turns the laid-out UI into a draw list and routes pointer events to it. Build walks the elements
 * back to front and adds each one's image and text quads. Pointer events run the same layout and
 * search it front to back, so what is drawn on top is hit first. A gesture starts in Press, is
 * steered by moves and finishes in Lift; between them `holding_` says that the UI owns it, and
 * `pressed_` or `dragging_` what it acts on.
 */
#include "host/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "host/core/Engine.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "host/ui/UiLayout.h"

namespace qv {
namespace {

// Treats a disabled component like one that is not there.
template <class T>
T* Enabled(const GameObject& object) {
    T* c = object.GetComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

}  // namespace

UiSystem& UiSystem::current() {
    static UiSystem system;
    return system;
}

const UiDrawList& UiSystem::Build(Vec2 screenSize) {
    list_.Clear();
    screenSize_ = screenSize;
    for (const UiElement& e : LayOutUi(screenSize)) {
        // The image goes in before the text, so a label on the same object shows over its own
        // background.
        if (const Image* image = Enabled<Image>(*e.object))
            if (std::optional<UiQuad> quad = image->QuadFor(e.rect)) list_.quads.push_back(*quad);
        AddText(e);
    }
    // Comes after all texts of the frame, so that those just drawn count as used. The returned
    // list is refilled by the next Build.
    text_.EndFrame();
    return list_;
}

// The text's picture, placed in the rectangle by its alignment on whole pixels so it stays sharp.
void UiSystem::AddText(const UiElement& e) {
    const Text* text = Enabled<Text>(*e.object);
    if (!text || text->color.a <= 0.0f) return;
    // Font size 24 at scale 1.5 gives 36 pixels. The floor of 1 matters because Rasterise returns
    // null for 0.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(text->fontSize * e.scale)));
    std::shared_ptr<const UiImage> picture = text_.Rasterise(text->text, pixelSize, text->column());
    if (!picture) return;
    const float width = static_cast<float>(picture->width), height = static_cast<float>(picture->height);
    // Column 0, 1 or 2 takes none, half or all of the spare width: an 80-pixel picture in a
    // rectangle at x 100, 200 wide, lands at 100, 160 or 220. Rows run from the top but y from the
    // bottom, so the factor below is reversed.
    const float x = e.rect.x + (e.rect.width - width) * 0.5f * static_cast<float>(text->column());
    const float y = e.rect.y + (e.rect.height - height) * (1.0f - 0.5f * static_cast<float>(text->row()));
    UiQuad quad;
    quad.rect = {std::round(x), std::round(y), width, height};
    quad.color = text->color;
    quad.image = std::move(picture);
    list_.quads.push_back(std::move(quad));
}

std::optional<UiRect> UiSystem::ScreenRect(const GameObject& object, Vec2 screenSize) const {
    std::optional<UiElement> e = FindUiElement(object, screenSize);
    return e ? std::optional<UiRect>(e->rect) : std::nullopt;
}

UiSystem::Target UiSystem::TargetAt(Vec2 position, Vec2 screenSize) const {
    const std::vector<UiElement> elements = LayOutUi(screenSize);
    for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
        if (!e->rect.Contains(position)) continue;
        Target t{e->object, Enabled<Button>(*e->object), Enabled<VirtualJoystick>(*e->object)};
        const Image* image = Enabled<Image>(*e->object);
        // Anything else, such as a bare label, lets the pointer through to what lies behind it.
        if (t.button || t.joystick || (image && image->raycastTarget)) return t;
    }
    return {};
}

bool UiSystem::HandlePointer(PointerPhase phase, Vec2 position, Vec2 screenSize) {
    switch (phase) {
        case PointerPhase::Down: return Press(position, screenSize);
        case PointerPhase::Move:
            if (dragging_) Steer(position, screenSize);
            // Stays true for the whole gesture, even off the element; a press that began outside
            // the UI stays false while it crosses one.
            return holding_;
        case PointerPhase::Up: return Lift(position, screenSize);
    }
    return false;
}

bool UiSystem::Press(Vec2 position, Vec2 screenSize) {
    EndGesture();  // a press with no release before it: the old one is over
    const Target hit = TargetAt(position, screenSize);
    if (!hit.object) return false;
    holding_ = true;
    // A joystick wins over a button on the same object, and is steered at once without waiting for
    // a move. A plain raycastTarget image leaves `pressed_` empty but still holds the gesture.
    if (hit.joystick) {
        dragging_ = hit.joystick;
        Steer(position, screenSize);
    } else {
        pressed_ = hit.button;
    }
    return true;
}

bool UiSystem::Lift(Vec2 position, Vec2 screenSize) {
    if (!holding_) return false;
    Button* button = pressed_.get();
    // Clicks only if the release finds the same button in front. This is settled before
    // EndGesture, which clears `pressed_`.
    const bool onIt = button && TargetAt(position, screenSize).button == button;
    EndGesture();
    if (onIt) button->Click();  // may destroy the button: nothing of it is used after
    return true;
}

// The joystick follows the pointer's offset from its centre, in canvas pixels; it lets go when
// it stops being shown.
void UiSystem::Steer(Vec2 position, Vec2 screenSize) {
    VirtualJoystick* joystick = dragging_.get();
    if (!joystick) return;
    const std::optional<UiElement> e = FindUiElement(joystick->gameObject(), screenSize);
    if (!e || !joystick->enabled()) {
        joystick->Release();
        // `holding_` is left set, so the rest of the gesture still belongs to the UI.
        dragging_.reset();
        return;
    }
    const Vec2 centre(e->rect.x + e->rect.width * 0.5f, e->rect.y + e->rect.height * 0.5f);
    // An offset of 90 screen pixels at scale 1.5 is a drag of 60 canvas pixels.
    joystick->Drag((position - centre) / e->scale);
}

void UiSystem::EndGesture() {
    if (VirtualJoystick* joystick = dragging_.get()) joystick->Release();
    holding_ = false;
    pressed_.reset();
    dragging_.reset();
}

}  // namespace qv
