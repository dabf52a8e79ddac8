/*
 * Writes a whole file in place of a path, opens regular files for reading, and turns errno values
 * and file kinds into the window's Russian words. A save resolves links and refuses a target that
 * is not a regular file. It then takes a NewFile through create, setMode when replacing, write,
 * finish and place, and stops at the first nonzero errno. That order matters, because finish
 * closes the descriptor setMode and write need, and gives the file the name that place renames.
 * Opening for reading tells a descriptor, an errno and an unsuitable kind apart through
 * OpenedFile.
 */
#include "Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// The file a link leads to, so that saving replaces that file and the link stays.
QString FollowLinks(const QString &path)
{
    // A link whose target is missing resolves to the missing path, so a save creates the file
    // there. The depth limit ends a ring of links; the path is then returned unresolved, and the
    // caller's stat supplies the error.
    QFileInfo info(path);
    for (int depth = 0; info.isSymLink() && depth < 40; ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.absoluteFilePath();
}

// Why a file could not be made in the folder of path: the first folder on the
// way that is missing or not a folder, else the reason of error.
QString PathProblem(const QString &path, int error)
{
    // ENOENT and ENOTDIR do not tell which part of the path is at fault, so the folders are tried
    // from the root down. For /a/b/c.txt with /a present and /a/b absent, the text names /a/b.
    // When all the folders check out, the plain text for the errno is used.
    if (error == ENOENT || error == ENOTDIR) {
        const QString folder = QFileInfo(path).absolutePath();
        QString prefix;
        for (const QString &part : folder.split(u'/', Qt::SkipEmptyParts)) {
            prefix += u'/' + part;
            const QFileInfo step(prefix);
            if (!step.exists())
                return QStringLiteral("папка «%1» не существует").arg(QDir::toNativeSeparators(prefix));
            if (!step.isDir())
                return QStringLiteral("«%1» не папка").arg(QDir::toNativeSeparators(prefix));
        }
    }
    return FileErrorText(error);
}

QString NotRegularText(FileKind kind)
{
    return QStringLiteral("это не обычный файл, а %1").arg(FileKindText(kind));
}

// The new file while it is written: unnamed until it is whole, so that an
// interrupted save leaves nothing behind; removed again unless it was put in place.
class NewFile {
public:
    ~NewFile()
    {
        // An unnamed file disappears with its last descriptor, so closing is enough for it. A
        // named one has to be unlinked as well, unless place has already renamed it.
        if (fd_ >= 0)
            ::close(fd_);
        if (!name_.isEmpty() && !placed_)
            ::unlink(name_.constData());
    }

    // 0, or the errno of the failure.
    int create(const QByteArray &folder, const QByteArray &finalName, mode_t mode)
    {
        // With O_TMPFILE the path given is the folder, not a file name; finish links the result
        // into that folder later.
        fd_ = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            unnamed_ = true;
            return 0;
        }
        // Not every file system makes unnamed files: a named one, then.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return errno;
        for (int attempt = 0; attempt < 100; ++attempt) {
            name_ = TemporaryName(finalName);
            // O_EXCL makes the open fail with EEXIST when the name is taken, so no existing file
            // is opened or overwritten. Another random name is then tried, up to 100 times.
            fd_ = ::open(name_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd_ >= 0)
                return 0;
            if (errno != EEXIST)
                break;
        }
        // The errno is saved before anything else can change it. Clearing the name keeps the
        // destructor from unlinking a file this object did not create.
        const int error = errno;
        name_.clear();
        return error;
    }

    // fchmod is not subject to the umask, unlike the mode given to open, so the bits are set
    // exactly as passed.
    int setMode(mode_t mode) { return ::fchmod(fd_, mode) == 0 ? 0 : errno; }

    int write(QByteArrayView bytes)
    {
        const char *next = bytes.data();
        qsizetype left = bytes.size();
        while (left > 0) {
            // One call may take fewer bytes than offered, so the loop goes on from where it
            // stopped. Requests are capped at 1 GiB; a signal just repeats the call, and a result
            // of 0 becomes EIO instead of looping forever. Empty input writes nothing and
            // succeeds.
            const ssize_t written = ::write(fd_, next, size_t(std::min<qsizetype>(left, qsizetype(1) << 30)));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return written < 0 ? errno : EIO;
            next += written;
            left -= written;
        }
        return 0;
    }

    // Flushed to the disk and closed, each checked: a full disk may show only here.
    int finish(const QByteArray &finalName)
    {
        // EINVAL means the descriptor does not support syncing, which is not treated as a failed
        // save.
        if (::fsync(fd_) != 0 && errno != EINVAL)
            return errno;
        if (unnamed_) {
            // linkat cannot replace an existing name, so the file first gets a temporary one and
            // place renames it over the target. The /proc/self/fd entry is a symbolic link to the
            // open file, hence AT_SYMLINK_FOLLOW.
            name_ = TemporaryName(finalName);
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name_.constData(), AT_SYMLINK_FOLLOW) != 0) {
                const int error = errno;
                name_.clear();
                return error;
            }
        }
        // The field is reset before closing so the destructor cannot close the same number twice.
        // On Linux the descriptor is released even when close reports EINTR, so that is neither
        // retried nor counted as a failure.
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0 && errno != EINTR)
            return errno;
        return 0;
    }

    int place(const QByteArray &finalName)
    {
        // The rename swaps the directory entry in one step: other processes find the old file or
        // the complete new one. It needs both names on one file system, which is why the temporary
        // name lies in the target's folder.
        if (::rename(name_.constData(), finalName.constData()) != 0)
            return errno;
        placed_ = true;
        return 0;
    }

private:
    static QByteArray TemporaryName(const QByteArray &finalName)
    {
        // The folder part is kept and the name gets a leading dot and a random base-36 suffix:
        // /d/s.txt with the number 35 gives /d/.s.txt.z.
        const qsizetype slash = finalName.lastIndexOf('/');
        return finalName.left(slash + 1) + '.' + finalName.mid(slash + 1) + '.'
               + QByteArray::number(QRandomGenerator::global()->generate(), 36);
    }

    int fd_ = -1;
    // True when create made a file without a name, which tells finish to link it.
    bool unnamed_ = false;
    // Empty while there is no directory entry for the destructor to remove.
    QByteArray name_;
    bool placed_ = false;
};

// Makes the rename itself lasting; a folder that cannot be flushed is no reason to fail.
void FlushFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

FileKind FileKindOf(unsigned mode)
{
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Directory;
    if (S_ISFIFO(mode))
        return FileKind::Fifo;
    if (S_ISCHR(mode))
        return FileKind::CharacterDevice;
    if (S_ISBLK(mode))
        return FileKind::BlockDevice;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    return FileKind::Other;
}

QString FileErrorText(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("на диске нет места");
    case EDQUOT:
        return QStringLiteral("исчерпана дисковая квота");
    case EFBIG:
        return QStringLiteral("файл больше разрешённого размера");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет доступа");
    case EROFS:
        return QStringLiteral("диск доступен только для чтения");
    case ENOENT:
        return QStringLiteral("такого файла нет");
    case ENOTDIR:
        return QStringLiteral("часть пути не папка");
    case EISDIR:
        return QStringLiteral("это папка");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя");
    case ELOOP:
        return QStringLiteral("слишком много символических ссылок");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("открыто слишком много файлов");
    case ENOMEM:
        return QStringLiteral("не хватает памяти");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("файл занят");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("устройство недоступно");
    // An errno without a text of its own keeps its number beside the C library's message, so it
    // can still be identified.
    default:
        return QStringLiteral("системная ошибка %1 (%2)").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

QString FileKindText(FileKind kind)
{
    switch (kind) {
    case FileKind::Regular:
        return QStringLiteral("обычный файл");
    case FileKind::Directory:
        return QStringLiteral("папка");
    case FileKind::Fifo:
        return QStringLiteral("именованный канал");
    case FileKind::CharacterDevice:
    case FileKind::BlockDevice:
        return QStringLiteral("устройство");
    case FileKind::Socket:
        return QStringLiteral("сокет");
    case FileKind::Other:
        break;
    }
    return QStringLiteral("неизвестный объект");
}

QString WriteFileAtomically(const QString &path, QByteArrayView bytes)
{
    const QString target = FollowLinks(path);
    const QByteArray finalName = QFile::encodeName(target);
    struct stat old {};
    const bool exists = ::stat(finalName.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return NotRegularText(FileKindOf(old.st_mode));
    // ENOENT goes on, since it is the normal case of a new file. If a folder is what is missing,
    // create fails next and PathProblem names it.
    if (!exists && errno != ENOENT)
        return PathProblem(target, errno);

    // A new file gets the permissions the user's umask gives; a replaced one keeps its own.
    NewFile file;
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    // When replacing, the new file is open to its owner alone until setMode copies the old
    // permission bits. Otherwise the umask trims 0666: a umask of 022 leaves 0644.
    int error = file.create(folder, finalName, exists ? 0600 : 0666);
    if (error != 0)
        return PathProblem(target, error);
    if (exists)
        error = file.setMode(old.st_mode & 07777);
    if (error == 0)
        error = file.write(bytes);
    if (error == 0)
        error = file.finish(finalName);
    if (error == 0)
        error = file.place(finalName);
    // On this return the destructor removes the temporary file, and the target has not been
    // touched.
    if (error != 0)
        return FileErrorText(error);
    FlushFolder(folder);
    return {};
}

OpenedFile OpenRegularFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    OpenedFile opened;
    struct stat status {};
    // Without O_NONBLOCK, opening a FIFO that has no writer would wait for one. O_NOCTTY keeps a
    // terminal from becoming the controlling terminal of the process.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, because the stat below may overwrite errno.
        opened.error = errno;
        // A socket cannot be opened at all: say what it is rather than why.
        if (::stat(name.constData(), &status) == 0 && !S_ISREG(status.st_mode)) {
            opened.error = 0;
            opened.kind = FileKindOf(status.st_mode);
        }
        return opened;
    }
    // The check is made on the descriptor, so it describes the very object that was opened even if
    // the path is renamed meanwhile. A folder opens for reading without error and is turned away
    // here.
    if (::fstat(fd, &status) != 0) {
        opened.error = errno;
    } else if (!S_ISREG(status.st_mode)) {
        opened.kind = FileKindOf(status.st_mode);
    } else if (const int flags = ::fcntl(fd, F_GETFL); flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        opened.error = errno;
    } else {
        opened.fd = fd;
        return opened;
    }
    ::close(fd);
    return opened;
}
