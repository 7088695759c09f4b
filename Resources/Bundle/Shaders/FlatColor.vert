// Quads filled with one flat colour in the shape of their texture's alpha.

attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;

uniform mat4 u_PMatrix;
uniform mat4 u_MVMatrix;

varying lowp float v_alpha;
varying mediump vec2 v_texCoord;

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
    v_alpha = a_color.a;
    v_texCoord = a_texCoord;
    gl_Position = u_PMatrix * (ModelViewFromUpload(u_MVMatrix) * a_position);
}
