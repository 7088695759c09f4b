// u_color (premultiplied) where the texture is opaque, scaled by the texture's
// and the vertex colour's alpha: a silhouette.

uniform sampler2D u_texture;
uniform lowp vec4 u_color;

varying lowp float v_alpha;
varying mediump vec2 v_texCoord;

void main()
{
    gl_FragColor = u_color * (texture2D(u_texture, v_texCoord).a * v_alpha);
}
