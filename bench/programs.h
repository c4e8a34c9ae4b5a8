#pragma once
// Programs the benchmarks start as a user does: an argument vector, no shell, waited for.

#include <QByteArray>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <vector>

// The argument vector of the words, pointing into them.
inline std::vector<char*> argvOf(std::vector<QByteArray>& words) {
    std::vector<char*> argv;
    for (QByteArray& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    return argv;
}

// Any program, started with no shell and waited for, its output thrown away; its exit status.
inline int startProgram(const std::vector<QByteArray>& words) {
    std::vector<QByteArray> copy = words;
    const std::vector<char*> argv = argvOf(copy);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int status = -1;
    if (posix_spawnp(&child, argv[0], &files, nullptr, argv.data(), environ) == 0) waitpid(child, &status, 0);
    posix_spawn_file_actions_destroy(&files);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline void startOrSkip(benchmark::State& state, const std::vector<QByteArray>& words) {
    if (startProgram(words) != 0) state.SkipWithError((words[0] + " failed").constData());
}
