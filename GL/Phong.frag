#version 150 compatibility
// Lit objects, per-fragment lighting (Phong): texture, fog, dissolve.
uniform int fogMode;
uniform int dissolveMode;
uniform vec2 ensembleParamA;
uniform float ensembleParamB;
uniform vec2 ensembleParamC;
uniform float projInv11;
uniform float projInv15;
uniform int lightNumber;
uniform int lightRecieve[7];
uniform sampler2D textureImage;
uniform int textureMode;
uniform int useTexAlpha;
//##FUNC_ENSEMBLE_DITHERING##
//##FUNC_FOG_EFFECT##
//##FUNC_SMOOTHCLIPPING##
//##FUNC_SPOT_EFFECT##
in vec3 fEyePos;
in vec3 fNormal;
in vec4 fColor;
in vec2 fTexCoord;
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
    vec3 n = normalize(gl_FrontFacing ? fNormal : -fNormal);
    vec4 base = fColor;
    float alpha = base.a;
    if (textureMode != 0) {
        vec4 t = texture(textureImage, fTexCoord);
        base.rgb *= t.rgb;
        if (useTexAlpha != 0)
            alpha *= t.a;
    }
    vec4 color = vec4(Lighting(n, fEyePos, base.rgb, gl_FrontMaterial.shininess), alpha);
    //##APPLY_SMOOTHCLIPPING##
    //##APPLY_ENSEMBLE_DITHERING##
    gl_FragColor = vec4(color.rgb, alpha);
    //##APPLY_FOG_EFFECT##
}
