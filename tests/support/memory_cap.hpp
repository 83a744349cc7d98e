#pragma once
// Runs a check in a child process whose address space is capped, so a step that would allocate
// gigabytes fails there (std::bad_alloc, or the child is killed) instead of passing slowly on a
// machine with memory to spare. Under the sanitizers the address space cannot be capped (their
// shadow memory reserves terabytes); the check then runs in the test process itself.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <new>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define TEST_SUPPORT_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEST_SUPPORT_SANITIZED 1
#endif
#endif

namespace test_support {

// What the check returned, -1 when it ran out of memory, -2 when the child died.
template <class F>
int underMemoryCap(F&& check, size_t headroomBytes = size_t{1} << 30) {
    auto run = [&]() -> int {
        try {
            return check();
        } catch (const std::bad_alloc&) {
            return -1;
        }
    };
#ifdef TEST_SUPPORT_SANITIZED
    (void)headroomBytes;
    return run();
#else
    int fds[2];
    if (::pipe(fds) != 0) return -2;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        size_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t cap = pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE)) + headroomBytes;
        const rlimit lim{cap, cap};
        ::setrlimit(RLIMIT_AS, &lim);
        const int result = run();
        const ssize_t written = ::write(fds[1], &result, sizeof result);
        ::_exit(written == sizeof result ? 0 : 1);
    }
    ::close(fds[1]);
    int result = -2;
    if (::read(fds[0], &result, sizeof result) != sizeof result) result = -2;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return result;
#endif
}

// How far the process's peak address space (VmPeak) grew while `step` ran: a library that
// reserves gigabytes and recovers when the reservation fails shows here, though nothing is
// raised and little is touched.
template <class F>
size_t addressSpacePeakGrowth(F&& step) {
    auto peak = [] {
        std::ifstream status("/proc/self/status");
        std::string word;
        size_t kb = 0;
        while (status >> word)
            if (word == "VmPeak:" && status >> kb) break;
        return kb * size_t{1024};
    };
    const size_t before = peak();
    step();
    const size_t after = peak();
    return after > before ? after - before : 0;
}

}  // namespace test_support
