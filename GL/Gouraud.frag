#version 150 compatibility
// Lit objects, per-vertex lighting: texture, fog, dissolve.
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
in vec4 fColor;
in vec2 fTexCoord;
void main()
{
    vec4 color = fColor;
    float alpha = color.a;
    if (textureMode != 0) {
        vec4 t = texture(textureImage, fTexCoord);
        color.rgb *= t.rgb;
        if (useTexAlpha != 0)
            alpha *= t.a;
    }
    //##APPLY_SMOOTHCLIPPING##
    //##APPLY_ENSEMBLE_DITHERING##
    gl_FragColor = vec4(color.rgb, alpha);
    //##APPLY_FOG_EFFECT##
}
