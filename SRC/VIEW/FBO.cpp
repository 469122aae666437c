// Frame-buffer objects: making, completeness checks, nested Begin/End with the attribute
// stack, and the view's buffer-size rule.
#include "VIEW/FBO.h"
#include "PDATA/SnapData.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <cstring>

// Makes off-screen render targets and tracks which of them is being drawn to. Initialize decides
// once whether they work at all, MakeFBO builds or reuses the GL objects for the current settings,
// and Begin and End bracket the drawing. The two static stacks grow and shrink together, so End
// can return to the enclosing buffer and pop the attributes just when its Begin pushed them. All
// of this needs a current GL context.
bool FBO_cls::msbSupported = true;
bool FBO_cls::msbInitialized = false;
std::vector<FBO_cls*> FBO_cls::msVpCStack;
std::vector<bool> FBO_cls::msVbPushedStack;
std::string FBO_cls::msStrLastError;

namespace {
bool HasExtension(const char* name)
{
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (e && std::strcmp(e, name) == 0)
            return true;
    }
    return false;
}

const char* StatusText(GLenum status)
{
    switch (status) {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        return "incomplete attachment";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        return "missing attachment";
    case GL_FRAMEBUFFER_UNSUPPORTED:
        return "unsupported format combination";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER:
        return "incomplete draw buffer";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER:
        return "incomplete read buffer";
    default:
        return "incomplete";
    }
}
}  // namespace

FBO_cls::FBO_cls(int w, int h) : mWidth(w), mHeight(h) {}

FBO_cls::~FBO_cls() { DeleteObjects(); }

void FBO_cls::DeleteObjects()
{
    // The names are zeroed after deletion, so a second call, or the destructor of a buffer never
    // made, deletes no render buffer or frame buffer twice.
    if (mbMade) {
        if (mRenderBuffer)
            glDeleteRenderbuffers(1, &mRenderBuffer);
        if (mFrameBuffer)
            glDeleteFramebuffers(1, &mFrameBuffer);
        mRenderBuffer = mFrameBuffer = 0;
        mpCDepthTexture.reset();
    }
    mCTexture.DeleteTexture();
    mbMade = false;
    mbComplete = false;
}

bool FBO_cls::Initialize()
{
    if (msbInitialized)
        return msbSupported;
    // Set before the tests, so a failed answer is also kept and not tried again.
    msbInitialized = true;
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    bool fbo = major >= 3 || HasExtension("GL_ARB_framebuffer_object");
    bool packed = major >= 3 || HasExtension("GL_EXT_packed_depth_stencil") ||
                  HasExtension("GL_ARB_framebuffer_object");
    if (!fbo || !packed) {
        msbSupported = false;
        msStrLastError = "Frame buffer objects are not supported by this OpenGL.";
        return false;
    }
    // A small trial buffer must come out complete with the formats the views use.
    msbSupported = true;
    // msbSupported has to be true at this point because MakeFBO refuses to work without it; the
    // result of the trial then replaces it.
    FBO_cls trial(16, 16);
    trial.SetDepth(8);
    msbSupported = trial.MakeFBO(true, false);
    return msbSupported;
}

int FBO_cls::GetBufferSizeFromIndex(int index)
{
    if (index < 0)
        index = 0;
    if (index > 6)
        index = 6;
    // Index 6 gives 256 << 6 = 16384; where the context allows 8192, one halving brings it down to
    // that. A limit that reads as 0 is ignored, and the side does not fall below 256.
    int size = 256 << index;
    GLint maxTex = 0, maxRb = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRb);
    while (size > 256 && ((maxTex > 0 && size > maxTex) || (maxRb > 0 && size > maxRb)))
        size /= 2;
    return size;
}

bool FBO_cls::MakeFBO(bool alpha, bool depthTexture)
{
    if (!msbSupported) {
        mbComplete = false;
        return false;
    }
    // Unchanged settings return the earlier result, failures included, so calling this for each
    // frame is cheap and a failed size is not retried until a setting changes.
    if (mbMade && mWidth == mMadeWidth && mHeight == mMadeHeight && mColorDepth == mMadeColorDepth &&
        alpha == mbMadeAlpha && depthTexture == mbMadeDepthTexture)
        return mbComplete;
    DeleteObjects();
    // Old errors are drained so that the check further down reports this build's own.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    mCTexture.GenerateAndBindTexture();
    // A depth other than 8 or 16 leaves the texture without storage, and the completeness check
    // then fails.
    if (mColorDepth == 8)
        glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_RGBA8 : GL_RGB8, mWidth, mHeight, 0, alpha ? GL_RGBA : GL_RGB,
                     GL_UNSIGNED_BYTE, nullptr);
    else if (mColorDepth == 16)
        glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_RGBA16F : GL_RGB16F, mWidth, mHeight, 0,
                     alpha ? GL_RGBA : GL_RGB, GL_HALF_FLOAT, nullptr);
    // There is just mipmap level 0; the default minifying filter expects a full chain and would
    // make the texture unusable for sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (depthTexture) {
        mpCDepthTexture = std::make_unique<TextureBase_cls>();
        mpCDepthTexture->GenerateAndBindTexture();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, mWidth, mHeight, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                     nullptr);
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    glGenRenderbuffers(1, &mRenderBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, mRenderBuffer);
    // Packed 24-bit depth with 8-bit stencil: every driver has it (the float variant is not
    // available everywhere).
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, mWidth, mHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &mFrameBuffer);
    // Recorded before the checks, so that a failed build is recognised by the comparison at the
    // top as well.
    mMadeWidth = mWidth;
    mMadeHeight = mHeight;
    mMadeColorDepth = mColorDepth;
    mbMadeAlpha = alpha;
    mbMadeDepthTexture = depthTexture;
    mbMade = true;
    GLenum error = glGetError();
    if (error != GL_NO_ERROR || mWidth <= 0 || mHeight <= 0) {
        msStrLastError = std::string(error == GL_OUT_OF_MEMORY ? "Not enough memory for a " : "Cannot make a ") +
                         std::to_string(mWidth) + "x" + std::to_string(mHeight) + " frame buffer.";
        mbComplete = false;
        return false;
    }
    // Check completeness with the buffer bound, then restore whatever was bound before.
    GLint outer = 0;
    // The build may happen while another buffer is being drawn to, so the binding is read from GL
    // and put back.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &outer);
    BindAndAttach();
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(outer));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        msStrLastError = std::string("Frame buffer ") + std::to_string(mWidth) + "x" + std::to_string(mHeight) +
                         " is " + StatusText(status) + ".";
        mbComplete = false;
        return false;
    }
    // Has to be set before Begin, which skips binding and clearing for an incomplete buffer. The
    // Begin and End pair clears the new storage, whose content is undefined, to transparent black.
    mbComplete = true;
    msStrLastError.clear();
    Begin(true, false);
    End();
    return true;
}

void FBO_cls::BindAndAttach() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, mFrameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mCTexture.mTexture, 0);
    if (mbMadeDepthTexture && mpCDepthTexture) {
        // With a depth texture the buffer has no stencil, and GL lets the stencil test pass
        // everywhere when there is none.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, mpCDepthTexture->mTexture,
                               0);
    } else {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, mRenderBuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mRenderBuffer);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

namespace {
// Particles drawn into a half-float buffer need the snapshot's wide colours.
void NoteDrawTarget(const std::vector<FBO_cls*>& stack)
{
    // Just the innermost buffer counts, and it is judged by the depth it was made with, since
    // mColorDepth may already hold a setting not yet built.
    const FBO_cls* inner = stack.empty() ? nullptr : stack.back();
    const bool half = inner && FBO_cls::msbSupported && inner->IsComplete() && inner->mMadeColorDepth == 16;
    SnapData_cls::msWideColorTargets.store(half ? 1 : 0, std::memory_order_release);
}
}  // namespace

void FBO_cls::Begin(bool clear, bool keepAttributes)
{
    // Pushed even when the buffer is unusable, so that the matching End finds its entry; drawing
    // then stays on the target already bound.
    msVpCStack.push_back(this);
    msVbPushedStack.push_back(!keepAttributes);
    NoteDrawTarget(msVpCStack);
    if (!keepAttributes)
        glPushAttrib(GL_ALL_ATTRIB_BITS);
    if (!msbSupported || !mbMade || !mbComplete)
        return;
    BindAndAttach();
    // With keepAttributes the viewport and clear colour set here are not saved, so the caller has
    // to set its own after the outermost End.
    glViewport(0, 0, mWidth, mHeight);
    glClearColor(0, 0, 0, 0);
    // A frame-buffer object has no accumulation buffer; asking to clear one fails the whole clear.
    if (clear)
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    else
        glClear(GL_STENCIL_BUFFER_BIT);
}

void FBO_cls::End()
{
    // Take this buffer's entry (the innermost one) off the stack.
    bool pushed = false;
    // Searched from the top so that a buffer begun twice loses its inner entry first. If there is
    // no entry, nothing is popped.
    for (size_t i = msVpCStack.size(); i-- > 0;) {
        if (msVpCStack[i] == this) {
            pushed = msVbPushedStack[i];
            msVpCStack.erase(msVpCStack.begin() + long(i));
            msVbPushedStack.erase(msVbPushedStack.begin() + long(i));
            break;
        }
    }
    NoteDrawTarget(msVpCStack);
    FBO_cls* outer = msVpCStack.empty() ? nullptr : msVpCStack.back();
    bool outerBound = outer && msbSupported && outer->mbMade && outer->mbComplete;
    // Bind the enclosing target before popping: the saved draw-buffer state belongs to it, and
    // restoring it on another frame buffer would fail.
    if (msbSupported) {
        if (outerBound)
            outer->BindAndAttach();
        else
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    if (pushed)
        glPopAttrib();
    // A Begin that kept the attributes did not save the outer viewport, so it is set again here.
    // The outer stencil is cleared too: masks drawn before a nested buffer have to be redrawn
    // after it.
    if (outerBound) {
        glViewport(0, 0, outer->mWidth, outer->mHeight);
        glClear(GL_STENCIL_BUFFER_BIT);
    }
}

void FBO_cls::ClearFBO()
{
    // The entry is pushed by hand, marked as having pushed attributes, so that End restores both
    // attributes and target.
    msVpCStack.push_back(this);
    msVbPushedStack.push_back(true);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    if (msbSupported && mbMade && mbComplete) {
        BindAndAttach();
        glViewport(0, 0, mWidth, mHeight);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    End();
}

double FBO_cls::GetLineWidthFactor() const
{
    // The listed widths give width / 2048, for example 1024 / 2048 = 0.5 and 4096 / 2048 = 2;
    // other widths give 1.
    switch (mWidth) {
    case 256:
        return 0.125;
    case 512:
        return 0.25;
    case 1024:
        return 0.5;
    case 4096:
        return 2;
    default:
        return 1;
    }
}

