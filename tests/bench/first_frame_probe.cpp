// Preloaded into a program under measurement (LD_PRELOAD): at the first buffer swap of each
// process (OpenGL's, or the first image a software-drawn window puts on the display) it appends
// "pid monotonic-ns process-cpu-ns" to the file named by ORVANTO_FIRST_FRAME_FILE, so the client
// and its floor are timed the same way without a hook in either. With ORVANTO_FIRST_FRAME_EXIT set,
// the process then ends at once (for profiling what precedes it).
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

bool s_reported = false;

void report()
{
    if (s_reported)
        return;
    s_reported = true;
    const char *path = std::getenv("ORVANTO_FIRST_FRAME_FILE");
    if (!path)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::FILE *file = std::fopen(path, "a");
    if (!file)
        return;
    std::fprintf(file, "%d %lld %lld\n", int(getpid()),
        static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
        static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec);
    std::fclose(file);
    if (std::getenv("ORVANTO_FIRST_FRAME_EXIT"))
        _exit(0);
}

/// The next definition of `symbol` after this probe. The X11 libraries come in with Qt's platform
/// plugin, which is opened in a scope of its own where RTLD_NEXT does not look: then the library
/// that `library` names, already loaded, is asked.
void *nextSymbol(const char *symbol, const char *library)
{
    if (void *found = dlsym(RTLD_NEXT, symbol))
        return found;
    void *handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    return handle ? dlsym(handle, symbol) : nullptr;
}

} // namespace

extern "C" {

void glXSwapBuffers(void *display, unsigned long drawable)
{
    using Swap = void (*)(void *, unsigned long);
    static const auto next = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    next(display, drawable);
    report();
}

unsigned int eglSwapBuffers(void *display, void *surface)
{
    using Swap = unsigned int (*)(void *, void *);
    static const auto next = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "eglSwapBuffers"));
    const unsigned int result = next(display, surface);
    report();
    return result;
}

// Qt's X11 backing store, for windows drawn in software: shared memory or plain requests.
struct XcbCookie
{
    unsigned int sequence;
};

XcbCookie xcb_shm_put_image(void *connection, unsigned int drawable, unsigned int gc,
    unsigned short totalWidth, unsigned short totalHeight, unsigned short srcX, unsigned short srcY,
    unsigned short srcWidth, unsigned short srcHeight, short dstX, short dstY, unsigned char depth,
    unsigned char format, unsigned char sendEvent, unsigned int shmseg, unsigned int offset)
{
    using Put = XcbCookie (*)(void *, unsigned int, unsigned int, unsigned short, unsigned short,
        unsigned short, unsigned short, unsigned short, unsigned short, short, short, unsigned char,
        unsigned char, unsigned char, unsigned int, unsigned int);
    static const auto next
        = reinterpret_cast<Put>(nextSymbol("xcb_shm_put_image", "libxcb-shm.so.0"));
    const XcbCookie cookie = next(connection, drawable, gc, totalWidth, totalHeight, srcX, srcY,
        srcWidth, srcHeight, dstX, dstY, depth, format, sendEvent, shmseg, offset);
    report();
    return cookie;
}

XcbCookie xcb_put_image(void *connection, unsigned char format, unsigned int drawable,
    unsigned int gc, unsigned short width, unsigned short height, short dstX, short dstY,
    unsigned char leftPad, unsigned char depth, unsigned int length, const unsigned char *data)
{
    using Put = XcbCookie (*)(void *, unsigned char, unsigned int, unsigned int, unsigned short,
        unsigned short, short, short, unsigned char, unsigned char, unsigned int,
        const unsigned char *);
    static const auto next = reinterpret_cast<Put>(nextSymbol("xcb_put_image", "libxcb.so.1"));
    const XcbCookie cookie = next(
        connection, format, drawable, gc, width, height, dstX, dstY, leftPad, depth, length, data);
    report();
    return cookie;
}

} // extern "C"
