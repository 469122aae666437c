#version 150 compatibility
// Exposure pass: the gathered image drawn as a textured rectangle.
out vec4 fColor;
out vec2 fTexCoord;
void main()
{
    gl_Position = ftransform();
    fColor = gl_Color;
    fTexCoord = gl_MultiTexCoord0.xy;
}
