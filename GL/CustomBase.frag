#version 150 compatibility
// Template of a custom fragment shader. It is linked with GL/Phong.vert, whose outputs arrive
// below; the uniforms are set by the program for every draw of a material that uses the slot.
uniform int lightNumber;        // number of lights in use
uniform int lightRecieve[7];    // 1 where the material receives light i
uniform sampler2D textureImage; // texture unit 0
uniform int textureMode;        // 1 when the material is textured
uniform int useTexAlpha;        // 1 when the texture's alpha counts
uniform int fogMode;            // 0 none, 1 exp, 2 exp2, 3 linear
uniform vec3 customColor;       // the material's Custom colour of this slot
uniform float customParam;      // the material's CustomParam of this slot
in vec3 fEyePos;
in vec3 fNormal;
in vec4 fColor;
in vec2 fTexCoord;
void main()
{
    vec3 n = normalize(gl_FrontFacing ? fNormal : -fNormal);
    vec4 base = fColor;
    if (textureMode != 0)
        base *= texture(textureImage, fTexCoord);
    // Compute the colour here: a simple head light mixed with the custom colour.
    float d = max(dot(n, normalize(-fEyePos)), 0.0);
    gl_FragColor = vec4(mix(base.rgb * d, customColor, customParam), base.a);
}
