// Rescales the colour of texture times vertex colour with
// u_colorTransform = (black point, gain, mix, overall scale): the colour
// channels, less the black point (not below 0) and times the gain, are mixed
// with the original by the mix factor, then all four channels are scaled, so
// a premultiplied colour stays premultiplied. The default (0, 4, 0.5, 1)
// gives 2.5 times the colour.

uniform sampler2D u_texture;
uniform mediump vec4 u_colorTransform;

varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;

void main()
{
    vec4 color = texture2D(u_texture, v_texCoord) * v_color;
    vec3 rescaled = max(color.rgb - vec3(u_colorTransform.x), vec3(0.0)) * u_colorTransform.y;
    gl_FragColor = vec4(mix(color.rgb, rescaled, u_colorTransform.z), color.a) * u_colorTransform.w;
}
