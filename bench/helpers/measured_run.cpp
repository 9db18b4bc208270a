// Starts a program and reports when it started and the most memory it held.
// A child's ru_maxrss counts the memory of the process it was forked from,
// so the program measured is forked from this one, built static and small,
// and not from the benchmark.
//
// Usage: zem_measured_run REPORT_FD PROGRAM [ARGUMENT...]
// REPORT_FD gets "started_ns N pid P" once the program is forked (the time on
// CLOCK_MONOTONIC, taken just before), and "maxrss_kb N cpu_us C status S"
// when it has ended (C its user and system time, S as wait4 gives it).

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

void report(int fd, const char* text, int length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, text, static_cast<size_t>(length));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text += written;
        length -= static_cast<int>(written);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) return 2;
    const int fd = std::atoi(argv[1]);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = ::fork();
    if (child < 0) return 1;
    if (child == 0) {
        ::close(fd);
        ::execv(argv[2], argv + 2);
        ::_exit(127);
    }
    char line[128];
    const long long startedNs = static_cast<long long>(start.tv_sec) * 1'000'000'000LL + start.tv_nsec;
    report(fd, line, std::snprintf(line, sizeof line, "started_ns %lld pid %d\n", startedNs, static_cast<int>(child)));
    int status = 0;
    rusage usage{};
    while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {}
    const long long cpuUs = (static_cast<long long>(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1'000'000LL +
                            usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
    report(fd, line,
           std::snprintf(line, sizeof line, "maxrss_kb %ld cpu_us %lld status %d\n", usage.ru_maxrss, cpuUs, status));
    return 0;
}
