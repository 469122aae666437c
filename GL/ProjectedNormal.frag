#version 150 compatibility
// Surface normals as colours: each component mapped from -1..1 to 0..1.
in vec3 fNormal;
void main()
{
    gl_FragColor = vec4(normalize(fNormal) * 0.5 + 0.5, 1.0);
}
