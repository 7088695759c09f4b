// The light overlay of the world's items; the fragment file says how the
// inputs combine. Compiled plain, with WRITE_DEPTH (depth image and depth
// pre-pass) or with AO (plus ambient occlusion).
//
// a_color2 is the vertex's extra word as plain numbers 0..255: x the tile
// map's visual id, z its solid flag, w the environment index. Tile geometry
// lives in its tile map's own coordinates: u_offsets[id].xy is the draw
// position of the tile map with visual id id (row 0 stays zero, so geometry in
// world coordinates has id 0), added before projection in every variant, so
// that the depth pre-pass, the depth image and the lit pass agree; ids from 4
// up are not moved. The light lookup has one row per environment (row 0
// unlit) and one column per depth from 0 to kLightLookupMaxDepth.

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
varying mediump vec2 v_lightSettingCoord;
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

vec2 TileMapOffset(float visualId)
{
    if (visualId > 3.5) {
        return vec2(0.0);
    }
    return u_offsets[int(visualId + 0.5)].xy;
}

void main()
{
    vec4 position = vec4(a_position.xyz, 1.0);
    position.xy += TileMapOffset(a_color2.x);
    v_color = a_color;
    v_texCoord = a_texCoord;
#ifndef WRITE_DEPTH
    // Row-vector tex-gen uploaded untransposed: GLSL reads the column form.
    v_overlayCoord = (u_overlayTexGen * position).xy;
    // 256 depth columns over 0..300, 64 environment rows; texel centres.
    float column = clamp(a_position.z / 300.0, 0.0, 1.0) * 255.0;
    v_lightSettingCoord = vec2((column + 0.5) / 256.0, (a_color2.w + 0.5) / 64.0);
#endif
    gl_Position = u_PMatrix * (ModelViewFromUpload(u_MVMatrix) * position);
#ifdef AO
    v_screenCoord = gl_Position.xy / gl_Position.w * 0.5 + 0.5;
#endif
}
