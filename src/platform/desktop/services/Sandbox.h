// Sandbox: what a helper process takes on before it touches anything from outside (a server's
// answer, a picture to decode), so that a fault in the code that reads it (TLS, libcurl, an image
// codec) can neither hang, balloon nor reach past the helper. Entered once, early in the helper's
// run, and for the rest of that process; nothing here can be undone.
//
//  - Limits the kernel enforces whatever the code does: address space (the helper's own size at
//    entry plus a headroom; left out under AddressSanitizer and ThreadSanitizer, whose shadow
//    memory is terabytes of reservations), CPU seconds, the largest file it may write, no core
//    dump (it would hold what a server sent).
//  - No new privileges (PR_SET_NO_NEW_PRIVS): no set-uid program can lift it, and the two filters
//    below need it.
//  - Landlock, where the kernel has it: the file system is read-only to the helper (no file
//    created, written, truncated, renamed or removed anywhere, no program executed), apart from
//    writing /dev/null; the files it was handed open (its standard output) stay writable. From
//    Landlock ABI 4 a helper without network has no TCP either; from ABI 6 it can signal no
//    process but itself and reach no abstract socket outside.
//  - A seccomp filter, on x86-64 and AArch64: no program started (execve), no process created
//    (threads only), no tracing or reading of other processes, no mounts, namespaces, kernel
//    modules, BPF, io_uring or keyrings; without network, no socket at all, and with it only the
//    internet, local and netlink families a resolver uses. A refused call fails with EPERM; a
//    call through another architecture's numbers ends the process.
// What the kernel lacks is left out and said in the returned state; the rest still holds.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

struct SandboxPolicy {
    uint64_t AddressSpaceHeadroomBytes = 0;  // it may grow by this much from its size at entry; 0: no limit
    uint64_t MaxFileBytes = 0;               // the largest file it may write (its standard output too)
    unsigned CpuSeconds = 0;                 // of CPU before the kernel ends it; 0: no limit
    bool Network = false;                    // internet sockets, for a download
};

struct SandboxState {
    bool NoNewPrivileges = false;
    bool AddressSpaceLimited = false;
    int LandlockAbi = 0;  // 0: no Landlock in this kernel (the writes are not fenced then)
    bool SeccompFilter = false;
    std::string Describe() const;  // one line, for the log
};

SandboxState EnterSandbox(const SandboxPolicy& policy);

// The whole address space the process has mapped now, in bytes (VmSize); 0 when unknown.
uint64_t AddressSpaceInUse();

}  // namespace engine
