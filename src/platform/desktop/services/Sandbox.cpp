/*
 * Takes rights away from the calling process in layers: resource limits, then no-new-privileges,
 * then Landlock for files and TCP, then a seccomp filter on system calls. EnterSandbox runs them
 * in that order, because the last two depend on no-new-privileges. A layer the kernel or
 * architecture lacks does not stop the others; SandboxState records what took hold and Describe
 * words it for a log. The filter is assembled by FilterProgram from the list in RefusedCalls plus
 * special cases for clone, clone3 and socket. None of it can be undone by the process, so whatever
 * needs the lost rights has to be done beforehand.
 */
#include "platform/desktop/services/Sandbox.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/landlock.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

namespace engine {

namespace {

// ---- limits --------------------------------------------------------------------------------------

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool ShadowMemory = true;  // terabytes reserved at start: no address-space limit fits
#else
constexpr bool ShadowMemory = false;
#endif

// Lowering the hard limit too is what makes this stick, since a process without privileges cannot
// raise it again. The kernel refuses a soft limit above the hard one, and that comes back as
// false.
bool Limit(int resource, rlim_t soft, rlim_t hard)
{
    const rlimit limit{soft, hard};
    return ::setrlimit(resource, &limit) == 0;
}

// ---- Landlock ------------------------------------------------------------------------------------
// The rights newer than Debian 12's header, by the kernel's numbers.
constexpr uint64_t FsTruncate = 1ULL << 14;  // ABI 3
constexpr uint64_t FsIoctlDev = 1ULL << 15;  // ABI 5
// Bits start again at 0 here because network rights and scopes travel in fields of their own.
// NetBindTcp and ScopeAbstractUnixSocket are both 1, so putting one in the other's field would
// compile and ask for something else.
constexpr uint64_t NetBindTcp = 1ULL << 0;   // ABI 4
constexpr uint64_t NetConnectTcp = 1ULL << 1;
constexpr uint64_t ScopeAbstractUnixSocket = 1ULL << 0;  // ABI 6
constexpr uint64_t ScopeSignal = 1ULL << 1;

// The order and width of the fields are the kernel's interface. Three 8-byte fields put HandledNet
// at offset 8 and Scoped at 16, and those offsets serve below as the sizes of the shorter forms.
struct RulesetAttributes {  // struct landlock_ruleset_attr as of ABI 6; older kernels read a prefix
    uint64_t HandledFs = 0;
    uint64_t HandledNet = 0;
    uint64_t Scoped = 0;
};

// Returns the ABI version in force, or 0 when no restriction was applied. The rules bind the
// calling thread and what it starts later, so this belongs before any worker thread. Descriptors
// opened earlier keep the rights they were opened with, which is how a process can go on writing
// to an inherited standard output while it can open no ordinary file for writing.
int EnterLandlock(bool network)
{
#if defined(SYS_landlock_create_ruleset) && defined(SYS_landlock_add_rule) && defined(SYS_landlock_restrict_self)
    // With the version flag, a null structure and size 0, the call creates nothing and returns the
    // highest ABI the kernel supports; it fails where Landlock is absent or switched off.
    const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1) return 0;
    RulesetAttributes attributes;
    // A handled right is denied everywhere unless a rule grants it. Reading files and listing
    // directories are left out on purpose of this set, so they stay possible: shared libraries,
    // certificates and configuration can still be opened.
    attributes.HandledFs = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR |
                           LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR |
                           LANDLOCK_ACCESS_FS_MAKE_REG | LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO |
                           LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
    // The kernel rejects the whole ruleset if it names a right it does not know, so each later
    // right is added only from the ABI that brought it in.
    if (abi >= 2) attributes.HandledFs |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3) attributes.HandledFs |= FsTruncate;
    if (abi >= 5) attributes.HandledFs |= FsIoctlDev;
    // Without the network, TCP bind and connect are handled and no rule grants them, so both are
    // denied. With it they stay unhandled, and Landlock leaves TCP alone.
    if (abi >= 4 && !network) attributes.HandledNet = NetBindTcp | NetConnectTcp;
    // Scoping cuts off signals to processes outside this sandbox, and connections to abstract Unix
    // sockets made outside it, which have no path that file rights could cover.
    if (abi >= 6) attributes.Scoped = ScopeAbstractUnixSocket | ScopeSignal;
    // The structure is passed only as far as the reported ABI knows it: 8 bytes for ABI 1 to 3, 16
    // for 4 and 5, 24 from 6 on. For ABI 5, for example, HandledFs and HandledNet are passed and
    // Scoped is left off.
    const size_t size = abi >= 6   ? sizeof attributes
                        : abi >= 4 ? offsetof(RulesetAttributes, Scoped)
                                   : offsetof(RulesetAttributes, HandledNet);
    const int ruleset = static_cast<int>(::syscall(SYS_landlock_create_ruleset, &attributes, size, 0));
    if (ruleset < 0) return 0;

    // Writing to /dev/null stays allowed: some libraries open it to discard output.
    if (const int devNull = ::open("/dev/null", O_PATH | O_CLOEXEC); devNull >= 0) {
        // If /dev/null cannot be opened, the rule is skipped and the sandbox is merely stricter.
        // O_PATH is enough, since the descriptor only names the file and is not written through.
        landlock_path_beneath_attr rule{};
        // A rule may grant only rights that the ruleset handles, or the kernel refuses it; hence
        // the same ABI test for truncation as above.
        rule.allowed_access = LANDLOCK_ACCESS_FS_WRITE_FILE | (abi >= 3 ? FsTruncate : 0);
        rule.parent_fd = devNull;
        ::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
        ::close(devNull);
    }
    // For a process without privileges this fails unless no-new-privileges is already set. Once it
    // succeeds the restrictions belong to the thread, and the ruleset's descriptor is no longer
    // needed.
    const bool restricted = ::syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
    ::close(ruleset);
    return restricted ? static_cast<int>(abi) : 0;
#else
    (void)network;
    // Built against headers without these calls, the program runs on and the state reports no
    // Landlock.
    return 0;
#endif
}

// ---- seccomp -------------------------------------------------------------------------------------

#if defined(__x86_64__)
constexpr uint32_t NativeArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// Little-endian only, because the filter reads the low half of an argument at the argument's own
// offset; on a big-endian machine the high half lies there.
constexpr uint32_t NativeArch = AUDIT_ARCH_AARCH64;
#else
// Zero makes EnterSeccomp return false before it builds anything, since call numbers differ
// between architectures.
constexpr uint32_t NativeArch = 0;  // no filter written for this architecture
#endif

// Calls no helper needs, each refused with EPERM (those this architecture lacks are left out).
const std::vector<long>& RefusedCalls()
{
    // Built once, on first use. The calls fall into groups: starting programs and processes,
    // reaching into other processes, mounts and namespaces, kernel modules and reboot, keys, raw
    // hardware access, clocks and host names. io_uring is here because work queued on a ring is
    // not made through system calls, so a filter would not see a socket opened that way. clone and
    // clone3 are absent because threads need them; EnterSeccomp treats them separately. A call
    // added here needs its own #ifdef, as the set of SYS_ names varies by architecture and header:
    // 64-bit ARM, for one, has no fork.
    static const std::vector<long> calls = {
#define VK_CALL(name) SYS_##name,
#ifdef SYS_execve
        VK_CALL(execve)
#endif
#ifdef SYS_execveat
            VK_CALL(execveat)
#endif
#ifdef SYS_fork
                VK_CALL(fork)
#endif
#ifdef SYS_vfork
                    VK_CALL(vfork)
#endif
#ifdef SYS_ptrace
                        VK_CALL(ptrace)
#endif
#ifdef SYS_process_vm_readv
                            VK_CALL(process_vm_readv)
#endif
#ifdef SYS_process_vm_writev
                                VK_CALL(process_vm_writev)
#endif
#ifdef SYS_process_madvise
                                    VK_CALL(process_madvise)
#endif
#ifdef SYS_pidfd_getfd
                                        VK_CALL(pidfd_getfd)
#endif
#ifdef SYS_kcmp
                                            VK_CALL(kcmp)
#endif
#ifdef SYS_mount
                                                VK_CALL(mount)
#endif
#ifdef SYS_umount2
                                                    VK_CALL(umount2)
#endif
#ifdef SYS_move_mount
                                                        VK_CALL(move_mount)
#endif
#ifdef SYS_open_tree
                                                            VK_CALL(open_tree)
#endif
#ifdef SYS_fsopen
                                                                VK_CALL(fsopen)
#endif
#ifdef SYS_fsconfig
                                                                    VK_CALL(fsconfig)
#endif
#ifdef SYS_fsmount
                                                                        VK_CALL(fsmount)
#endif
#ifdef SYS_fspick
                                                                            VK_CALL(fspick)
#endif
#ifdef SYS_mount_setattr
                                                                                VK_CALL(mount_setattr)
#endif
#ifdef SYS_pivot_root
                                                                                    VK_CALL(pivot_root)
#endif
#ifdef SYS_chroot
                                                                                        VK_CALL(chroot)
#endif
#ifdef SYS_unshare
                                                                                            VK_CALL(unshare)
#endif
#ifdef SYS_setns
                                                                                                VK_CALL(setns)
#endif
#ifdef SYS_bpf
                                                                                                    VK_CALL(bpf)
#endif
#ifdef SYS_perf_event_open
                                                                                                        VK_CALL(
                                                                                                            perf_event_open)
#endif
#ifdef SYS_userfaultfd
                                                                                                            VK_CALL(
                                                                                                                userfaultfd)
#endif
#ifdef SYS_keyctl
                                                                                                                VK_CALL(
                                                                                                                    keyctl)
#endif
#ifdef SYS_add_key
                                                                                                                    VK_CALL(
                                                                                                                        add_key)
#endif
#ifdef SYS_request_key
                                                                                                                        VK_CALL(
                                                                                                                            request_key)
#endif
#ifdef SYS_init_module
                                                                                                                            VK_CALL(
                                                                                                                                init_module)
#endif
#ifdef SYS_finit_module
                                                                                                                                VK_CALL(
                                                                                                                                    finit_module)
#endif
#ifdef SYS_delete_module
                                                                                                                                    VK_CALL(
                                                                                                                                        delete_module)
#endif
#ifdef SYS_kexec_load
                                                                                                                                        VK_CALL(
                                                                                                                                            kexec_load)
#endif
#ifdef SYS_kexec_file_load
                                                                                                                                            VK_CALL(
                                                                                                                                                kexec_file_load)
#endif
#ifdef SYS_reboot
                                                                                                                                                VK_CALL(
                                                                                                                                                    reboot)
#endif
#ifdef SYS_swapon
                                                                                                                                                    VK_CALL(
                                                                                                                                                        swapon)
#endif
#ifdef SYS_swapoff
                                                                                                                                                        VK_CALL(
                                                                                                                                                            swapoff)
#endif
#ifdef SYS_acct
                                                                                                                                                            VK_CALL(
                                                                                                                                                                acct)
#endif
#ifdef SYS_quotactl
                                                                                                                                                                VK_CALL(
                                                                                                                                                                    quotactl)
#endif
#ifdef SYS_io_uring_setup
                                                                                                                                                                    VK_CALL(
                                                                                                                                                                        io_uring_setup)
#endif
#ifdef SYS_io_uring_enter
                                                                                                                                                                        VK_CALL(
                                                                                                                                                                            io_uring_enter)
#endif
#ifdef SYS_io_uring_register
                                                                                                                                                                            VK_CALL(
                                                                                                                                                                                io_uring_register)
#endif
#ifdef SYS_name_to_handle_at
                                                                                                                                                                                VK_CALL(
                                                                                                                                                                                    name_to_handle_at)
#endif
#ifdef SYS_open_by_handle_at
                                                                                                                                                                                    VK_CALL(
                                                                                                                                                                                        open_by_handle_at)
#endif
#ifdef SYS_iopl
                                                                                                                                                                                        VK_CALL(
                                                                                                                                                                                            iopl)
#endif
#ifdef SYS_ioperm
                                                                                                                                                                                            VK_CALL(
                                                                                                                                                                                                ioperm)
#endif
#ifdef SYS_modify_ldt
                                                                                                                                                                                                VK_CALL(
                                                                                                                                                                                                    modify_ldt)
#endif
#ifdef SYS_uselib
                                                                                                                                                                                                    VK_CALL(
                                                                                                                                                                                                        uselib)
#endif
#ifdef SYS_vhangup
                                                                                                                                                                                                        VK_CALL(
                                                                                                                                                                                                            vhangup)
#endif
#ifdef SYS_syslog
                                                                                                                                                                                                            VK_CALL(
                                                                                                                                                                                                                syslog)
#endif
#ifdef SYS_settimeofday
                                                                                                                                                                                                                VK_CALL(
                                                                                                                                                                                                                    settimeofday)
#endif
#ifdef SYS_clock_settime
                                                                                                                                                                                                                    VK_CALL(
                                                                                                                                                                                                                        clock_settime)
#endif
#ifdef SYS_adjtimex
                                                                                                                                                                                                                        VK_CALL(
                                                                                                                                                                                                                            adjtimex)
#endif
#ifdef SYS_clock_adjtime
                                                                                                                                                                                                                            VK_CALL(
                                                                                                                                                                                                                                clock_adjtime)
#endif
#ifdef SYS_sethostname
                                                                                                                                                                                                                                VK_CALL(
                                                                                                                                                                                                                                    sethostname)
#endif
#ifdef SYS_setdomainname
                                                                                                                                                                                                                                    VK_CALL(
                                                                                                                                                                                                                                        setdomainname)
#endif
#ifdef SYS_mknod
                                                                                                                                                                                                                                        VK_CALL(
                                                                                                                                                                                                                                            mknod)
#endif
#ifdef SYS_mknodat
                                                                                                                                                                                                                                            VK_CALL(
                                                                                                                                                                                                                                                mknodat)
#endif
#undef VK_CALL
    };
    return calls;
}

// A classic BPF program for seccomp, written forwards: a test on the call's number runs a block
// that always returns, and the jump over that block is filled in once its length is known.
class FilterProgram {
public:
    // Replaces the accumulator, the single value the tests below look at, with the 32-bit word at
    // `offset` in seccomp_data. A test leaves it unchanged, so one load serves a whole run of
    // tests.
    void Load(uint32_t offset) { code.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset)); }
    void Return(uint32_t action) { code.push_back(BPF_STMT(BPF_RET | BPF_K, action)); }
    void ReturnIf(uint32_t value, uint32_t action)  // accumulator == value
    {
        // Jump distances count from the next instruction: 0 on a match falls into the return, 1 on
        // a mismatch steps over it. Each ReturnIf therefore costs two instructions.
        code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 0, 1));
        Return(action);
    }
    void ReturnUnless(uint32_t value, uint32_t action)  // accumulator != value
    {
        // The distances are swapped against ReturnIf, so here a match steps over the return and a
        // mismatch runs into it.
        code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 1, 0));
        Return(action);
    }
    void ReturnIfAtLeast(uint32_t value, uint32_t action)
    {
        // The comparison is unsigned, so values with the top bit set count as large and not as
        // negative.
        code.push_back(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, value, 0, 1));
        Return(action);
    }
    void ReturnIfAnyBit(uint32_t bits, uint32_t action)  // accumulator & bits
    {
        // Jumps on whether the bitwise AND is nonzero; one of several bits in `bits` is enough.
        code.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, bits, 0, 1));
        Return(action);
    }
    // if (accumulator == value) { block }, where the block always returns
    template <class Block>
    void When(uint32_t value, Block block)
    {
        // The jump is remembered by index, not by reference, because the block appends to the same
        // vector and may move its storage.
        const size_t jump = code.size();
        code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 0, 0));
        block();
        // The distance is the number of instructions the block added. The clone block adds four
        // (load, test, return, return), so with the jump at index n the size is now n + 5 and jf
        // becomes 4. The field has 8 bits, which limits a block to 255 instructions. The block
        // must end in a return, since it may have loaded an argument over the call number that
        // later tests expect.
        code[jump].jf = static_cast<uint8_t>(code.size() - jump - 1);
    }
    // Points into the vector, so the program is valid only while this object lives and nothing
    // more is appended.
    sock_fprog Program() { return {static_cast<unsigned short>(code.size()), code.data()}; }

private:
    std::vector<sock_filter> code;
};

// The call is not carried out and its caller sees -1 with errno EPERM. The error number travels in
// the low 16 bits of the action, hence the mask.
constexpr uint32_t Refused = SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA);
// ENOSYS looks like a kernel without the call, which makes a C library try its older way; EPERM
// would be taken as a final failure.
constexpr uint32_t NotThere = SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA);
// Arguments are 64 bits wide while a filter loads 32 at a time. The low word suffices for what is
// tested here: CLONE_THREAD and the socket families both fit in it.
constexpr uint32_t FirstArgument = offsetof(seccomp_data, args);  // its low word, little-endian

// The filter is a list of refusals: a call that matches no test is allowed. Returns true when the
// kernel accepted the filter, for all threads or at least for this one.
bool EnterSeccomp(bool network)
{
    if (NativeArch == 0) return false;
    FilterProgram f;
    f.Load(offsetof(seccomp_data, arch));
    // This has to come before any test of a number, because the same number means different calls
    // on different architectures: 11 is munmap on x86-64 but execve in the 32-bit table, which a
    // 64-bit process can still reach.
    f.ReturnUnless(NativeArch, SECCOMP_RET_KILL_PROCESS);  // no way round through other numbers
    f.Load(offsetof(seccomp_data, nr));
#if defined(__x86_64__)
    // x32 calls report the same architecture as ordinary ones but carry this extra bit, so they
    // pass the check above and would match nothing below: fork, 57, would arrive as 0x40000039.
    f.ReturnIfAtLeast(0x40000000U, SECCOMP_RET_KILL_PROCESS);  // the x32 numbers
#endif
    // The accumulator still holds the call number here and through the tests that follow; a load
    // placed between them would break every later comparison.
    for (const long call : RefusedCalls()) f.ReturnIf(static_cast<uint32_t>(call), Refused);
#ifdef SYS_clone3
    // Its flags are in memory, out of a filter's reach: the C library falls back to clone.
    f.ReturnIf(SYS_clone3, NotThere);
#endif
    // Threads and new processes come through the same call and differ in the flags, its first
    // argument. pthread_create sets CLONE_THREAD and goes through; a fork made by way of clone
    // does not set it and gets EPERM.
    f.When(SYS_clone, [&f] {
        f.Load(FirstArgument);
        f.ReturnIfAnyBit(CLONE_THREAD, SECCOMP_RET_ALLOW);  // a thread of this process
        f.Return(Refused);                                  // a new process
    });
    // Without the network no socket of any family can be made, local ones included. Sockets
    // already open are not affected, as only their creation is tested.
    f.When(SYS_socket, [&f, network] {
        if (network) {
            f.Load(FirstArgument);
            // The last two serve name lookup: the C library's resolver may ask a local service
            // over a Unix socket, and it uses netlink to learn which addresses this machine has.
            for (const uint32_t family : {AF_INET, AF_INET6, AF_UNIX, AF_NETLINK})
                f.ReturnIf(family, SECCOMP_RET_ALLOW);
        }
        f.Return(Refused);
    });
    // Also the guard at the end: the kernel rejects a filter that could run off its last
    // instruction.
    f.Return(SECCOMP_RET_ALLOW);

    // `f` must outlive both attempts below, since the structure only points at its instructions.
    sock_fprog program = f.Program();
    // Every thread at once (a sanitizer's own thread is already running); else this one.
    if (::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) == 0) return true;
    // Reached when the first call fails outright, or when it returns the id of a thread that could
    // not be brought in line, which is why only 0 counts as success there. This older call covers
    // the calling thread and those it starts later.
    return ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

}  // namespace

// The size of everything mapped, in bytes, or 0 when it cannot be learned; the caller must take 0
// as unknown, not as an empty process.
uint64_t AddressSpaceInUse()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // rfind from position 0 tests only the start of the line. stoull skips the padding and stops
    // at the unit, so the line "VmSize:  1234 kB" gives 1234 * 1024 = 1263616.
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;  // "VmSize:  1234 kB"
    return 0;
}

// Each layer is named whether or not it holds, so a log line shows what is missing too, as in "no
// new privileges, address space limited, Landlock ABI 4, seccomp filter".
std::string SandboxState::Describe() const
{
    std::string text = NoNewPrivileges ? "no new privileges" : "new privileges possible";
    text += AddressSpaceLimited ? ", address space limited" : ", address space unlimited";
    text += LandlockAbi > 0 ? ", Landlock ABI " + std::to_string(LandlockAbi) : ", no Landlock";
    text += SeccompFilter ? ", seccomp filter" : ", no seccomp filter";
    return text;
}

// Does not fail as a whole: the caller has to look at the returned state if it wants to insist on
// a layer. The results of the core, file-size and CPU limits are not recorded there.
SandboxState EnterSandbox(const SandboxPolicy& policy)
{
    SandboxState state;
    // A crash then leaves no core file with the contents of this process's memory.
    Limit(RLIMIT_CORE, 0, 0);
    // Holds for regular files, also through a descriptor inherited at the start, so it caps what
    // can be written to a redirected standard output. A pipe is not subject to it.
    Limit(RLIMIT_FSIZE, policy.MaxFileBytes, policy.MaxFileBytes);
    // Counts processor time, not elapsed time, so a process waiting on the network does not use it
    // up. With 10 seconds, SIGXCPU comes at 10 and the kernel kills at 11; zero sets no limit.
    if (policy.CpuSeconds > 0) Limit(RLIMIT_CPU, policy.CpuSeconds, policy.CpuSeconds + 1);
    if (policy.AddressSpaceHeadroomBytes > 0 && !ShadowMemory) {
        // The limit counts all mappings, program and libraries included, so it is set relative to
        // what is mapped now: 200 MiB in use and 96 MiB of headroom give 296 MiB. Beyond that, new
        // mappings fail with ENOMEM.
        const uint64_t now = AddressSpaceInUse();
        // With the size unknown, the headroom alone could lie below what is already mapped and
        // make every further mapping fail, so the limit is left off and the state says so.
        if (now > 0) {
            const rlim_t limit = now + policy.AddressSpaceHeadroomBytes;
            state.AddressSpaceLimited = Limit(RLIMIT_AS, limit, limit);
        }
    }
    // From here on, running a set-user-ID program brings no extra rights, and the setting cannot
    // be taken back. The kernel asks for it before an unprivileged process may restrict itself
    // with Landlock or seccomp.
    state.NoNewPrivileges = ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0;
    if (state.NoNewPrivileges) {  // both filters need it
        state.LandlockAbi = EnterLandlock(policy.Network);
        state.SeccompFilter = EnterSeccomp(policy.Network);
    }
    return state;
}

}  // namespace engine
