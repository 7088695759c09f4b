// The light overlay of the world's items; the fragment file says how the
// inputs combine. Compiled plain, with WRITE_DEPTH (depth image and depth
// pre-pass) or with AO (plus ambient occlusion).
//
// a_color2 is the light-setting stamp as plain numbers 0..255; its w is the
// item's light setting s. u_offsets holds a depth offset for each light
// setting 0 to 15, four to a vec4 (setting s at u_offsets[s / 4][s % 4]),
// added to the vertex z before projection in every variant, so that the depth
// pre-pass, the depth image and the lit pass agree; settings from 16 up have
// no offset.

attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
attribute vec4 a_color2;

uniform mat4 u_PMatrix;
uniform mat4 u_MVMatrix;
uniform vec4 u_offsets[4];
#ifndef WRITE_DEPTH
uniform mat4 u_overlayTexGen;
#endif

varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
#ifndef WRITE_DEPTH
varying mediump vec2 v_overlayCoord;
varying mediump float v_lightSettingCoord;
#endif
#ifdef AO
varying mediump vec2 v_screenCoord;
#endif

// u_MVMatrix arrives in row-vector element order with its upper-left 3 x 3
// block transposed; this rebuilds the column-vector model-view from it.
mat4 ModelViewFromUpload(mat4 m)
{
    return mat4(vec4(m[0][0], m[1][0], m[2][0], m[0][3]),
                vec4(m[0][1], m[1][1], m[2][1], m[1][3]),
                vec4(m[0][2], m[1][2], m[2][2], m[2][3]),
                m[3]);
}

float DepthOffset(float setting)
{
    if (setting > 15.5) {
        return 0.0;
    }
    int index = int(setting + 0.5);
    int row = index / 4;
    vec4 column = vec4(equal(vec4(float(index - row * 4)), vec4(0.0, 1.0, 2.0, 3.0)));
    return dot(u_offsets[row], column);
}

void main()
{
    float setting = a_color2.w;
    vec4 position = vec4(a_position.xyz, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
#ifndef WRITE_DEPTH
    // Row-vector tex-gen uploaded untransposed: GLSL reads the column form.
    v_overlayCoord = (u_overlayTexGen * position).xy;
    // The light-setting table is 256 x 1 texels, texel s for setting s.
    v_lightSettingCoord = (setting + 0.5) / 256.0;
#endif
    position.z += DepthOffset(setting);
    gl_Position = u_PMatrix * (ModelViewFromUpload(u_MVMatrix) * position);
#ifdef AO
    v_screenCoord = gl_Position.xy / gl_Position.w * 0.5 + 0.5;
#endif
}
