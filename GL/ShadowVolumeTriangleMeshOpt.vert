#version 150 compatibility
// Shadow volumes: mesh vertices in eye space for the geometry stage.
void main()
{
    gl_Position = gl_ModelViewMatrix * gl_Vertex;
}
