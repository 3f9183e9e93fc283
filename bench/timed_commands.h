// The command line both process timers take:
//   TIMER ROUNDS RUNS WARMUP COMMAND...
// where a COMMAND is a program and its arguments in one word, split at blanks.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

struct TimedCommands {
    int rounds = 0, runs = 0, warmup = 0;
    std::vector<std::vector<std::string>> commands;
};

// False, with the usage said, when the line is short.
inline bool parseTimedCommands(int argc, char** argv, TimedCommands& out) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s ROUNDS RUNS WARMUP COMMAND...\n", argv[0]);
        return false;
    }
    out.rounds = std::atoi(argv[1]);
    out.runs = std::atoi(argv[2]);
    out.warmup = std::atoi(argv[3]);
    for (int i = 4; i < argc; ++i) {
        std::istringstream in(argv[i]);
        std::vector<std::string> words;
        for (std::string w; in >> w;)
            words.push_back(w);
        out.commands.push_back(words);
    }
    return true;
}

} // namespace bench
