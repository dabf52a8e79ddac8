// Files written whole or not at all, and opened without waiting.
#include "FileTestSupport.h"
#include "Files.h"
#include "SystemText.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <poll.h>
#include <sys/wait.h>

#include <csignal>
#include <functional>
#include <memory>

// Lets a FileKind be stored in a QVariant, as the kind column of the read rows needs.
Q_DECLARE_METATYPE(FileKind)

namespace {

// Four bytes against the twelve of NewBytes: the contents tell which version survived, and the
// 5-byte limit below falls inside the new text.
const QByteArray OldBytes = "7\t8\n";
const QByteArray NewBytes = "1\t2\t3\n4\t5\t6\n";

// Runs work in a child process and returns what it gave, or "<hung>" when the
// child has not finished within the bound; a child that hangs is killed.
QByteArray InChild(const std::function<QByteArray()> &work)
{
    int ends[2];
    if (pipe(ends) != 0)
        return "<no pipe>";
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        const QByteArray out = work();
        const bool written = write(ends[1], out.constData(), size_t(out.size())) == out.size();
        // _exit leaves without the exit handlers and stdio flushing that the forked copy of the
        // test program would otherwise run a second time.
        _exit(written ? 0 : 1);
    }
    // While the parent held a writing end of its own, read would never report the end of the
    // child's output.
    close(ends[1]);
    QByteArray out;
    bool ended = false;
    // At most 100 rounds of up to 100 ms each, so a silent child is given about ten seconds. A
    // round that brings data counts too.
    for (int waited = 0; waited < 100 && !ended; ++waited) {
        pollfd ready{ends[0], POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char buffer[256];
        // A child that exits closes the last writing end, which wakes poll and makes read return
        // 0; a read error ends the loop the same way.
        const ssize_t got = read(ends[0], buffer, sizeof buffer);
        if (got > 0)
            out.append(buffer, got);
        else
            ended = true;
    }
    close(ends[0]);
    if (!ended) {
        // Killed before the wait below, which would otherwise block for as long as the child does.
        kill(child, SIGKILL);
        out = "<hung>";
    }
    waitpid(child, nullptr, 0);
    return out;
}

} // namespace

class TestFiles : public QObject {
    Q_OBJECT

private slots:
    void writesWholeOrNothing_data();
    void writesWholeOrNothing();
    void replacingKeepsModeAndLinks();
    void readRefusesWhatIsNotAFile_data();
    void readRefusesWhatIsNotAFile();
};

// Each row writes NewBytes to <dir>/x.tsv or to the path given, with what the
// row puts in the way.
void TestFiles::writesWholeOrNothing_data()
{
    // A setup that starts with old puts OldBytes at the target, limit anywhere in it caps the file
    // size, and the other words must match whole. An empty reason means the write succeeds; <dir>
    // in a reason stands for the temporary folder.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");

    QTest::newRow("a new file") << "" << "x.tsv" << "";
    QTest::newRow("over an old file") << "old" << "x.tsv" << "";
    QTest::newRow("a write that fails part of the way") << "old, limit" << "x.tsv"
                                                         << "файл больше разрешённого размера";
    QTest::newRow("a new file that fails part of the way") << "limit" << "x.tsv" << "файл больше разрешённого размера";
    QTest::newRow("missing folders") << "" << "a/b/x.tsv" << "папка «<dir>/a» не существует";
    QTest::newRow("a file where a folder should be") << "file f" << "f/x.tsv" << "«<dir>/f» не папка";
    QTest::newRow("a FIFO in its place") << "fifo" << "x.tsv" << "это не обычный файл, а именованный канал";
    QTest::newRow("a folder in its place") << "dir" << "x.tsv" << "это не обычный файл, а папка";
}

void TestFiles::writesWholeOrNothing()
{
    QFETCH(QString, setup);
    QFETCH(QString, target);
    QFETCH(QString, reason);

    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(target);
    reason.replace("<dir>", dir.path());
    if (setup.startsWith("old")) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write(OldBytes) == OldBytes.size());
    }
    if (setup == "file f") {
        QFile in(dir.filePath("f"));
        QVERIFY(in.open(QIODevice::WriteOnly));
    }
    if (setup == "fifo")
        QVERIFY(MakeFifo(path));
    if (setup == "dir")
        QVERIFY(QDir(dir.path()).mkdir(target));
    // Taken after the setup, so that whatever the row put there counts as already present.
    const QStringList before = FolderEntries(dir.path());

    QString why;
    {
        // Past the first few bytes: the new file is begun, then cut off.
        const FileSizeLimit limit(setup.contains("limit") ? 5 : RLIM_INFINITY);
        // The limit object lives only in this block, so the checks below run after its end. Five
        // bytes let a write of twelve start and then fail.
        QVERIFY(limit.ok());
        why = WriteFileAtomically(path, NewBytes);
    }
    QCOMPARE(why, reason);

    // A successful write may add the target's name and nothing else. Over an old file the name is
    // already listed, so the two listings must be equal.
    QStringList after = before;
    if (reason.isEmpty() && !after.contains(target)) {
        after << target;
        after.sort();
    }
    QCOMPARE(FolderEntries(dir.path()), after); // no stray partial file
    // A FIFO is asked for its type and not read, as opening one for reading waits for a writer.
    if (setup == "fifo")
        QVERIFY(IsFifo(path));
    else if (reason.isEmpty())
        QCOMPARE(FileBytes(path), NewBytes);
    else if (setup.startsWith("old"))
        QCOMPARE(FileBytes(path), OldBytes);
}

void TestFiles::replacingKeepsModeAndLinks()
{
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString real = dir.filePath("real.tsv");
    const QString link = dir.filePath("link.tsv");
    {
        QFile old(real);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write(OldBytes) == OldBytes.size());
    }
    // Under a umask of 022 a new file would get 0644, so 0640 shows whether the old mode was
    // carried over.
    QVERIFY(chmod(QFile::encodeName(real).constData(), 0640) == 0);
    QVERIFY(QFile::link(real, link));

    QCOMPARE(WriteFileAtomically(link, NewBytes), QString());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(FileBytes(real), NewBytes);
    struct stat status {};
    QVERIFY(stat(QFile::encodeName(real).constData(), &status) == 0);
    QCOMPARE(status.st_mode & 07777, mode_t(0640));

    // A new file has what the umask leaves of read and write for all.
    const mode_t mask = umask(022);
    // umask can only be read by setting it, so the 022 put in above gives way to the old mask at
    // once, before the new file is made.
    umask(mask);
    const QString fresh = dir.filePath("fresh.tsv");
    QCOMPARE(WriteFileAtomically(fresh, NewBytes), QString());
    QVERIFY(stat(QFile::encodeName(fresh).constData(), &status) == 0);
    QCOMPARE(status.st_mode & 07777, mode_t(0666 & ~mask));
}

void TestFiles::readRefusesWhatIsNotAFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<FileKind>("kind");

    QTest::newRow("a FIFO nobody writes to") << "<fifo>" << FileKind::Fifo;
    QTest::newRow("an endless device") << "/dev/zero" << FileKind::CharacterDevice;
    QTest::newRow("an empty device") << "/dev/null" << FileKind::CharacterDevice;
    QTest::newRow("a socket") << "<socket>" << FileKind::Socket;
    QTest::newRow("a folder") << "<folder>" << FileKind::Directory;
}

// Each read runs in a child process, so that one that waits fails the test
// rather than stopping it.
void TestFiles::readRefusesWhatIsNotAFile()
{
    QFETCH(QString, path);
    QFETCH(FileKind, kind);

    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (path == "<fifo>") {
        path = dir.filePath("fifo");
        QVERIFY(MakeFifo(path));
    }
    if (path == "<folder>")
        path = dir.path();
    // Declared out here so that the socket object outlives the read in the child.
    std::unique_ptr<SocketFile> socket;
    if (path == "<socket>") {
        path = dir.filePath("socket");
        socket = std::make_unique<SocketFile>(path);
        QVERIFY(socket->ok());
    }

    // Only bytes cross the pipe, so the child sends the problem's kind and the file's kind as two
    // numbers. A read that waits comes back as <hung> and fails the comparison.
    const QByteArray outcome = InChild([&path] {
        const SystemTextResult result = ReadSystemFile(path, CellSplit::Auto);
        const auto *problem = std::get_if<SystemTextProblem>(&result);
        if (!problem)
            return QByteArray("read a system");
        return QByteArray::number(problem->kind) + ' ' + QByteArray::number(int(problem->fileKind));
    });
    QCOMPARE(outcome, QByteArray::number(SystemTextProblem::NotRegularFile) + ' ' + QByteArray::number(int(kind)));
}

QTEST_APPLESS_MAIN(TestFiles)
#include "test_files.moc"
