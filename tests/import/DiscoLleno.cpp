// A disk that fills up, for the tests: loaded with LD_PRELOAD into a program, it lets the writes into
// the files whose path holds TOLV2_DISCO_ARCHIVO (default "TOLV2.db", which takes in its journal) go
// through until TOLV2_DISCO_LLENO bytes were written, and then answers ENOSPC as a full file system
// does. With TOLV2_DISCO_CUENTA set to a path, the bytes written to those files are saved there when the
// program ends (a first run measures where the second one should fill the disk).
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

long long g_escritos = 0;

long long limite() {
    static long long l = [] {
        const char* v = getenv("TOLV2_DISCO_LLENO");
        return v ? atoll(v) : -1LL;
    }();
    return l;
}

bool vigilado(int fd) {
    char enlace[64], destino[PATH_MAX];
    snprintf(enlace, sizeof enlace, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(enlace, destino, sizeof destino - 1);
    if (n <= 0) return false;
    destino[n] = 0;
    const char* nombre = getenv("TOLV2_DISCO_ARCHIVO");
    return strstr(destino, nombre && *nombre ? nombre : "TOLV2.db") != nullptr;
}

// How much of a write of n bytes still fits; -1 (errno ENOSPC) when nothing does.
ssize_t cabe(int fd, size_t n) {
    if (!vigilado(fd)) return static_cast<ssize_t>(n);
    const long long l = limite();
    if (l >= 0 && g_escritos + static_cast<long long>(n) > l) {
        const long long resto = l - g_escritos;
        if (resto <= 0) {
            errno = ENOSPC;
            return -1;
        }
        return static_cast<ssize_t>(resto);
    }
    return static_cast<ssize_t>(n);
}

template <typename F> F original(const char* nombre) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, nombre));
}

struct Cuenta {
    ~Cuenta() {
        const char* p = getenv("TOLV2_DISCO_CUENTA");
        if (!p) return;
        if (FILE* f = fopen(p, "w")) {
            fprintf(f, "%lld\n", g_escritos);
            fclose(f);
        }
    }
} g_cuenta;

ssize_t anoto(int fd, ssize_t r) {
    if (r > 0 && vigilado(fd)) g_escritos += r;
    return r;
}

} // namespace

extern "C" {

ssize_t write(int fd, const void* b, size_t n) {
    static auto f = original<ssize_t (*)(int, const void*, size_t)>("write");
    const ssize_t c = cabe(fd, n);
    if (c < 0) return -1;
    return anoto(fd, f(fd, b, static_cast<size_t>(c)));
}

ssize_t pwrite(int fd, const void* b, size_t n, off_t o) {
    static auto f = original<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    const ssize_t c = cabe(fd, n);
    if (c < 0) return -1;
    return anoto(fd, f(fd, b, static_cast<size_t>(c), o));
}

ssize_t pwrite64(int fd, const void* b, size_t n, off64_t o) {
    static auto f = original<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    const ssize_t c = cabe(fd, n);
    if (c < 0) return -1;
    return anoto(fd, f(fd, b, static_cast<size_t>(c), o));
}

} // extern "C"
