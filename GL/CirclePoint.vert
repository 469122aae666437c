#version 150 compatibility
// Round points; with a base distance their size follows the distance from the eye.
uniform float pointSize;
uniform float baseDistance;
uniform vec4 viewport;
out vec4 fColor;
void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    gl_Position = gl_ProjectionMatrix * eye;
    float size = pointSize;
    if (baseDistance > 0.0)
        size = pointSize * baseDistance / max(-eye.z, 1e-6);
    gl_PointSize = clamp(size, 1.0, max(viewport.w, 1.0));
    fColor = gl_Color;
}
