// Loaded with LD_PRELOAD into the program under test: every flock fails with
// ENOLCK, as on a file system that offers no locks (some NFS and FUSE
// mounts), so that tests can run the program as it runs there.

#include <sys/file.h>

#include <cerrno>

extern "C" int flock(int, int) {
  errno = ENOLCK;
  return -1;
}
