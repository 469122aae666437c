#version 150 compatibility
// Toon shading: banded light and dark edges where the surface turns away.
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
uniform int shadowVolumeMode;
uniform float edgeThreshold;
//##FUNC_ENSEMBLE_DITHERING##
//##FUNC_FOG_EFFECT##
//##FUNC_SMOOTHCLIPPING##
//##FUNC_SPOT_EFFECT##
in vec3 fEyePos;
in vec3 fNormal;
in vec4 fColor;
in vec2 fTexCoord;
void main()
{
    vec3 n = normalize(gl_FrontFacing ? fNormal : -fNormal);
    vec3 v = normalize(-fEyePos);
    vec4 base = fColor;
    float alpha = base.a;
    if (textureMode != 0) {
        vec4 t = texture(textureImage, fTexCoord);
        base.rgb *= t.rgb;
        if (useTexAlpha != 0)
            alpha *= t.a;
    }
    float level = 0.0;
    for (int i = 0; i < 7; ++i) {
        if (i >= lightNumber)
            break;
        if (lightRecieve[i] == 0)
            continue;
        vec4 lp = gl_LightSource[i].position;
        vec3 l = lp.w == 0.0 ? normalize(lp.xyz) : normalize(lp.xyz - fEyePos);
        level = max(level, dot(n, l) * LightFade(i, fEyePos));
    }
    if (lightNumber == 0)
        level = 1.0;
    // Three bands; in shadow-volume mode 0 the darkest band is black, so the volumes show.
    float band = level > 0.6 ? 1.0 : level > 0.2 ? 0.6 : (shadowVolumeMode == 0 ? 0.0 : 0.3);
    vec4 color = vec4(base.rgb * band, alpha);
    if (abs(dot(n, v)) < edgeThreshold)
        color.rgb = vec3(0.0);
    //##APPLY_SMOOTHCLIPPING##
    //##APPLY_ENSEMBLE_DITHERING##
    gl_FragColor = vec4(color.rgb, alpha);
    //##APPLY_FOG_EFFECT##
}
