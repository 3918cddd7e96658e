#pragma once
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

namespace fault {

/// Runs `body` in a forked child and waits for it. Returns the child's exit code, or 128 + the
/// signal that ended it. The child leaves through _exit, never back into the test runner; what it
/// prints on standard error shows in the test output.
int RunInChild(const std::function<int()>& body);

/// In a child: gives up root for the unprivileged "nobody" ids, so that file permissions apply
/// to it. False when that is impossible (the test then cannot observe permissions).
bool DropRootInChild();

/// In a child: mounts a fresh tmpfs of `bytes` on `dir` in a mount namespace of the child's own
/// (a user namespace too when not root), so the disk it fills is gone with the child. False when
/// namespaces are not available here (the test then cannot stage a full disk).
bool MountSmallDiskInChild(const std::string& dir, std::size_t bytes);

/// Whether the process runs as root.
bool RunningAsRoot();

}  // namespace fault
