#include "platform/posix_error_text.h"

#include <cerrno>
#include <cstring>

#include "platform/failure.h"

namespace anscbbs {

std::string_view failure_text_for_error(int error_number) {
  switch (error_number) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
      return failure_text::path_not_found;
    case EACCES:
    case EISDIR:
    case EPERM:
    case EEXIST:
      return failure_text::path_file_access_error;
    case EROFS:
    case EWOULDBLOCK:
    case ETXTBSY:
      return failure_text::permission_denied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return failure_text::disk_full;
    case EMFILE:
    case ENFILE:
      return failure_text::too_many_files;
    case ENAMETOOLONG:
      return failure_text::bad_file_name;
    case ENODEV:
    case ENXIO:
      return failure_text::device_unavailable;
    case ETIMEDOUT:
      return failure_text::device_timeout;
    default:
      return failure_text::device_io_error;
  }
}

FailureCause cause_of_error(int error_number, std::string_view subject, FailureCause::Step step) {
  return {std::string(subject), step, std::strerror(error_number),
          error_number == ENOENT || error_number == ENOTDIR};
}

void fail_with_error(int error_number, Location where, std::string_view subject,
                     FailureCause::Step step) {
  throw Failure(failure_text_for_error(error_number), where,
                cause_of_error(error_number, subject, step));
}

}  // namespace anscbbs
