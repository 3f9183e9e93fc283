// Times whole processes from exec to their first painted frame, and their
// peak memory up to it. Each command is started with GLIDWERK_FRAME_FD naming
// a pipe; at its first frame it writes the monotonic clock there and ends at
// once (first_frame.h), so nothing after the frame is timed. Rounds run every
// command in turn, so that the machine's drift hits all of them alike.
//
//   glidwerk-frame-timer ROUNDS RUNS WARMUP COMMAND...
//
// A program that cannot read our clock (a Windows program under Wine) writes
// "frame" to standard output instead, and the time the line arrives counts.
//
// A COMMAND is a program and its arguments in one word, split at blanks.
// Prints one line per measured run: command index, round, milliseconds,
// peak resident kilobytes.
#include "timed_commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

long long nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

struct Run {
    bool ok = false;
    double ms = 0;
    long rssKb = 0;
};

Run runOnce(const std::vector<std::string>& words) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "GLIDWERK_FRAME_FD=", 18) != 0)
            env.emplace_back(*e);
    env.push_back("GLIDWERK_FRAME_FD=" + std::to_string(fds[1]));
    std::vector<char*> argv, envp;
    for (const std::string& w : words)
        argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // Standard output is the pipe as well: a Windows program under Wine,
    // which has no clock of ours, writes "frame" there instead.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const long long start = nowNs();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    Run run;
    if (spawned != 0) {
        close(fds[0]);
        return run;
    }
    char buffer[64] = {};
    size_t used = 0;
    ssize_t n = 0;
    long long arrived = 0;
    while (used + 1 < sizeof buffer &&
           (n = read(fds[0], buffer + used, sizeof buffer - 1 - used)) > 0) {
        if (arrived == 0)
            arrived = nowNs();
        used += static_cast<size_t>(n);
        if (std::memchr(buffer, '\n', used))
            break;
    }
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const long long frame = std::strncmp(buffer, "frame", 5) == 0 ? arrived : std::atoll(buffer);
    run.ok = used > 0 && frame > start && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.ms = static_cast<double>(frame - start) / 1e6;
    run.rssKb = usage.ru_maxrss;
    return run;
}

} // namespace

int main(int argc, char** argv) {
    bench::TimedCommands line;
    if (!bench::parseTimedCommands(argc, argv, line))
        return 2;
    const int rounds = line.rounds, runs = line.runs, warmup = line.warmup;
    const std::vector<std::vector<std::string>>& commands = line.commands;
    for (const auto& c : commands)
        for (int i = 0; i < warmup; ++i)
            runOnce(c);
    for (int round = 1; round <= rounds; ++round) {
        for (size_t c = 0; c < commands.size(); ++c) {
            for (int i = 0; i < runs; ++i) {
                const Run r = runOnce(commands[c]);
                if (!r.ok) {
                    std::fprintf(stderr, "%s: no first frame reported\n", commands[c][0].c_str());
                    return 1;
                }
                std::printf("%zu %d %.4f %ld\n", c, round, r.ms, r.rssKb);
            }
        }
    }
    return 0;
}
