/* Preloaded into the windowed game by bench/window_start.sh: at the first SDL_RenderPresent it
 * prints the wall clock (nanoseconds since the epoch) and ends the process, so the script can
 * time start-up to the first frame on the screen. Built by the script, not by CMake. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

void SDL_RenderPresent(void* renderer) {
    void (*real)(void*) = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(renderer);
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    fprintf(stderr, "first-present %lld\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec);
    fflush(stderr);
    _exit(0);
}
