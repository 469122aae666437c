#version 150 compatibility
// Plain colour or texture, used for compositing buffers onto the screen.
out vec4 fColor;
out vec2 fTexCoord;
void main()
{
    gl_Position = ftransform();
    fColor = gl_Color;
    fTexCoord = gl_MultiTexCoord0.xy;
}
