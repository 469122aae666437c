#version 150 compatibility
// Lines: vertex colour, fog, dissolve.
uniform int fogMode;
uniform int dissolveMode;
uniform vec2 ensembleParamA;
uniform float ensembleParamB;
uniform vec2 ensembleParamC;
uniform float projInv11;
uniform float projInv15;
//##FUNC_ENSEMBLE_DITHERING##
//##FUNC_FOG_EFFECT##
//##FUNC_SMOOTHCLIPPING##
in vec4 fColor;
void main()
{
    vec4 color = fColor;
    float alpha = color.a;
    //##APPLY_SMOOTHCLIPPING##
    //##APPLY_ENSEMBLE_DITHERING##
    gl_FragColor = vec4(color.rgb, alpha);
    //##APPLY_FOG_EFFECT##
}
