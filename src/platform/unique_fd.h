/*
 * Owns one file descriptor: a move hands it over and leaves the source at -1, and reset or
 * destruction closes it unless it is negative.
 */
#pragma once
// A file descriptor that closes itself when it goes out of scope.
#include <unistd.h>

struct UniqueFd {
    int fd = -1;
    explicit UniqueFd(int f = -1) : fd(f) {}
    ~UniqueFd() { reset(); }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    UniqueFd(UniqueFd &&other) noexcept : fd(other.release()) {}
    UniqueFd &operator=(UniqueFd &&other) noexcept
    {
        // Releasing first means a move into itself keeps the descriptor open instead of closing
        // it.
        reset(other.release());
        return *this;
    }
    void reset(int f = -1)
    {
        if (fd >= 0)
            ::close(fd);
        fd = f;
    }
    int release()
    {
        const int f = fd;
        fd = -1;
        return f;
    }
    int get() const { return fd; }
    bool valid() const { return fd >= 0; }
};
