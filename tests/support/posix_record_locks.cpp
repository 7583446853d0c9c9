// Loaded with LD_PRELOAD into the program under test: flock is carried out
// with fcntl record locks on the whole file, as NFS clients and file systems
// that emulate flock do. Such a lock belongs to the process and the file,
// not to the descriptor: closing any descriptor of the file lets it go.

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

extern "C" int flock(int descriptor, int operation) {
  struct flock range = {};
  range.l_whence = SEEK_SET;  // l_start and l_len 0: the whole file, however long
  switch (operation & ~LOCK_NB) {
    case LOCK_SH:
      range.l_type = F_RDLCK;
      break;
    case LOCK_EX:
      range.l_type = F_WRLCK;
      break;
    case LOCK_UN:
      range.l_type = F_UNLCK;
      break;
    default:
      errno = EINVAL;
      return -1;
  }
  const int result = fcntl(descriptor, (operation & LOCK_NB) != 0 ? F_SETLK : F_SETLKW, &range);
  if (result != 0 && (errno == EACCES || errno == EAGAIN)) errno = EWOULDBLOCK;
  return result;
}
