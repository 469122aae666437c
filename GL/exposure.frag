#version 150 compatibility
// Exposure pass: input levels, gamma (as 1/gamma), hue rotation in degrees and a saturation
// change in percent. Every step is skipped at its neutral value, so the default settings leave
// the pixels exactly as they were.
uniform sampler2D textureImage;
uniform vec4 levelMin;
uniform vec4 levelMax;
uniform vec4 exposure;
uniform vec4 gamma;
uniform int hueOffset;
uniform int saturation;
uniform float alpha;
uniform int blendMode;
in vec4 fColor;
in vec2 fTexCoord;

const mat3 toYIQ = mat3(0.299, 0.595716, 0.211456, 0.587, -0.274453, -0.522591, 0.114, -0.321263, 0.311135);
const mat3 toRGB = mat3(1.0, 1.0, 1.0, 0.9563, -0.2721, -1.1070, 0.6210, -0.6474, 1.7046);

void main()
{
    vec4 color = texture(textureImage, fTexCoord) * fColor;
    vec3 rgb = color.rgb;
    if (levelMin.x != 0.0 || levelMax.x != 1.0)
        rgb = (rgb - levelMin.rgb) / max(levelMax.rgb - levelMin.rgb, vec3(1.0e-5));
    if (gamma.x != 1.0 && gamma.x > 0.0)
        rgb = pow(max(rgb, vec3(0.0)), vec3(1.0) / gamma.rgb);
    if (hueOffset != 0 || saturation != 0) {
        vec3 yiq = toYIQ * rgb;
        float h = radians(float(hueOffset));
        float c = cos(h), s = sin(h);
        vec2 iq = vec2(c * yiq.y - s * yiq.z, s * yiq.y + c * yiq.z);
        iq *= max(0.0, 1.0 + float(saturation) / 100.0);
        rgb = toRGB * vec3(yiq.x, iq);
    }
    color.rgb = rgb;
    color.a *= alpha;
    if (blendMode == 1)
        color.rgb *= color.a;
    gl_FragColor = color;
}
