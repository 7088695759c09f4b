// Light overlay.
//
// Plain: the texel (texture times vertex colour, premultiplied) has its
// colour channels multiplied by the light of its environment at its depth.
// That texel of the light-setting table is (base r, base g, base b, map
// strength); the light is base + strength x the light map (u_overlay at the
// tex-gen coordinates). So an entry (0, 0, 0, 1) is lit by the map alone and
// (1, 1, 1, 0) is drawn unlit. Alpha is unchanged.
//
// WRITE_DEPTH: the fragment's window depth, packed into red (the upper eight
// bits) and green (the lower eight), with the texel's alpha; meant for blend
// mode non_premultiplied into the depth image, and for the depth pre-pass,
// whose alpha test keeps only fully opaque texels.
//
// AO: as plain, the light then darkened by up to one half by the share of
// eight kernel samples of u_depthTexture (a depth image as WRITE_DEPTH draws
// it, same camera) that lie nearer than the fragment. The kernel spans 16
// view pixels, turned per pixel by the direction in red and green of
// u_randomRotationTexture (64 x 64, repeated, components mapped from 0..1 to
// -1..1), and u_kernelScale turns view pixels into depth-image coordinates.
// Depth-image texels of alpha 0 (nothing drawn there) occlude nothing.

uniform sampler2D u_texture;
#ifndef WRITE_DEPTH
uniform sampler2D u_overlay;
uniform sampler2D u_lightSettingLut;
#endif
#ifdef AO
uniform sampler2D u_depthTexture;
uniform sampler2D u_randomRotationTexture;
uniform mediump vec2 u_kernelScale;
#endif

varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
#ifndef WRITE_DEPTH
varying mediump vec2 v_overlayCoord;
varying mediump vec2 v_lightSettingCoord;
#endif
#ifdef AO
varying mediump vec2 v_screenCoord;
#endif

#ifdef WRITE_DEPTH
vec2 PackDepth(float depth)
{
    float scaled = clamp(depth, 0.0, 1.0) * 255.0;
    return vec2(floor(scaled) / 255.0, fract(scaled));
}
#endif

#ifdef AO
float UnpackDepth(vec2 encoded)
{
    return encoded.x + encoded.y / 255.0;
}

float AmbientOcclusion()
{
    const int kSamples = 8;
    const float kRadius = 16.0;
    const float kBias = 0.002;
    vec2 turn = texture2D(u_randomRotationTexture, gl_FragCoord.xy / 64.0).rg * 2.0 - 1.0;
    if (dot(turn, turn) < 0.0001) {
        turn = vec2(1.0, 0.0);
    }
    turn = normalize(turn);
    float depth = gl_FragCoord.z;
    float occluded = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        // Golden-angle spiral out to kRadius.
        float angle = float(i) * 2.39996;
        vec2 offset = vec2(cos(angle), sin(angle)) * (kRadius * float(i + 1) / float(kSamples));
        offset = vec2(offset.x * turn.x - offset.y * turn.y, offset.x * turn.y + offset.y * turn.x);
        vec4 probe = texture2D(u_depthTexture, v_screenCoord + offset * u_kernelScale);
        if (probe.a > 0.5 && UnpackDepth(probe.rg) < depth - kBias) {
            occluded += 1.0;
        }
    }
    return 1.0 - 0.5 * occluded / float(kSamples);
}
#endif

void main()
{
    vec4 texel = texture2D(u_texture, v_texCoord) * v_color;
#ifdef WRITE_DEPTH
    gl_FragColor = vec4(PackDepth(gl_FragCoord.z), 0.0, texel.a);
#else
    vec4 setting = texture2D(u_lightSettingLut, v_lightSettingCoord);
    vec3 light = setting.rgb + setting.a * texture2D(u_overlay, v_overlayCoord).rgb;
#ifdef AO
    light *= AmbientOcclusion();
#endif
    gl_FragColor = texel * vec4(light, 1.0);
#endif
}
