// The grey look: each texel's luminance with its own alpha, times the
// sprite's colour and opacity. Texels are premultiplied, so the luminance of
// the stored colour is already the premultiplied grey.
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;

void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    float luminance = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(vec3(luminance), texel.a) * v_color;
}
