// Linked into the tests that start programs, in a ThreadSanitizer build only.
//
// Qt 6.4's QProcess starts a program with clone(CLONE_VM | CLONE_VFORK): the child runs in the
// parent's memory until it calls exec. ThreadSanitizer's clone interceptor (GCC 12, Clang 14)
// then treats its own state, shared with the child, as the child's: the parent is taken for a
// process forked with threads running and dies at its next new thread ("starting new threads
// after multi-threaded fork is not supported"; Clang's runtime fails a CHECK instead). Later Qt
// versions start programs with a plain fork under a sanitizer; this does the same for 6.4: the
// child gets a copy of the memory, which the interceptor handles as it handles fork().
#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

extern "C" int clone(int (*function)(void*), void* stack, int flags, void* argument, ...) noexcept {
    // The three optional arguments are passed on as they came: glibc's clone, and the kernel,
    // look at them only when the flags ask for them.
    va_list rest;
    va_start(rest, argument);
    pid_t* parentTid = va_arg(rest, pid_t*);
    void* tls = va_arg(rest, void*);
    pid_t* childTid = va_arg(rest, pid_t*);
    va_end(rest);

    using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
    static const auto next = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
    constexpr int kVfork = CLONE_VM | CLONE_VFORK;
    if ((flags & kVfork) == kVfork && (flags & CLONE_THREAD) == 0) {
        flags &= ~kVfork;
    }
    return next(function, stack, flags, argument, parentTid, tls, childTid);
}
