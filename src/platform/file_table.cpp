#include "platform/file_table.h"

#ifdef __linux__
#include <sched.h>
#endif

namespace tunelot {

void UseOwnFileTable() {
#ifdef __linux__
  // Failing leaves the shared table, which works as well, only slower.
  static_cast<void>(unshare(CLONE_FILES));
#endif
}

}  // namespace tunelot
