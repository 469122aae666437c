#version 150 compatibility
// Objects with a normal map: colour texture (unit 0) lit through the normal map (unit 1).
uniform int fogMode;
uniform int dissolveMode;
uniform vec2 ensembleParamA;
uniform float ensembleParamB;
uniform vec2 ensembleParamC;
uniform float projInv11;
uniform float projInv15;
uniform sampler2D textureImage0;
uniform sampler2D textureImage1;
uniform int lightNumber;
uniform int lightRecieve[7];
//##FUNC_ENSEMBLE_DITHERING##
//##FUNC_FOG_EFFECT##
//##FUNC_SMOOTHCLIPPING##
//##FUNC_SPOT_EFFECT##
in vec4 fColor;
in vec2 fTexCoord;
in vec3 fEyePos;
void main()
{
    vec4 t = texture(textureImage0, fTexCoord);
    vec3 n = normalize(texture(textureImage1, fTexCoord).xyz * 2.0 - 1.0);
    float alpha = fColor.a * t.a;
    vec3 light = vec3(0.0);
    for (int i = 0; i < 7; ++i) {
        if (i >= lightNumber)
            break;
        if (lightRecieve[i] == 0)
            continue;
        vec4 lp = gl_LightSource[i].position;
        vec3 l = lp.w == 0.0 ? normalize(lp.xyz) : normalize(lp.xyz - fEyePos);
        light += gl_LightSource[i].ambient.rgb +
                 gl_LightSource[i].diffuse.rgb * max(dot(n, l), 0.0) * LightFade(i, fEyePos);
    }
    if (lightNumber == 0)
        light = vec3(1.0);
    vec4 color = vec4(fColor.rgb * t.rgb * light, alpha);
    //##APPLY_SMOOTHCLIPPING##
    //##APPLY_ENSEMBLE_DITHERING##
    gl_FragColor = vec4(color.rgb, alpha);
    //##APPLY_FOG_EFFECT##
}
