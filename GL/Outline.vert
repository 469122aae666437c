#version 150 compatibility
// Toon shading with an outline: the geometry stage adds a widened back shell.
out vec3 vEyePos;
out vec3 vNormal;
out vec4 vColor;
out vec2 vTexCoord;
void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    gl_Position = eye;
    vEyePos = eye.xyz;
    vNormal = normalize(gl_NormalMatrix * gl_Normal);
    vColor = gl_Color;
    vTexCoord = gl_MultiTexCoord0.xy;
}
