#version 150 compatibility
// Point objects in one colour.
uniform vec4 color;
void main()
{
    gl_FragColor = color;
}
