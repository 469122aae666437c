// GL context on a small mapped X window for GL tests (Mesa's software pbuffers trip over
// MIT-SHM under Xvfb, windows do not). Drawing goes to the back buffer and is read from there.
#include "GLTestContext.h"
#include <GL/glx.h>
#include <unistd.h>

GLTestContext::GLTestContext(int width, int height)
{
    // A loaded server can refuse a connection for a moment: try again briefly.
    Display* d = nullptr;
    for (int attempt = 0; attempt < 40 && !d; ++attempt) {
        d = XOpenDisplay(nullptr);
        if (!d)
            usleep(50000);
    }
    if (!d) {
        mError = "no X display";
        return;
    }
    mDisplay = d;
    const int attrs[] = {GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DOUBLEBUFFER, True,
                         GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_DEPTH_SIZE, 24,
                         GLX_STENCIL_SIZE, 8, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(d, DefaultScreen(d), attrs, &count);
    if (!configs || count == 0) {
        mError = "no window configuration";
        return;
    }
    XVisualInfo* vi = glXGetVisualFromFBConfig(d, configs[0]);
    Window root = RootWindow(d, vi->screen);
    XSetWindowAttributes swa = {};
    swa.colormap = XCreateColormap(d, root, vi->visual, AllocNone);
    Window w = XCreateWindow(d, root, 0, 0, width, height, 0, vi->depth, InputOutput, vi->visual, CWColormap, &swa);
    XMapWindow(d, w);
    XSync(d, False);
    GLXContext ctx = glXCreateNewContext(d, configs[0], GLX_RGBA_TYPE, nullptr, True);
    XFree(vi);
    XFree(configs);
    mPbuffer = w;
    mContext = ctx;
    if (!ctx) {
        mError = "no context";
        return;
    }
    mbCurrent = glXMakeContextCurrent(d, w, w, ctx);
    if (!mbCurrent)
        mError = "cannot make the context current";
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
}

GLTestContext::~GLTestContext()
{
    Display* d = static_cast<Display*>(mDisplay);
    if (!d)
        return;
    glXMakeContextCurrent(d, None, None, nullptr);
    if (mContext)
        glXDestroyContext(d, static_cast<GLXContext>(mContext));
    if (mPbuffer)
        XDestroyWindow(d, mPbuffer);
    XCloseDisplay(d);
}
