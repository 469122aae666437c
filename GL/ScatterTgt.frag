#version 150 compatibility
// Scattering billboards along a tangent: the billboard texture lit as a scattering medium: ambient part plus a forward
// scattering term toward each received light.
uniform int fogMode;
uniform int dissolveMode;
uniform vec2 ensembleParamA;
uniform float ensembleParamB;
uniform vec2 ensembleParamC;
uniform float projInv11;
uniform float projInv15;
uniform sampler2D textureImage;
uniform int lightNumber;
uniform int lightRecieve[7];
uniform float scatter;
uniform float clipThreshold;
uniform float factorAmb;
//##FUNC_ENSEMBLE_DITHERING##
//##FUNC_FOG_EFFECT##
//##FUNC_SMOOTHCLIPPING##
//##FUNC_SPOT_EFFECT##
in vec4 fColor;
in vec2 fTexCoord;
in vec3 fEyePos;
void main()
{
    vec4 t = texture(textureImage, fTexCoord);
    float alpha = fColor.a * t.a;
    if (alpha < clipThreshold)
        discard;
    vec3 v = normalize(-fEyePos);
    vec3 light = vec3(factorAmb);
    for (int i = 0; i < 7; ++i) {
        if (i >= lightNumber)
            break;
        if (lightRecieve[i] == 0)
            continue;
        vec4 lp = gl_LightSource[i].position;
        vec3 l = lp.w == 0.0 ? normalize(lp.xyz) : normalize(lp.xyz - fEyePos);
        float phase = pow(max(dot(-l, v), 0.0), 4.0) * scatter + (1.0 - scatter) * 0.5;
        light += gl_LightSource[i].diffuse.rgb * phase * LightFade(i, fEyePos);
    }
    vec4 color = vec4(fColor.rgb * t.rgb * light, alpha);
    //##APPLY_SMOOTHCLIPPING##
    //##APPLY_ENSEMBLE_DITHERING##
    gl_FragColor = vec4(color.rgb, alpha);
    //##APPLY_FOG_EFFECT##
}
