#include "support/PatchloomRunProgram.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

ProgramResult PatchloomRunProgram::Run(const std::vector<std::string>& args,
                                       const std::string& input) const {
  return RunProgram(PATCHLOOM_RUN, args, input,
                    {{"XDG_CONFIG_HOME", configHome_.str()}, {"XDG_DATA_HOME", configHome_.str()}});
}

ProgramResult PatchloomRunProgram::RunUnder(const std::string& tool,
                                            std::vector<std::string> toolArgs,
                                            const std::vector<std::string>& args) const {
  toolArgs.push_back(PATCHLOOM_RUN);
  toolArgs.insert(toolArgs.end(), args.begin(), args.end());
  return RunProgram(tool, toolArgs, "",
                    {{"XDG_CONFIG_HOME", configHome_.str()}, {"XDG_DATA_HOME", configHome_.str()}});
}

ProgramResult PatchloomRunProgram::RunOnTerminal(const std::vector<std::string>& args,
                                                 const std::string& input) const {
  termios modes{};
  cfmakeraw(&modes);
  modes.c_lflag |= ICANON;  // whole lines, and Ctrl+D for the end of the input
  modes.c_cc[VEOF] = 4;
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, &modes, nullptr);
  if (pid < 0) throw std::runtime_error("forkpty failed");
  if (pid == 0) {
    ::setenv("XDG_CONFIG_HOME", configHome_.str().c_str(), 1);
    ::setenv("XDG_DATA_HOME", configHome_.str().c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(PATCHLOOM_RUN)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(PATCHLOOM_RUN, argv.data());
    ::_exit(127);
  }
  if (::write(master, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    throw std::runtime_error("writing to the terminal failed");
  }
  ProgramResult result;
  char buffer[4096];
  for (;;) {
    // A program that waits for more input than it was given would wait for ever.
    pollfd ready{master, POLLIN, 0};
    if (::poll(&ready, 1, 30000) == 0) {
      ::kill(pid, SIGKILL);
      ADD_FAILURE() << "patchloom-run still waits for input";
      break;
    }
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n > 0) {
      result.out.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the program has closed the terminal
    }
  }
  ::close(master);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}
