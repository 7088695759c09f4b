// Texture times vertex colour with the colour channels raised to u_power;
// alpha is kept.

uniform sampler2D u_texture;
uniform mediump float u_power;

varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;

void main()
{
    vec4 color = texture2D(u_texture, v_texCoord) * v_color;
    gl_FragColor = vec4(pow(color.rgb, vec3(u_power)), color.a);
}
