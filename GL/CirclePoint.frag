#version 150 compatibility
// Round points: the square sprite cut to a disc.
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
uniform float pointSize;
uniform float baseDistance;
uniform vec4 viewport;
in vec4 fColor;
void main()
{
    vec2 c = gl_PointCoord * 2.0 - 1.0;
    if (dot(c, c) > 1.0)
        discard;
    vec4 color = fColor;
    float alpha = color.a;
    //##APPLY_SMOOTHCLIPPING##
    //##APPLY_ENSEMBLE_DITHERING##
    gl_FragColor = vec4(color.rgb, alpha);
    //##APPLY_FOG_EFFECT##
}
