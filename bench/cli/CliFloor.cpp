// The floor for the command-line program: the least a program does to read
// a system file and reach the locale data the window's separator comes from.
//
//   cli_floor FILE
#include <QLocale>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc != 2)
        return 2;
    const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 2;
    char buffer[1 << 16];
    long total = 0;
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
        total += got;
    close(fd);
    const char *name = std::getenv("LANG");
    const QLocale locale(QString::fromLocal8Bit(name ? name : "C"));
    return total > 0 && locale.decimalPoint().size() == 1 ? 0 : 1;
}
