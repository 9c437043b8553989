/*
 * Runs a child over three pipes and serves them from one poll loop until both of its outputs have
 * ended, then reaps it. Reading the two outputs together keeps a child that fills one pipe from
 * stalling while the other is read.
 */
#include "support/RunProgram.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace {

// Setting the descriptor to -1 marks the stream as finished for the poll loop and makes a second
// call harmless.
void Close(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input,
                         const std::vector<std::pair<std::string, std::string>>& env) {
  std::signal(SIGPIPE, SIG_IGN);  // a program that exits early must not kill the caller
  int in[2], out[2], err[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    // The originals must go after the dup2 calls: a write end of its own input left open would
    // keep the child from ever seeing the end of it.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
    for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  int inFd = in[1], outFd = out[0], errFd = err[0];

  ProgramResult result;
  std::size_t written = 0;
  if (input.empty()) Close(inFd);
  while (outFd >= 0 || errFd >= 0) {
    pollfd fds[3];
    int n = 0;
    if (inFd >= 0) fds[n++] = {inFd, POLLOUT, 0};
    if (outFd >= 0) fds[n++] = {outFd, POLLIN, 0};
    if (errFd >= 0) fds[n++] = {errFd, POLLIN, 0};
    if (::poll(fds, n, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == inFd) {
        const ssize_t w = ::write(inFd, input.data() + written, input.size() - written);
        if (w > 0) written += static_cast<std::size_t>(w);
        // A failed write, such as to a child that no longer reads, drops the rest of the input;
        // the outputs are still collected.
        if (w < 0 || written == input.size()) Close(inFd);
        continue;
      }
      char buffer[4096];
      const ssize_t r = ::read(fds[i].fd, buffer, sizeof buffer);
      std::string& sink = fds[i].fd == outFd ? result.out : result.err;
      if (r > 0) {
        sink.append(buffer, static_cast<std::size_t>(r));
      } else {
        // End of file and a read error both end the stream; the loop stops when both are closed.
        if (fds[i].fd == outFd) Close(outFd); else Close(errFd);
      }
    }
  }
  Close(inFd);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A failed exec arrives here as 127, while death by a signal leaves -1.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}
