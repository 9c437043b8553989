/*
 * Starts the built patchloom-run in four ways, giving the program configHome_ as its settings and
 * data folder through the two XDG variables, so that runs of one object see each other's files.
 * Run and RunUnder only assemble arguments and environment and leave the rest to RunProgram.
 * RunWritingTo spawns the program itself, since standard output must be the caller's descriptor,
 * and RunOnTerminal forks it onto a pseudo-terminal. Both reap their child before returning a
 * result.
 */
#include "support/PatchloomRunProgram.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

extern char** environ;

ProgramResult PatchloomRunProgram::Run(const std::vector<std::string>& args,
                                       const std::string& input) const {
  return RunProgram(PATCHLOOM_RUN, args, input,
                    {{"XDG_CONFIG_HOME", configHome_.str()}, {"XDG_DATA_HOME", configHome_.str()}});
}

ProgramResult PatchloomRunProgram::RunUnder(const std::string& tool,
                                            std::vector<std::string> toolArgs,
                                            const std::vector<std::string>& args) const {
  // The tool gets its own arguments first, then the program and its arguments: {"-f"} with args
  // {"x"} becomes -f, PATCHLOOM_RUN, x.
  toolArgs.push_back(PATCHLOOM_RUN);
  toolArgs.insert(toolArgs.end(), args.begin(), args.end());
  // LeakSanitizer cannot work in a traced program and fails it at its exit: under the
  // sanitizers it is left out there.
  const char* asan = std::getenv("ASAN_OPTIONS");
  // Options already set are kept; detect_leaks=0 goes last because a later option overrides an
  // earlier one.
  return RunProgram(tool, toolArgs, "",
                    {{"XDG_CONFIG_HOME", configHome_.str()},
                     {"XDG_DATA_HOME", configHome_.str()},
                     {"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":detect_leaks=0"}});
}

ProgramResult PatchloomRunProgram::RunWritingTo(int outFd,
                                                const std::vector<std::string>& args) const {
  // Standard error goes to a file, not a pipe, so the parent can wait for the exit first and read
  // afterwards without a full pipe blocking the child.
  const TempDir errDir;
  const std::string errPath = (errDir.path() / "stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // posix_spawn takes pointers to mutable text, so the arguments are copied. The pointers are
  // taken only once `texts` is complete, as growing it could move the strings.
  std::vector<std::string> texts = {PATCHLOOM_RUN};
  texts.insert(texts.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& t : texts) argv.push_back(t.data());
  argv.push_back(nullptr);
  std::string config = "XDG_CONFIG_HOME=" + configHome_.str();
  std::string data = "XDG_DATA_HOME=" + configHome_.str();
  // These two stand before the inherited entries, so a lookup that takes the first match finds
  // them even if the test's environment sets the same names.
  std::vector<char*> envp = {config.data(), data.data()};
  for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
  envp.push_back(nullptr);

  pid_t pid = 0;
  ProgramResult result;
  const int spawned =
      ::posix_spawn(&pid, PATCHLOOM_RUN, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // A failed start is told by the return value, not errno; the caller then gets exitCode -1 and an
  // empty `err`.
  if (spawned != 0) return result;
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.err = ReadFileBytes(errPath);
  return result;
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
    // The child's standard streams are already the terminal here. If execv returns, it has failed,
    // and _exit ends the copy with 127 without running the test process's exit handlers.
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
    // The 30 seconds start afresh with each chunk of output, so they limit a silence and not the
    // whole run.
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
  // Reached after a kill too, so no zombie is left; a death by signal gives -1.
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}
