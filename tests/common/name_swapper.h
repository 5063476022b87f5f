#pragma once
// Another user's program (uid 65534, no groups) that swaps two names of a
// folder of theirs without pause (renameat2 with RENAME_EXCHANGE), for a
// race against what the program under test opens by name. A forked child
// that makes only system calls; it ends by itself after a time and a count,
// when the test ends, or when the swapper goes out of scope.
#include <QByteArray>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <atomic>

class NameSwapper {
public:
    // a and b: absolute paths in a folder the other user may write.
    NameSwapper(const QByteArray &a, const QByteArray &b, int seconds = 120, long maxSwaps = 50'000'000)
    {
        void *shared = ::mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED)
            return;
        m_swaps = new (shared) std::atomic<long>(0);
        const pid_t parent = ::getpid();
        m_pid = ::fork();
        if (m_pid != 0)
            return;
        // The child: only system calls from here on.
        if (::syscall(SYS_setgroups, 0, nullptr) != 0 || ::syscall(SYS_setresgid, 65534, 65534, 65534) != 0
            || ::syscall(SYS_setresuid, 65534, 65534, 65534) != 0)
            ::_exit(2);
        // After the change of user, which would clear it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(1);
        struct timespec start {};
        ::clock_gettime(CLOCK_MONOTONIC, &start);
        for (long i = 0; i < maxSwaps; ++i) {
            if (::syscall(SYS_renameat2, AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0)
                m_swaps->fetch_add(1, std::memory_order_relaxed);
            if ((i & 1023) == 0) {
                struct timespec now {};
                ::clock_gettime(CLOCK_MONOTONIC, &now);
                if (now.tv_sec - start.tv_sec > seconds)
                    break;
            }
        }
        ::_exit(0);
    }
    ~NameSwapper()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_swaps)
            ::munmap(m_swaps, sizeof(std::atomic<long>));
    }
    NameSwapper(const NameSwapper &) = delete;
    NameSwapper &operator=(const NameSwapper &) = delete;

    bool Started() const { return m_pid > 0; }
    long Swaps() const { return m_swaps ? m_swaps->load(std::memory_order_relaxed) : 0; }

private:
    pid_t m_pid = -1;
    std::atomic<long> *m_swaps = nullptr;
};
