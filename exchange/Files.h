#pragma once

#include <QByteArrayView>
#include <QString>

// Files as the program reads and writes them: whole or not at all, and never
// waiting on something that is not a file.

enum class FileKind { Regular, Directory, Fifo, CharacterDevice, BlockDevice, Socket, Other };

// The kind of a stat mode (st_mode).
FileKind FileKindOf(unsigned mode);

// The reason a file operation failed, from its errno value, in the window's words.
QString FileErrorText(int error);

// What a path that is not a regular file names, in the window's words: «папка», «сокет»…
QString FileKindText(FileKind kind);

// Writes bytes to path as a whole or not at all: into a new file in the same
// folder, every write, the flush to the disk and the close checked, and only
// then put in the place of path. Returns an empty text, or the reason in words
// (the file that was there, if any, left as it was).
QString WriteFileAtomically(const QString &path, QByteArrayView bytes);

// An open file descriptor for reading, or why there is none.
struct OpenedFile {
    int fd = -1;
    int error = 0;                         // errno of a failed open
    FileKind kind = FileKind::Regular;     // what was found instead of a regular file
};

// Opens path for reading without waiting on it: a FIFO, a device, a socket
// or a folder is refused before anything is read from it. The descriptor is
// blocking again once it is known to be a regular file; the caller closes it.
OpenedFile OpenRegularFile(const QString &path);
