#version 150 compatibility
// Round points, high quality: a smooth rim and sphere-like shading.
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
    float r2 = dot(c, c);
    if (r2 > 1.0)
        discard;
    float rim = 1.0 - smoothstep(0.8, 1.0, r2);
    float shade = 0.6 + 0.4 * sqrt(1.0 - r2);
    vec4 color = vec4(fColor.rgb * shade, fColor.a);
    float alpha = color.a * rim;
    //##APPLY_SMOOTHCLIPPING##
    //##APPLY_ENSEMBLE_DITHERING##
    gl_FragColor = vec4(color.rgb, alpha);
    //##APPLY_FOG_EFFECT##
}
