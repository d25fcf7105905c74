#pragma once

// Process limits that make a file operation fail the way a full disk or an exhausted process
// does; each restores the old limit when it goes.

#include <csignal>
#include <sys/resource.h>

// Lowers the largest file this process may write; SIGXFSZ ignored, so the write comes up
// short instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_old;
        lowered.rlim_cur = bytes;
        m_ok = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // Whether the lower limit took effect.
    bool ok() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_handler)(int) = SIG_DFL;
    bool m_ok = false;
};

// Lets this process open no further file while it lives.
class NoFileDescriptorsLeft {
public:
    NoFileDescriptorsLeft() {
        getrlimit(RLIMIT_NOFILE, &m_old);
        rlimit none = m_old;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_NOFILE, &none);
    }
    ~NoFileDescriptorsLeft() { setrlimit(RLIMIT_NOFILE, &m_old); }
    NoFileDescriptorsLeft(const NoFileDescriptorsLeft&) = delete;
    NoFileDescriptorsLeft& operator=(const NoFileDescriptorsLeft&) = delete;

private:
    rlimit m_old{};
};
