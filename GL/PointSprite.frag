#version 150 compatibility
// Textured billboards: the billboard texture times the particle colour, clipped below the threshold.
uniform int fogMode;
uniform int dissolveMode;
uniform vec2 ensembleParamA;
uniform float ensembleParamB;
uniform vec2 ensembleParamC;
uniform float projInv11;
uniform float projInv15;
uniform sampler2D textureImage;
uniform float clipThreshold;
uniform float aspectAngleFactor;
//##FUNC_ENSEMBLE_DITHERING##
//##FUNC_FOG_EFFECT##
//##FUNC_SMOOTHCLIPPING##
in vec4 fColor;
in vec2 fTexCoord;
in vec3 fEyePos;
void main()
{
    vec4 t = texture(textureImage, fTexCoord);
    vec4 color = fColor * t;
    float alpha = color.a;
    if (alpha < clipThreshold)
        discard;
    //##APPLY_SMOOTHCLIPPING##
    //##APPLY_ENSEMBLE_DITHERING##
    gl_FragColor = vec4(color.rgb, alpha);
    //##APPLY_FOG_EFFECT##
}
