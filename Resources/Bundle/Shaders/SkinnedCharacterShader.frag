// Texture times a premultiplied tint.

uniform sampler2D u_texture;
uniform lowp vec4 u_color;

varying mediump vec2 v_texCoord;

void main()
{
    gl_FragColor = texture2D(u_texture, v_texCoord) * u_color;
}
