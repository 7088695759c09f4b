// A mesh deformed by up to NUM_BONES bones (the program adds the define).
// Matrices arrive in row-vector element order, untransposed, which GLSL reads
// as the column-vector form: a point goes through its bones, then u_transform.
// a_bones carries bone indices as plain numbers (unnormalised bytes),
// a_weights the four weights (normalised bytes summing to 1).

attribute vec3 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_bones;
attribute vec4 a_weights;

uniform mat4 u_transform;
uniform mat4 u_bones[NUM_BONES];

varying mediump vec2 v_texCoord;

void main()
{
    vec4 position = vec4(a_position, 1.0);
    vec4 skinned = a_weights.x * (u_bones[int(a_bones.x)] * position)
                 + a_weights.y * (u_bones[int(a_bones.y)] * position)
                 + a_weights.z * (u_bones[int(a_bones.z)] * position)
                 + a_weights.w * (u_bones[int(a_bones.w)] * position);
    v_texCoord = a_texCoord;
    gl_Position = u_transform * skinned;
}
