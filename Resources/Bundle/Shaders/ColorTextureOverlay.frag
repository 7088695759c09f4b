// Texture times vertex colour times the overlay texture (premultiplied).

uniform sampler2D u_texture;
uniform sampler2D u_overlay;

varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
varying mediump vec2 v_overlayCoord;

void main()
{
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color * texture2D(u_overlay, v_overlayCoord);
}
