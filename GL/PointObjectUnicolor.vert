#version 150 compatibility
// Point objects in one colour: each point with its signed size (attribute pointSize).
in float pointSize;
out float vSize;
void main()
{
    gl_Position = gl_Vertex;
    vSize = pointSize;
}
