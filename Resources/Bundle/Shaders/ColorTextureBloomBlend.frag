// Texture times vertex colour plus a second texture (the bloom target) times
// u_colorBlend, per channel. The target is read at
// v_texCoord * u_uvTargetTransform.xy + u_uvTargetTransform.zw.

uniform sampler2D u_texture;
uniform sampler2D u_textureTarget;
uniform mediump vec4 u_uvTargetTransform;
uniform lowp vec4 u_colorBlend;

varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;

void main()
{
    vec2 targetCoord = v_texCoord * u_uvTargetTransform.xy + u_uvTargetTransform.zw;
    vec4 color = texture2D(u_texture, v_texCoord) * v_color;
    gl_FragColor = color + texture2D(u_textureTarget, targetCoord) * u_colorBlend;
}
