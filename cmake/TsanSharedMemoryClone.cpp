// Linked into every program of the ThreadSanitizer build (CORVANE_SANITIZE_THREAD) only.
//
// QProcess starts a program with clone(CLONE_VM | CLONE_VFORK): the child runs in the parent's
// memory until it execs. GCC 12's ThreadSanitizer intercepts clone() as if it were fork(): it counts
// the calling thread into "ignore interceptors" before, and counts it out again both in the child
// and in the parent after. With the memory shared, both count-outs land on the parent's thread,
// whose count is left at -1: from then on every mutex, condition and semaphore call that thread
// makes goes unseen, and each hand-over between it and another thread reads as a race (the
// program's main thread, which starts the test desktop's programs, above all).
//
// Such a clone goes straight to the C library here, unseen by the sanitizer. While the parent
// waits, the child only runs on the parent's own state, as the parent itself would; a clone that
// does not share the memory still goes through the sanitizer.
#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

namespace {

using Clone = int (*)(int (*)(void*), void*, int, void*, ...);

Clone cloneOf(void* library) {
    return reinterpret_cast<Clone>(dlsym(library, "clone"));
}

} // namespace

extern "C" __attribute__((no_sanitize("thread"))) int clone(int (*function)(void*), void* stack, int flags,
                                                            void* argument, ...) {
    va_list rest;
    va_start(rest, argument);
    pid_t* parentTid = va_arg(rest, pid_t*);
    void* tls = va_arg(rest, void*);
    pid_t* childTid = va_arg(rest, pid_t*);
    va_end(rest);
    const bool sharesMemory = (flags & CLONE_VM) && !(flags & CLONE_THREAD);
    static const Clone intercepted = cloneOf(RTLD_NEXT);
    static const Clone library = cloneOf(dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD));
    return (sharesMemory ? library : intercepted)(function, stack, flags, argument, parentTid, tls, childTid);
}
