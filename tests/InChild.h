#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ftw.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <iostream>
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

// Runs `body` in a forked child after `prepare` and tells whether all of the
// child's checks passed; the child prints its own failures. A child that hangs
// is ended after a minute, and fails.
inline bool PassesInChild(const std::function<void()>& prepare, const std::function<void()>& body) {
    std::cout.flush();
    std::fflush(nullptr);
    const int failedBefore = FailedParts();
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        ::alarm(60);
        prepare();
        body();
        std::cout.flush();
        std::fflush(nullptr);
        ::_exit(FailedParts() == failedBefore ? 0 : 1);
    }
    int status = 0;
    pid_t waited;
    while ((waited = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    return waited == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
        std::cout.flush();
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::alarm(60);
            ::close(up_[0]);
            ::close(down_[1]);
            body(*this);
            std::fflush(nullptr);
            ::_exit(0);
        }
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
        int status = 0;
        pid_t waited;
        while ((waited = ::waitpid(pid_, &status, WUNTRACED)) < 0 && errno == EINTR) {
        }
        return waited == pid_ && WIFSTOPPED(status);
    }
    // Ends the child (SIGKILL) unless it has ended already, and reaps it.
    void end() {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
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

} // namespace scrubbix::testing
