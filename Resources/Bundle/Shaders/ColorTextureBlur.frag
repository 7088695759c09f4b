// One direction of a separable blur: 2 * NUM_SAMPLES + 1 taps along
// u_blurUVDir (one tap step, in texture coordinates), weighted by the
// binomial row of that length (1 2 1, 1 4 6 4 1, ...), so two passes at right
// angles give a Gaussian-like blur. With CLAMP_UV every tap stays inside
// u_uvClamp (min u, min v, max u, max v): the texel centres of the area in
// use, so texels beyond it never bleed in.

uniform sampler2D u_texture;
uniform mediump vec2 u_blurUVDir;
#ifdef CLAMP_UV
uniform mediump vec4 u_uvClamp;
#endif

varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;

void main()
{
    const int kTaps = 2 * NUM_SAMPLES + 1;
    vec4 sum = vec4(0.0);
    float weight = 1.0;
    for (int i = 0; i < kTaps; ++i) {
        vec2 uv = v_texCoord + float(i - NUM_SAMPLES) * u_blurUVDir;
#ifdef CLAMP_UV
        uv = clamp(uv, u_uvClamp.xy, u_uvClamp.zw);
#endif
        sum += weight * texture2D(u_texture, uv);
        // Next binomial coefficient C(kTaps - 1, i + 1).
        weight = weight * float(kTaps - 1 - i) / float(i + 1);
    }
    gl_FragColor = sum / exp2(float(2 * NUM_SAMPLES)) * v_color;
}
