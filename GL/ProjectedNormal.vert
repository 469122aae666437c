#version 150 compatibility
// Surface normals as colours (for normal maps): eye-space normal to the fragment stage.
out vec3 fNormal;
void main()
{
    gl_Position = ftransform();
    fNormal = gl_NormalMatrix * gl_Normal;
}
