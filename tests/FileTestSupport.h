#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

// Files in the states that make reading or writing fail, shared by the suites.

// While it lives, no file of this process grows past the given size: a write
// beyond it fails with EFBIG (the signal that would end the process is
// ignored), as a write onto a full disk fails part of the way.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
    bool ok_ = false;
};

// A listening Unix socket at path, closed and removed with the object.
class SocketFile {
public:
    explicit SocketFile(const QString &path) : name_(QFile::encodeName(path))
    {
        const QByteArray &name = name_;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0 || size_t(name.size()) >= sizeof address.sun_path)
            return;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        ok_ = bind(fd_, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 && listen(fd_, 1) == 0;
    }
    ~SocketFile()
    {
        if (fd_ >= 0)
            close(fd_);
        if (ok_)
            unlink(name_.constData());
    }
    SocketFile(const SocketFile &) = delete;
    SocketFile &operator=(const SocketFile &) = delete;

    bool ok() const { return ok_; }

private:
    QByteArray name_;
    int fd_ = -1;
    bool ok_ = false;
};

inline bool MakeFifo(const QString &path)
{
    return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

inline bool IsFifo(const QString &path)
{
    struct stat status {};
    return stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// Everything in a folder, hidden names included: what a failed write must not leave behind.
inline QStringList FolderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

inline QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}
