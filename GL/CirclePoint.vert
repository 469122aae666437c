#version 150 compatibility
// Round points; with a base distance their size follows the distance from the eye.
uniform float pointSize;
// A size per point (mixed particle classes); 0 takes the uniform's.
in float pointSizeV;
uniform float baseDistance;
uniform vec4 viewport;
out vec4 fColor;
void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    gl_Position = gl_ProjectionMatrix * eye;
    float size = pointSizeV > 0.0 ? pointSizeV : pointSize;
    if (baseDistance > 0.0)
        size = size * baseDistance / max(-eye.z, 1e-6);
    gl_PointSize = clamp(size, 1.0, max(viewport.w, 1.0));
    fColor = gl_Color;
}
