#pragma once
// A disk that fills up on demand: while installed, SQLite's files open through a layer that
// passes every call to the real files, except that writes and growth fail as on a full disk for
// as long as `full` is set. Files opened before it was installed are not affected.
#include <sqlite3.h>

#include <cstring>

namespace unveil::testing {

class FullDisk {
 public:
  FullDisk() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "unveil-full-disk";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = open;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FullDisk() {
    sqlite3_vfs_register(real_, 1);
    sqlite3_vfs_unregister(&vfs_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  bool full = false;
  int refused = 0;  ///< writes refused so far

 private:
  struct File {
    sqlite3_file base;
    FullDisk* disk;
    sqlite3_file* real;
  };
  static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
  static bool refuse(sqlite3_file* f) {
    FullDisk* d = reinterpret_cast<File*>(f)->disk;
    if (d->full) ++d->refused;
    return d->full;
  }

  static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* out_flags) {
    auto* disk = static_cast<FullDisk*>(vfs->pAppData);
    auto* file = reinterpret_cast<File*>(f);
    file->disk = disk;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->base.pMethods = nullptr;
    int rc = disk->real_->xOpen(disk->real_, name, file->real, flags, out_flags);
    if (file->real->pMethods) {
      disk->methods_ = *file->real->pMethods;
      disk->methods_.xClose = [](sqlite3_file* x) { return real(x)->pMethods->xClose(real(x)); };
      disk->methods_.xRead = [](sqlite3_file* x, void* b, int n, sqlite3_int64 o) { return real(x)->pMethods->xRead(real(x), b, n, o); };
      disk->methods_.xWrite = [](sqlite3_file* x, const void* b, int n, sqlite3_int64 o) {
        return refuse(x) ? SQLITE_FULL : real(x)->pMethods->xWrite(real(x), b, n, o);
      };
      disk->methods_.xTruncate = [](sqlite3_file* x, sqlite3_int64 n) { return real(x)->pMethods->xTruncate(real(x), n); };
      disk->methods_.xSync = [](sqlite3_file* x, int fl) { return real(x)->pMethods->xSync(real(x), fl); };
      disk->methods_.xFileSize = [](sqlite3_file* x, sqlite3_int64* n) { return real(x)->pMethods->xFileSize(real(x), n); };
      disk->methods_.xLock = [](sqlite3_file* x, int l) { return real(x)->pMethods->xLock(real(x), l); };
      disk->methods_.xUnlock = [](sqlite3_file* x, int l) { return real(x)->pMethods->xUnlock(real(x), l); };
      disk->methods_.xCheckReservedLock = [](sqlite3_file* x, int* r) { return real(x)->pMethods->xCheckReservedLock(real(x), r); };
      disk->methods_.xFileControl = [](sqlite3_file* x, int op, void* a) { return real(x)->pMethods->xFileControl(real(x), op, a); };
      disk->methods_.xSectorSize = [](sqlite3_file* x) { return real(x)->pMethods->xSectorSize(real(x)); };
      disk->methods_.xDeviceCharacteristics = [](sqlite3_file* x) { return real(x)->pMethods->xDeviceCharacteristics(real(x)); };
      disk->methods_.xShmMap = [](sqlite3_file* x, int i, int sz, int ext, void volatile** p) {
        return real(x)->pMethods->xShmMap(real(x), i, sz, ext, p);
      };
      disk->methods_.xShmLock = [](sqlite3_file* x, int o, int n, int fl) { return real(x)->pMethods->xShmLock(real(x), o, n, fl); };
      disk->methods_.xShmBarrier = [](sqlite3_file* x) { real(x)->pMethods->xShmBarrier(real(x)); };
      disk->methods_.xShmUnmap = [](sqlite3_file* x, int del) { return real(x)->pMethods->xShmUnmap(real(x), del); };
      // No memory-mapped reads: every read goes through xRead above.
      disk->methods_.iVersion = 2;
      file->base.pMethods = &disk->methods_;
    }
    return rc;
  }

  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  sqlite3_io_methods methods_{};  // every real file has the same methods (the default VFS's)
};

}  // namespace unveil::testing
