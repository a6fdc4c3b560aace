#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace scrubbix::testing {

// The failed checks of the running test so far.
inline int FailedParts() {
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i)
        failed += result->GetTestPartResult(i).failed() ? 1 : 0;
    return failed;
}

// Forks a child that runs `body` and then exits with status 0, unless the body
// ends the process itself; a child that hangs is ended after a minute. The
// child's pid, or -1 where it could not be made.
inline pid_t ForkRunning(const std::function<void()>& body) {
    std::cout.flush();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(60);
        body();
        std::cout.flush();
        std::fflush(nullptr);
        ::_exit(0);
    }
    return pid;
}

// Waits for a child (with WUNTRACED, also until it stops); its wait status, or
// -1 where there is no such child.
inline int Reaped(pid_t pid, int options = 0) {
    int status = 0;
    pid_t waited;
    while ((waited = ::waitpid(pid, &status, options)) < 0 && errno == EINTR) {
    }
    return waited == pid ? status : -1;
}

// Runs `body` in a forked child after `prepare` and tells whether all of the
// child's checks passed; the child prints its own failures. A child that hangs
// is ended after a minute, and fails.
inline bool PassesInChild(const std::function<void()>& prepare, const std::function<void()>& body) {
    const int failedBefore = FailedParts();
    const pid_t pid = ForkRunning([&] {
        prepare();
        body();
        std::cout.flush();
        std::fflush(nullptr);
        ::_exit(FailedParts() == failedBefore ? 0 : 1);
    });
    if (pid < 0)
        return false;
    const int status = Reaped(pid);
    return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// How a forked child ended that ran `body` as a program runs: its exit status
// (-1 where a signal ended it), the signal, and what it wrote to standard error.
struct ChildEnd {
    int exitStatus = -1;
    int signal = 0;
    std::string err;
};

// Runs `body` in a forked child, which exits with status 0 after it unless the
// body ends the process itself. A child that hangs is ended after a minute.
inline ChildEnd EndOfChild(const std::function<void()>& body) {
    std::FILE* err = std::tmpfile();
    if (!err)
        return {};
    const pid_t pid = ForkRunning([&] {
        ::dup2(::fileno(err), STDERR_FILENO);
        body();
    });
    if (pid < 0) {
        std::fclose(err);
        return {};
    }
    const int status = Reaped(pid);
    ChildEnd end;
    if (status >= 0 && WIFEXITED(status))
        end.exitStatus = WEXITSTATUS(status);
    if (status >= 0 && WIFSIGNALED(status))
        end.signal = WTERMSIG(status);
    std::rewind(err);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, err)) > 0;)
        end.err.append(buffer, n);
    std::fclose(err);
    return end;
}

// Another process beside the test, as a second game on this machine: `body`
// runs in a forked child, which tells the test where it stands (tell) and
// waits for the test's word (awaitWord). The child is ended (SIGKILL) and
// reaped when the object goes, at the latest; one left on its own ends after
// a minute, so a test that fails part-way never leaves it behind.
class OtherProcess {
public:
    explicit OtherProcess(const std::function<void(const OtherProcess&)>& body) {
        if (::pipe(up_) != 0 || ::pipe(down_) != 0)
            return;
        pid_ = ForkRunning([&] {
            ::close(up_[0]);
            ::close(down_[1]);
            body(*this);
        });
        ::close(up_[1]);
        ::close(down_[0]);
    }
    ~OtherProcess() {
        end();
        ::close(up_[0]);
        ::close(down_[1]);
    }
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // In the child.
    void tell(char word) const { (void)!::write(up_[1], &word, 1); }
    char awaitWord() const { return readOne(down_[0]); }

    // In the test: the child's next word; 0 once it has ended without one.
    char heard() const { return readOne(up_[0]); }
    void say(char word) const { (void)!::write(down_[1], &word, 1); }
    // Sends a signal; for SIGSTOP, waits until the child has stopped.
    bool signal(int number) const {
        if (pid_ <= 0 || ::kill(pid_, number) != 0)
            return false;
        return number != SIGSTOP || awaitStopped();
    }
    // Waits until the child has stopped (SIGSTOP, its own raise included).
    bool awaitStopped() const {
        const int status = Reaped(pid_, WUNTRACED);
        return status >= 0 && WIFSTOPPED(status);
    }
    // Ends the child (SIGKILL) unless it has ended already, and reaps it.
    void end() {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        Reaped(pid_);
        pid_ = -1;
    }

private:
    static char readOne(int fd) {
        char word = 0;
        ssize_t n;
        while ((n = ::read(fd, &word, 1)) < 0 && errno == EINTR) {
        }
        return n == 1 ? word : '\0';
    }
    int up_[2] = {-1, -1};   // child to test
    int down_[2] = {-1, -1}; // test to child
    pid_t pid_ = -1;
};

// In the child: runs as the unprivileged user nobody (65534) where the tests
// run as root, who would get past any permission; the folder trees given are
// handed to that user first. As any other user, the child runs as that user.
inline std::function<void()> AsUnprivileged(const QStringList& trees) {
    return [trees] {
        if (::geteuid() != 0)
            return;
        constexpr uid_t nobody = 65534;
        const auto handOver = [](const char* path, const struct stat*, int, FTW*) {
            return ::lchown(path, nobody, nobody) == 0 ? 0 : -1;
        };
        for (const QString& tree : trees) {
            if (::nftw(QFile::encodeName(tree).constData(), handOver, 16, FTW_PHYS) != 0) {
                std::perror("handing a folder to nobody");
                ::_exit(2);
            }
        }
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
            std::perror("dropping to nobody");
            ::_exit(2);
        }
    };
}

inline std::function<void()> AsUnprivileged(const QString& tree) { return AsUnprivileged(QStringList{tree}); }

// In the child: files can grow to `bytes` only, as on a full disk; a write
// past it fails with EFBIG instead of ending the process.
inline std::function<void()> WithFileSizeLimit(rlim_t bytes) {
    return [bytes] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            std::perror("setrlimit");
            ::_exit(2);
        }
    };
}

// Whether the tests run under AddressSanitizer, whose own allocator ends the
// process where memory runs out instead of failing the allocation.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderAddressSanitizer = true;
#else
constexpr bool UnderAddressSanitizer = false;
#endif

// The address space this process uses now, in bytes.
inline rlim_t AddressSpaceInUse() {
    unsigned long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE));
}

// In the child: from now on the process can take only `bytes` more address
// space, as on a machine whose memory is scarce (prlimit --as); an allocation
// past it fails. Only the soft limit moves, so the child can lift it again.
inline void LeaveAddressSpace(rlim_t bytes) {
    rlimit limit{};
    ::getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = AddressSpaceInUse() + bytes;
    if (::setrlimit(RLIMIT_AS, &limit) != 0) {
        std::perror("setrlimit");
        ::_exit(2);
    }
}

inline void LiftAddressSpaceLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_AS, &limit);
}

// Takes every block the allocator still holds, largest first, linked through
// the blocks themselves; GiveBack returns them.
inline void* TakeAllMemory() {
    void* taken = nullptr; // each block holds the one taken before it
    const auto takeAll = [&](size_t size) {
        while (void* block = std::malloc(size)) {
            *static_cast<void**>(block) = taken;
            taken = block;
        }
    };
    for (size_t size = size_t(1) << 20; size > 1024; size /= 2)
        takeAll(size);
    // The allocator keeps small free blocks by their exact size.
    for (size_t size = 1024; size >= sizeof(void*); size -= sizeof(void*))
        takeAll(size);
    return taken;
}

inline void GiveBack(void* taken) {
    while (taken) {
        void* next = *static_cast<void**>(taken);
        std::free(taken);
        taken = next;
    }
}

// In the child: from now on only `bytes` of memory can be had, whatever the
// process freed before: the address space is closed at what is in use, and
// every block the allocator still holds is taken, but for one of `bytes` that
// is given back. What fails first no longer depends on the tests run before.
// The blocks are never given back: the child ends with them.
inline void LeaveOnlyMemory(size_t bytes) {
    void* spare = bytes > 0 ? std::malloc(bytes) : nullptr;
    LeaveAddressSpace(0);
    TakeAllMemory();
    std::free(spare);
}

} // namespace scrubbix::testing
