/*
 * Holds the GLSL for three programs: the lit scene, the sun's depth map and the UI quads. The
 * shadow pair writes the depths that the scene's fragment shader compares against through
 * uShadowMap, so both programs need the same uShadowViewProjection for a frame. Attribute
 * locations are fixed in the text, and the vertex layouts set up on the C++ side must agree with
 * them.
 */
#include "host/desktop/Shaders.h"

namespace qv::shaders {

// Attribute locations: 0 position, 1 normal; per instance 2..5 model, 6 colour, 7..9 normal matrix.
const char* const kSceneVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in vec4 iColor;
layout(location = 7) in mat3 iNormal;
uniform mat4 uViewProjection;
uniform mat4 uShadowViewProjection;
uniform float uNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vShadow;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vec3 n = normalize(iNormal * aNormal);
    vWorld = world.xyz;
    vNormal = n;
    vColor = iColor;
    vShadow = uShadowViewProjection * vec4(world.xyz + n * uNormalOffset, 1.0);
    gl_Position = uViewProjection * world;
}
)";

// Fog grows with the square of the distance fraction, so halfway between uFog.x and uFog.y only a
// quarter of the fog colour is mixed in. Shoulder turns a channel of 1.0 into about 0.93: 0.8 +
// 0.2 * (1 - exp(-1)). Points outside the shadow map count as lit.
const char* const kSceneFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vShadow;
uniform vec3 uEye;
uniform vec3 uToLight;
uniform vec3 uSun;
uniform vec3 uSky;
uniform vec3 uGround;
uniform int uShadows;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform int uTwoSided;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;

// Four filtered taps, each a 2 x 2 comparison, three quarters of a texel out: a soft edge about
// three texels wide without doubled outlines of thin casters.
float Lit() {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.z >= 1.0 || any(lessThan(p.xy, vec2(0.0))) || any(greaterThan(p.xy, vec2(1.0)))) return 1.0;
    vec2 d = uShadowTexel * 0.75;
    float s = texture(uShadowMap, vec3(p.xy + vec2(-d.x, -d.y), p.z))
            + texture(uShadowMap, vec3(p.xy + vec2( d.x, -d.y), p.z))
            + texture(uShadowMap, vec3(p.xy + vec2(-d.x,  d.y), p.z))
            + texture(uShadowMap, vec3(p.xy + vec2( d.x,  d.y), p.z));
    return s * 0.25;
}

// Leaves colours up to 0.8 alone and rolls brighter ones off softly instead of clipping them.
vec3 Shoulder(vec3 c) {
    vec3 over = max(c - 0.8, 0.0);
    return min(c, vec3(0.8)) + 0.2 * (1.0 - exp(-over / 0.2));
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = uEye - vWorld;
    if (uTwoSided != 0 && dot(n, toEye) < 0.0) n = -n;
    float sun = max(dot(n, uToLight), 0.0);
    if (uShadows != 0 && sun > 0.0) sun *= mix(1.0, Lit(), uShadowStrength);
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 color = Shoulder(vColor.rgb * (ambient + uSun * sun));
    float fog = clamp((length(toEye) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(color, uFogColor, fog * fog), vColor.a);
}
)";

// Reads locations 0 and 2 as kSceneVertex does, so the same instance layout can feed both. The
// normal offset is applied only when the map is read.
const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 iModel;
uniform mat4 uShadowViewProjection;
void main() {
    gl_Position = uShadowViewProjection * (iModel * vec4(aPosition, 1.0));
}
)";

// Empty because depth is written without any help from the shader.
const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// Maps pixels to clip space: on a 1280 wide screen x = 640 gives 0 and x = 1280 gives 1.
const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    // Images are stored top row first; UV is from the bottom left.
    vUv = vec2(aUv.x, 1.0 - aUv.y);
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The tint multiplies the texel, so a white texel gives the vertex colour unchanged.
const char* const kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uImage;
out vec4 fragColor;
void main() {
    fragColor = texture(uImage, vUv) * vColor;
}
)";

}  // namespace qv::shaders
