// Textured quads with a second texture laid over them in the space of the
// drawn positions: overlay coordinates = position x u_overlayTexGen (row
// vectors, uploaded untransposed, which GLSL reads as the column-vector form).

attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;

uniform mat4 u_PMatrix;
uniform mat4 u_MVMatrix;
uniform mat4 u_overlayTexGen;

varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
varying mediump vec2 v_overlayCoord;

// u_MVMatrix arrives in row-vector element order with its upper-left 3 x 3
// block transposed; this rebuilds the column-vector model-view from it.
mat4 ModelViewFromUpload(mat4 m)
{
    return mat4(vec4(m[0][0], m[1][0], m[2][0], m[0][3]),
                vec4(m[0][1], m[1][1], m[2][1], m[1][3]),
                vec4(m[0][2], m[1][2], m[2][2], m[2][3]),
                m[3]);
}

void main()
{
    vec4 position = vec4(a_position.xyz, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
    v_overlayCoord = (u_overlayTexGen * position).xy;
    gl_Position = u_PMatrix * (ModelViewFromUpload(u_MVMatrix) * position);
}
