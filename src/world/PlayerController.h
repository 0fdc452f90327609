#pragma once
// The hero: walks relative to the camera's fixed view by keys, the on-screen joystick or a game
// controller's stick, cuts the free resource point it stands at (its cutting animation delivers
// the blows), and pulls loose pieces into its pocket.
#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Registry.h"
#include "host/core/Routine.h"

namespace qv {

class Animator;
class CharacterMover;
class PocketController;
class VirtualJoystick;

enum class PlayerState { Idle = 0, Cutting = 1 };

class PlayerController final : public Component {
public:
    float moveSpeed = 5.0f;
    Vec3 cameraFoward{0.5f, 0.0f, -0.5f};
    Vec3 cameraRight{-0.5f, 0.0f, -0.5f};
    Ref<Animator> animator;
    Vec3 prePos{0.0f};
    Ref<CharacterMover> charCon;
    float currentSpeed = 0.0f;
    Ref<GameObject> pocketCanvas;
    bool isMoving = false;
    PlayerState state = PlayerState::Idle;
    Ref<GameObject> interactingGo;
    Ref<GameObject> joystickGo;
    Ref<VirtualJoystick> joystick;
    float oriSpeed = 0.0f;

    PocketController* GetPocket() const;
    void RequestToFetch(GameObject* item, int resID);
    void SetAtk(int newAtk);
    void SetSpeed(float rate);
    void ResStay(GameObject* other);
    void ResExit(GameObject* other);
    void attackHit();
    void AtkStart();
    void SkillStart();
    Routine Fetch(Ref<GameObject> item);

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Describe(ClassInfo<PlayerController>& c);

private:
    void Move();
    Vec2 StickDeflection() const;
};

// The hero's trigger volume that notices resource points coming into reach.
class ResPointDetector final : public Component {
public:
    Ref<GameObject> mainPlayer;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Describe(ClassInfo<ResPointDetector>& c);
};

}  // namespace qv
