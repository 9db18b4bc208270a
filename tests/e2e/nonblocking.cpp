// Runs a command with O_NONBLOCK set on standard input, as a program that
// crashed may leave a terminal: nonblocking COMMAND [ARGUMENT...]
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fputs("usage: nonblocking COMMAND [ARGUMENT...]\n", stderr);
        return 2;
    }
    const int flags = ::fcntl(STDIN_FILENO, F_GETFL);
    if (flags == -1 || ::fcntl(STDIN_FILENO, F_SETFL, flags | O_NONBLOCK) == -1) {
        std::perror("nonblocking");
        return 2;
    }
    ::execvp(argv[1], argv + 1);
    std::perror("nonblocking");
    return 127;
}
