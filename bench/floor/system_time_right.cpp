/*
 * Gives up CAP_SYS_TIME in the bounding set, then in the process's own sets through raw capget and
 * capset, and succeeds only when the bounding set no longer holds it.
 */
#include "system_time_right.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace korobo::bench {

bool dropSystemTimeRight() {
  if (::prctl(PR_CAPBSET_READ, CAP_SYS_TIME) == 1 && ::prctl(PR_CAPBSET_DROP, CAP_SYS_TIME) != 0)
    return false;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  // CAP_SYS_TIME is 25: word 0, bit 25.
  const unsigned bit = 1u << (CAP_SYS_TIME % 32);
  auto& set = data[CAP_SYS_TIME / 32];
  set.effective &= ~bit;
  set.permitted &= ~bit;
  set.inheritable &= ~bit;
  if (::syscall(SYS_capset, &header, data) != 0) return false;
  return ::prctl(PR_CAPBSET_READ, CAP_SYS_TIME) == 0;
}

}  // namespace korobo::bench
