// An off-screen RGBA8 + depth/stencil frame buffer for GL tests, bound while it lives.
#pragma once
#include <GL/gl.h>
#include <GL/glext.h>

// Creates a frame buffer with two renderbuffers, one for colour and one for depth and stencil, and
// leaves it bound so that later drawing lands there. A GL context must be current at construction,
// and the same one at destruction. Check Complete() before drawing, since the constructor reports
// no failure otherwise.
class TestFBO {
public:
    TestFBO(int width, int height)
    {
        glGenFramebuffers(1, &mFb);
        glBindFramebuffer(GL_FRAMEBUFFER, mFb);
        glGenRenderbuffers(2, mRb);
        glBindRenderbuffer(GL_RENDERBUFFER, mRb[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mRb[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, mRb[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mRb[1]);
        mbComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    ~TestFBO()
    {
        // Binds the default frame buffer, not whichever was bound before construction.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(2, mRb);
        glDeleteFramebuffers(1, &mFb);
    }
    TestFBO(const TestFBO&) = delete;
    TestFBO& operator=(const TestFBO&) = delete;
    bool Complete() const { return mbComplete; }

private:
    GLuint mFb = 0, mRb[2] = {0, 0};
    bool mbComplete = false;
};
