#pragma once

#include <csignal>
#include <sys/resource.h>

// While it lives, no file of this process may grow past `bytes`: a full disk, as far as a
// write of a file larger than that goes. The kernel cuts such a write short, then refuses the
// rest; SIGXFSZ is ignored meanwhile, so the writer sees a failed write instead of dying.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (::getrlimit(RLIMIT_FSIZE, &m_previous) != 0)
            return;
        const rlimit limit { bytes, m_previous.rlim_max };
        m_active = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        lift();
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool isActive() const { return m_active; }
    // Room again, as when the user has cleared the disk.
    void lift()
    {
        if (m_active && ::setrlimit(RLIMIT_FSIZE, &m_previous) == 0)
            m_active = false;
    }

private:
    rlimit m_previous {};
    void (*m_previousHandler)(int) = SIG_DFL;
    bool m_active = false;
};
