#version 150 compatibility
// Objects with a normal map: texture coordinates and eye position to the fragment stage.
out vec4 fColor;
out vec2 fTexCoord;
out vec3 fEyePos;
void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    gl_Position = gl_ProjectionMatrix * eye;
    fColor = gl_Color;
    fTexCoord = gl_MultiTexCoord0.xy;
    fEyePos = eye.xyz;
}
