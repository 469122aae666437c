#version 150 compatibility
// Plain colour or texture; a gamma above 0 is applied to the colour (as 1/gamma).
uniform sampler2D textureImage;
uniform int textureMode;
uniform int useTexAlpha;
uniform vec4 gamma;
in vec4 fColor;
in vec2 fTexCoord;
void main()
{
    vec4 color = fColor;
    if (textureMode != 0) {
        vec4 t = texture(textureImage, fTexCoord);
        color.rgb *= t.rgb;
        color.a *= t.a;
    }
    if (gamma.x > 0.0)
        color.rgb = pow(max(color.rgb, vec3(0.0)), vec3(1.0) / gamma.rgb);
    gl_FragColor = color;
}
