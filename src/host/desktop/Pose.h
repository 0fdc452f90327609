#pragma once
// Procedural posing of characters built from parts: while an Animator plays a state, parts
// tagged with a pose (MeshRenderer.h) bob and swing by the state's name, with the clip's
// normalised time as the phase, so a walk cycle loops with the clip and a chop lands where the
// clip's hit event is (about 45% through). The state's name picks the motion, by what it holds
// (the first line that matches):
//   Dead, Die or Death                the figure tips over backward and lies (held at the end)
//   GetHit, Hurt or Flinch            a quick lean back, arms flung up, then upright again
//   Skill or Spin                     the figure whirls once a clip, arms and tool held out
//   Run                               legs and arms swing wide, the body bobs and leans
//   Walk                              legs and arms swing, the body bobs
//   Shoot, Fire or Aim                both arms held forward with the tool (a gun) level; a kick
//                                     back at a fifth of the clip, where the shot's event is
//   Attack, Cut, Hit, Swing or Chop   the right arm and the tool chop; the body leans in
//   Idle                              the body breathes, the arms sway a little
// Limbs turn about their top (shoulder, hip); the tool turns with the right arm about its
// shoulder. When a mesh has a body part, the body's bob carries everything but the legs, and
// the whirl and the fall move the whole mesh; a mesh without one (a marker, a held prop) never
// whirls or falls. Looping motions wrap the phase; the flinch and the fall, one-shot clips,
// hold their pose once the clip has played.
#include <string_view>
#include <vector>

#include "host/core/Math.h"
#include "host/render/MeshRenderer.h"

namespace qv {

enum class Motion { None, Idle, Walk, Run, Shoot, Attack, Spin, Flinch, Death };

Motion MotionForState(std::string_view stateName);

// Per-part transforms in the object's local space, to apply before each part's own matrix
// (one per part, identity for parts that do not move).
std::vector<glm::mat4> PoseParts(const std::vector<MeshPart>& parts, Motion motion, float normalizedTime);

// Where a limb part turns: the middle of its top end, in the object's local space.
Vec3 PartPivot(const MeshPart& part);

}  // namespace qv
