#pragma once
// One copy of the game per data folder: two copies on one store would each read, change and write
// back the same records, and one copy's progress would overwrite the other's.
#include <string>

namespace unveil {

class DataFolderLock {
 public:
  enum class State {
    held,         // this process holds the folder
    taken,        // another process holds it
    unavailable,  // the folder cannot be opened or locked
  };

  /// Takes an exclusive flock on `folder` itself, creating it if needed, without waiting. The kernel releases it when the process ends, however it ends, so
  /// a killed copy never leaves the folder locked.
  explicit DataFolderLock(const std::string& folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  State state() const { return state_; }
  /// Why the lock is not held (the OS reason), empty when it is.
  const std::string& reason() const { return reason_; }

 private:
  int fd_ = -1;
  State state_ = State::unavailable;
  std::string reason_;
};

}  // namespace unveil
