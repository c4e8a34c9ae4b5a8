// vasto-peak PROGRAM ARG...: runs the program and prints its peak memory (resident, in kilobytes); exits with
// its status. The benchmarks start programs through it because a program started straight from a large
// process counts that process's pages as its own peak.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: vasto-peak PROGRAM ARG...\n", stderr);
        return 2;
    }
    const pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) return 2;
    std::printf("%ld\n", usage.ru_maxrss);
    return WEXITSTATUS(status);
}
