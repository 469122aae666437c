// GLX pbuffer context for the GL tests.
#include "GLTestContext.h"
#include <GL/glx.h>

GLTestContext::GLTestContext(int width, int height)
{
    // One connection for the whole test program: opening and closing a display per test
    // sometimes fails under a busy Xvfb.
    static Display* shared = XOpenDisplay(nullptr);
    Display* display = shared;
    mDisplay = display;
    if (!display) {
        mError = "no X display";
        return;
    }
    const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_RED_SIZE, 8,
                              GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8, GLX_DEPTH_SIZE, 24,
                              GLX_STENCIL_SIZE, 8, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    if (!configs || count == 0) {
        mError = "no pbuffer configuration";
        return;
    }
    const int pbufferAttributes[] = {GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, None};
    mPbuffer = glXCreatePbuffer(display, configs[0], pbufferAttributes);
    GLXContext context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
    mContext = context;
    XFree(configs);
    if (!context || !glXMakeContextCurrent(display, mPbuffer, mPbuffer, context)) {
        mError = "no context";
        if (context)
            glXDestroyContext(display, context);
        mContext = nullptr;
    }
}

GLTestContext::~GLTestContext()
{
    Display* display = static_cast<Display*>(mDisplay);
    if (display) {
        glXMakeContextCurrent(display, None, None, nullptr);
        if (mContext)
            glXDestroyContext(display, static_cast<GLXContext>(mContext));
        if (mPbuffer)
            glXDestroyPbuffer(display, mPbuffer);
        XSync(display, False);
    }
}
