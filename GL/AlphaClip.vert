#version 150 compatibility
// Textured quads cut where the texture is nearly transparent (texts, billboards).
out vec4 fColor;
out vec2 fTexCoord;
void main()
{
    gl_Position = ftransform();
    fColor = gl_Color;
    fTexCoord = gl_MultiTexCoord0.xy;
}
