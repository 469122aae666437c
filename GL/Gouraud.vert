#version 150 compatibility
// Lit objects, per-vertex lighting (Gouraud) with the fixed-function lights and material.
uniform int lightNumber;
uniform int lightRecieve[7];
out vec4 fColor;
out vec2 fTexCoord;
//##FUNC_SPOT_EFFECT##
vec3 Lighting(vec3 n, vec3 eyePos, vec3 base, float shininess)
{
    vec3 sum = vec3(0.0);
    vec3 v = normalize(-eyePos);
    for (int i = 0; i < 7; ++i) {
        if (i >= lightNumber)
            break;
        if (lightRecieve[i] == 0)
            continue;
        vec4 lp = gl_LightSource[i].position;
        vec3 l = lp.w == 0.0 ? normalize(lp.xyz) : normalize(lp.xyz - eyePos);
        float spot = lp.w == 0.0 ? 1.0 : SpotEffect(i, eyePos) * LightFade(i, eyePos);
        float diff = max(dot(n, l), 0.0);
        float spec = diff > 0.0 ? pow(max(dot(reflect(-l, n), v), 0.0), shininess) : 0.0;
        sum += gl_LightSource[i].ambient.rgb * gl_FrontMaterial.ambient.rgb * base;
        sum += spot * (diff * gl_LightSource[i].diffuse.rgb * gl_FrontMaterial.diffuse.rgb * base +
                       spec * gl_LightSource[i].specular.rgb * gl_FrontMaterial.specular.rgb);
    }
    if (lightNumber == 0)
        sum = base;
    return sum;
}
void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    vec3 n = normalize(gl_NormalMatrix * gl_Normal);
    gl_Position = gl_ProjectionMatrix * eye;
    fColor = vec4(Lighting(n, eye.xyz, gl_Color.rgb, gl_FrontMaterial.shininess), gl_Color.a);
    fTexCoord = gl_MultiTexCoord0.xy;
}
