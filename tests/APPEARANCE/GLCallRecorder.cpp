// The wrapped GL entry points of the call recorder.
#include "GLCallRecorder.h"
#include <GL/gl.h>

namespace {
// Stays false until Start, so calls made outside a Start/Stop pair reach GL but leave no entry.
bool gRecording = false;
std::vector<GLCall> gCalls;
// Uniform wrappers omit program, so their entries hold 0; the program in use is the one in the
// nearest earlier glUseProgram entry.
void Note(const char* name, int location, unsigned program = 0)
{
    if (gRecording)
        gCalls.push_back({name, location, program});
}
}  // namespace

namespace glrec {
void Start()
{
    // Drops the previous recording, which Stop leaves in place.
    gCalls.clear();
    gRecording = true;
}
std::vector<GLCall> Stop()
{
    gRecording = false;
    // Returns a copy, so a later Start can't change a list the caller already holds.
    return gCalls;
}
}  // namespace glrec

extern "C" {
// With --wrap the linker resolves each __real_ name to the GL function itself; C linkage keeps the
// names unmangled so they match.
void __real_glUseProgram(GLuint);
void __real_glUniform1i(GLint, GLint);
void __real_glUniform1f(GLint, GLfloat);
void __real_glUniform2f(GLint, GLfloat, GLfloat);
void __real_glUniform3f(GLint, GLfloat, GLfloat, GLfloat);
void __real_glUniform4f(GLint, GLfloat, GLfloat, GLfloat, GLfloat);
void __real_glUniform1iv(GLint, GLsizei, const GLint*);
void __real_glUniform3fv(GLint, GLsizei, const GLfloat*);
void __real_glUniform4fv(GLint, GLsizei, const GLfloat*);

void __wrap_glUseProgram(GLuint p)
{
    // -1 fills the location: glUseProgram(5) records {"glUseProgram", -1, 5}.
    Note("glUseProgram", -1, p);
    __real_glUseProgram(p);
}
void __wrap_glUniform1i(GLint l, GLint v)
{
    Note("glUniform1i", l);
    __real_glUniform1i(l, v);
}
void __wrap_glUniform1f(GLint l, GLfloat v)
{
    Note("glUniform1f", l);
    __real_glUniform1f(l, v);
}
void __wrap_glUniform2f(GLint l, GLfloat a, GLfloat b)
{
    Note("glUniform2f", l);
    __real_glUniform2f(l, a, b);
}
void __wrap_glUniform3f(GLint l, GLfloat a, GLfloat b, GLfloat c)
{
    Note("glUniform3f", l);
    __real_glUniform3f(l, a, b, c);
}
void __wrap_glUniform4f(GLint l, GLfloat a, GLfloat b, GLfloat c, GLfloat d)
{
    Note("glUniform4f", l);
    __real_glUniform4f(l, a, b, c, d);
}
void __wrap_glUniform1iv(GLint l, GLsizei n, const GLint* v)
{
    // One entry per call, whatever n is; neither count nor values are kept.
    Note("glUniform1iv", l);
    __real_glUniform1iv(l, n, v);
}
void __wrap_glUniform3fv(GLint l, GLsizei n, const GLfloat* v)
{
    Note("glUniform3fv", l);
    __real_glUniform3fv(l, n, v);
}
void __wrap_glUniform4fv(GLint l, GLsizei n, const GLfloat* v)
{
    Note("glUniform4fv", l);
    __real_glUniform4fv(l, n, v);
}
}
