/* The outside half of open-to-picture.py, built by it with cc on first use.
 *   watch X Y W H COLOURS THRESHOLD TIMEOUT_S: waits for damage on the screen (XDamage on the root
 *     window), and after each batch of damage counts the pixels of the rectangle within 40 of one
 *     of COLOURS ("r,g,b;r,g,b"); prints "<CLOCK_MONOTONIC seconds> <pixels>" for each count and
 *     ends (status 0) at the first count of at least THRESHOLD (0: runs to the timeout), status 1
 *     at the timeout.
 *   raw FILE W H POINTSIZE [PIXELS]: the raw draw of the file's points (a simple-binary file of
 *     40-byte records after an 8-byte head, positions first): one static buffer, one glDrawArrays
 *     of points, depth test, file order, no blending, into a W x H window of its own looking at the
 *     middle of the data box; prints the median of three draws in milliseconds (glFinish to
 *     glFinish). With PIXELS the camera's distance is first set (untimed) so that the picture
 *     lights about that many pixels, as many as the program's own picture of the file. */
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <math.h>
#include <time.h>

static double Now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + t.tv_nsec * 1e-9;
}

static int Watch(int argc, char** argv)
{
    if (argc < 9)
        return 2;
    const int x = atoi(argv[2]), y = atoi(argv[3]), w = atoi(argv[4]), h = atoi(argv[5]);
    int colours[8][3], ncolours = 0;
    for (const char* p = argv[6]; *p && ncolours < 8;) {
        if (sscanf(p, "%d,%d,%d", &colours[ncolours][0], &colours[ncolours][1], &colours[ncolours][2]) == 3)
            ++ncolours;
        p = strchr(p, ';');
        if (!p)
            break;
        ++p;
    }
    const long threshold = atol(argv[7]);
    const double deadline = Now() + atof(argv[8]);
    Display* d = XOpenDisplay(NULL);
    if (!d)
        return 2;
    int eventBase, errorBase;
    if (!XDamageQueryExtension(d, &eventBase, &errorBase))
        return 2;
    Window root = DefaultRootWindow(d);
    XDamageCreate(d, root, XDamageReportNonEmpty);
    printf("ready\n");
    fflush(stdout);
    while (Now() < deadline) {
        if (!XPending(d)) {
            struct timespec pause = {0, 2000000};
            nanosleep(&pause, NULL);
            continue;
        }
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == eventBase + XDamageNotify)
                XDamageSubtract(d, ((XDamageNotifyEvent*)&e)->damage, None, None);
        }
        const double t = Now();
        XImage* img = XGetImage(d, root, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
        if (!img)
            continue;
        long count = 0;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const unsigned long px = img->bits_per_pixel == 32
                                             ? *(const uint32_t*)(img->data + (size_t)j * img->bytes_per_line + 4 * (size_t)i)
                                             : XGetPixel(img, i, j);
                const int r = (int)((px >> 16) & 255), g = (int)((px >> 8) & 255), b = (int)(px & 255);
                for (int c = 0; c < ncolours; ++c)
                    if (abs(r - colours[c][0]) <= 40 && abs(g - colours[c][1]) <= 40 && abs(b - colours[c][2]) <= 40) {
                        ++count;
                        break;
                    }
            }
        XDestroyImage(img);
        printf("%.6f %ld\n", t, count);
        fflush(stdout);
        if (threshold > 0 && count >= threshold)
            return 0;
    }
    return 1;
}

static int CompareDouble(const void* a, const void* b)
{
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static int Raw(int argc, char** argv)
{
    if (argc < 6)
        return 2;
    const int w = atoi(argv[3]), h = atoi(argv[4]);
    const float size = (float)atof(argv[5]);
    FILE* f = fopen(argv[2], "rb");
    if (!f)
        return 2;
    float head[2];
    int32_t n = 0;
    if (fread(head, 4, 1, f) != 1 || fread(&n, 4, 1, f) != 1 || n <= 0)
        return 2;
    float* pos = malloc(12 * (size_t)n);
    float rec[10];
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (int32_t i = 0; i < n; ++i) {
        if (fread(rec, 40, 1, f) != 1)
            return 2;
        for (int k = 0; k < 3; ++k) {
            pos[3 * (size_t)i + k] = rec[k];
            lo[k] = rec[k] < lo[k] ? rec[k] : lo[k];
            hi[k] = rec[k] > hi[k] ? rec[k] : hi[k];
        }
    }
    fclose(f);
    Display* d = XOpenDisplay(NULL);
    if (!d)
        return 2;
    int attrs[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 24, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, None};
    XVisualInfo* vi = glXChooseVisual(d, DefaultScreen(d), attrs);
    if (!vi)
        return 2;
    XSetWindowAttributes swa;
    swa.colormap = XCreateColormap(d, DefaultRootWindow(d), vi->visual, AllocNone);
    swa.event_mask = ExposureMask;
    Window win = XCreateWindow(d, DefaultRootWindow(d), 0, 0, (unsigned)w, (unsigned)h, 0, vi->depth, InputOutput,
                               vi->visual, CWColormap | CWEventMask, &swa);
    XMapWindow(d, win);
    GLXContext ctx = glXCreateContext(d, vi, NULL, True);
    glXMakeCurrent(d, win, ctx);
    glViewport(0, 0, w, h);
    float c[3], r = 0;
    for (int k = 0; k < 3; ++k) {
        c[k] = 0.5f * (lo[k] + hi[k]);
        const float e = hi[k] - lo[k];
        r += e * e;
    }
    r = 0.5f * sqrtf(r);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-0.5 * w / h * 0.1, 0.5 * w / h * 0.1, -0.05, 0.05, 0.1, 10 * r);
    GLuint buffer;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, 12 * (GLsizeiptr)n, pos, GL_STATIC_DRAW);
    glVertexPointer(3, GL_FLOAT, 0, NULL);
    glEnableClientState(GL_VERTEX_ARRAY);
    glPointSize(size);
    glEnable(GL_DEPTH_TEST);
    glColor3f(1, 0, 0);
    const long want = argc > 6 ? atol(argv[6]) : 0;
    float distance = 2.2f * r;
    unsigned char* px = malloc(3 * (size_t)w * (size_t)h);
    // Nearer lights more pixels: halve the interval of distances until the lit count is within 3 %.
    float nearD = 0.2f * r, farD = 9.0f * r;
    for (int k = 0; want > 0 && k < 12; ++k) {
        distance = 0.5f * (nearD + farD);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(0, 0, -distance);
        glTranslatef(-c[0], -c[1], -c[2]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_POINTS, 0, n);
        glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, px);
        long lit = 0;
        for (size_t i = 0; i < (size_t)w * (size_t)h; ++i)
            lit += px[3 * i] > 100;
        if (labs(lit - want) < want / 33)
            break;
        if (lit > want)
            nearD = distance;
        else
            farD = distance;
    }
    free(px);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -distance);
    glTranslatef(-c[0], -c[1], -c[2]);
    double ms[3];
    for (int k = 0; k < 3; ++k) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
        const double t0 = Now();
        glDrawArrays(GL_POINTS, 0, n);
        glFinish();
        ms[k] = 1000 * (Now() - t0);
    }
    qsort(ms, 3, sizeof ms[0], CompareDouble);
    printf("%.3f\n", ms[1]);
    glXMakeCurrent(d, None, NULL);
    glXDestroyContext(d, ctx);
    XDestroyWindow(d, win);
    XCloseDisplay(d);
    free(pos);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc > 1 && strcmp(argv[1], "watch") == 0)
        return Watch(argc, argv);
    if (argc > 1 && strcmp(argv[1], "raw") == 0)
        return Raw(argc, argv);
    fprintf(stderr, "usage: watch X Y W H COLOURS THRESHOLD TIMEOUT | raw FILE W H POINTSIZE\n");
    return 2;
}
