/*
 * Tries the displays before Qt starts and words the reason when none can be reached.
 * MissingDisplay takes the names from the arguments and the environment, then opens real
 * connections, X11 before Wayland, and closes each one again at once. An empty string stands for
 * an unset name on the way in and for nothing to report on the way out.
 */
#include "MissingDisplay.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace {

std::string Environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

// The value after -name (or --name) among the arguments Qt reads.
std::string Argument(int argc, char **argv, std::string_view name)
{
    // Stops one short of the end so that argv[i + 1] is a real argument; a trailing "-display"
    // with no value counts as not given.
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument.starts_with("--"))
            argument.remove_prefix(1);
        if (argument.starts_with('-') && argument.substr(1) == name)
            return argv[i + 1];
    }
    return "";
}

// Connects and authenticates as Qt's xcb platform would.
bool CanOpenX11(const std::string &name)
{
    xcb_connection_t *connection = xcb_connect(name.c_str(), nullptr);
    // xcb_connect reports failure through the object it returns, not through null, so a failed
    // connection is disconnected as well.
    const bool opened = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return opened;
}

// A Wayland display is a socket, by absolute path or in XDG_RUNTIME_DIR; the
// protocol has no handshake beyond connecting to it.
bool CanOpenWayland(const std::string &name)
{
    std::string path = name;
    // With XDG_RUNTIME_DIR at /run/user/1000, "wayland-0" becomes /run/user/1000/wayland-0.
    if (!name.starts_with('/')) {
        const std::string runtimeDir = Environment("XDG_RUNTIME_DIR");
        if (runtimeDir.empty())
            return false;
        path = runtimeDir + '/' + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path that exactly fills sun_path is refused too: copy writes no terminator, so one zeroed
    // byte must remain.
    if (path.size() >= sizeof address.sun_path)
        return false;
    path.copy(address.sun_path, path.size());
    const int socketFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketFd < 0)
        return false;
    const bool opened = connect(socketFd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    close(socketFd);
    return opened;
}

} // namespace

std::string MissingDisplay(int argc, char **argv)
{
    if (!Environment("QT_QPA_PLATFORM").empty() || !Argument(argc, argv, "platform").empty())
        return {};
    std::string x11 = Argument(argc, argv, "display");
    if (x11.empty())
        x11 = Environment("DISPLAY");
    const std::string wayland = Environment("WAYLAND_DISPLAY");

    if (x11.empty() && wayland.empty())
        return "no display: DISPLAY and WAYLAND_DISPLAY are not set";
    if ((!x11.empty() && CanOpenX11(x11)) || (!wayland.empty() && CanOpenWayland(wayland)))
        return {};
    if (wayland.empty())
        return "cannot open display " + x11;
    if (x11.empty())
        return "cannot open Wayland display " + wayland;
    return "cannot open display " + x11 + " nor Wayland display " + wayland;
}
