/*
 * Starts the program as a child process with both output streams on pipes, drains them until each
 * reaches its end, then collects the exit status. Arguments and environment are built as strings
 * first, because the spawn call takes arrays of pointers into them. A run that cannot be set up or
 * started comes back as a default ProgramRun, with status -1 and no output.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace unveil::testing {

std::string program_path() {
  // An empty UNVEIL_BIN counts as unset. If the symlink cannot be read, the path is empty and the
  // result is plain "unveil", relative to the working directory.
  if (const char* bin = std::getenv("UNVEIL_BIN"); bin && *bin) return bin;
  std::error_code ec;
  return (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "unveil").string();
}

ProgramRun run_program(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  const std::string bin = program_path();
  std::vector<std::string> all = {bin};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers go into the strings of `all`, so it must not change until the spawn is done.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> vars(env);
  for (char** e = environ; *e; ++e) vars.emplace_back(*e);  // earlier entries win
  std::vector<char*> envp;
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);

  ProgramRun r;
  int out[2], err[2];
  if (pipe(out) != 0) return r;
  if (pipe(err) != 0) {
    close(out[0]);
    close(out[1]);
    return r;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  posix_spawn_file_actions_addclose(&fa, err[0]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  // The parent must drop its write ends, or the reads below would never see end of file and the
  // loop would hang.
  close(out[1]);
  close(err[1]);
  // Both pipes at once, so a chatty stderr never blocks the child while stdout is read.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&r.out, &r.err};
  // After a failed spawn nothing is read or waited for.
  int open_pipes = spawned == 0 ? 2 : 0;
  char buf[4096];
  while (open_pipes > 0 && poll(fds, 2, -1) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        into[i]->append(buf, static_cast<size_t>(n));
      } else {
        // poll skips negative descriptors, so a finished pipe is left out while the other drains.
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  close(out[0]);
  close(err[0]);
  int status = 0;
  // A child ended by a signal keeps status -1; one that exits with 3 gives 3.
  if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
  return r;
}

}  // namespace unveil::testing
