// Texel-exact look from a linearly filtered texture, with the seams between
// texels blended over about one screen pixel instead of stair-stepped.
// u_filterInfo = (texture width, texture height in texels, sharpness u,
// sharpness v); the sharpness is the number of screen pixels per texel. Where
// it is 1 or less this is plain linear sampling.

uniform sampler2D u_texture;
uniform mediump vec4 u_filterInfo;

varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;

void main()
{
    vec2 size = max(u_filterInfo.xy, vec2(1.0));
    vec2 sharpness = max(u_filterInfo.zw, vec2(1.0));
    vec2 texel = v_texCoord * size;
    // Nearest seam between texels; away from it, sample a texel centre.
    vec2 seam = floor(texel + 0.5);
    vec2 offset = clamp((texel - seam) * sharpness, -0.5, 0.5);
    gl_FragColor = texture2D(u_texture, (seam + offset) / size) * v_color;
}
