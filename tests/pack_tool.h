// Test helper: runs the pack writer quelmaron-pack, built beside the test executable.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace colony_test {

// The pack writer's path: beside the test executable.
inline std::string pack_tool_path() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "quelmaron-pack").string();
}

// Runs the pack writer with the given arguments and returns its exit status (-1 when it could not
// be started or did not exit normally).
inline int run_pack_tool(std::vector<std::string> args) {
    const std::string tool = pack_tool_path();
    args.insert(args.begin(), tool);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, tool.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace colony_test
