#version 150 compatibility
// Lit objects, per-fragment lighting: eye position, normal and colour to the fragment stage.
out vec3 fEyePos;
out vec3 fNormal;
out vec4 fColor;
out vec2 fTexCoord;
void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    gl_Position = gl_ProjectionMatrix * eye;
    fEyePos = eye.xyz;
    fNormal = gl_NormalMatrix * gl_Normal;
    fColor = gl_Color;
    fTexCoord = gl_MultiTexCoord0.xy;
}
