#include "ClipboardText.h"

#include "SystemText.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QtGui/qguiapplication_platform.h>

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Qt's own wait for a clipboard owner under X11.
constexpr int AnswerTimeoutMs = 5000;

const QString PlainText = QStringLiteral("text/plain");
const QString Utf8Text = QStringLiteral("text/plain;charset=utf-8");

ClipboardText FromBytes(const QByteArray &bytes)
{
    if (bytes.size() > MaxSystemTextBytes)
        return {ClipboardText::TooLarge, {}, bytes.size()};
    if (bytes.isEmpty())
        return {};
    return {ClipboardText::Text, QString::fromUtf8(bytes), bytes.size()};
}

// Through Qt: this program's own clipboard, or a platform other than X11.
// The list of forms is asked for once, and then one form only: Qt's text()
// asks for two and a list of files besides, each waiting on its own.
ClipboardText ReadThroughQt(const QMimeData *data)
{
    if (!data)
        return {};
    const QStringList forms = data->formats();
    if (forms.contains(Utf8Text))
        return FromBytes(data->data(Utf8Text));
    if (forms.contains(PlainText))
        return FromBytes(data->data(PlainText));
    return {};
}

struct XcbDisconnect {
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};
using XcbConnection = std::unique_ptr<xcb_connection_t, XcbDisconnect>;

template <class Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
{
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t ClipboardOwner(xcb_connection_t *connection)
{
    const xcb_atom_t clipboard = Atom(connection, "CLIPBOARD");
    const XcbReply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, clipboard), nullptr), &std::free);
    return reply ? reply->owner : XCB_NONE;
}

// Qt's connection to the X server, when the program runs on one.
xcb_connection_t *QtConnection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The X11 clipboard's text as UTF-8, asked for on a connection of this
// function's own, so that every wait is its own too: at most one time-out
// for each answer of the owner, and no more of the text kept than a system
// file may hold (a larger one is still taken to its end, so that the owner
// is free again).
struct X11Text {
    enum State { NoOwner, NoAnswer, Read, Unknown };
    State state = Unknown;
    QByteArray bytes; // at most MaxSystemTextBytes + 1 of them
    qint64 size = 0;  // all there were
};

using EventTest = bool (*)(const xcb_generic_event_t *event, xcb_window_t window, xcb_atom_t property);

xcb_generic_event_t *WaitForEvent(xcb_connection_t *connection, EventTest wanted, xcb_window_t window,
                                  xcb_atom_t property)
{
    const QDeadlineTimer deadline(AnswerTimeoutMs);
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            if (wanted(event, window, property))
                return event;
            std::free(event);
        }
        if (xcb_connection_has_error(connection) || deadline.hasExpired())
            return nullptr;
        pollfd ready{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&ready, 1, int(deadline.remainingTime()));
    }
}

bool SelectionNotified(const xcb_generic_event_t *event, xcb_window_t window, xcb_atom_t)
{
    return (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY
           && reinterpret_cast<const xcb_selection_notify_event_t *>(event)->requestor == window;
}

bool PropertyWritten(const xcb_generic_event_t *event, xcb_window_t window, xcb_atom_t property)
{
    const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
    return (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && notify->window == window
           && notify->atom == property && notify->state == XCB_PROPERTY_NEW_VALUE;
}

// Reads the property whole and deletes it; false when it is gone.
bool TakeProperty(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property, X11Text &text)
{
    const XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4),
                               nullptr),
        &std::free);
    if (!reply)
        return false;
    const int length = xcb_get_property_value_length(reply.get());
    const qsizetype room = MaxSystemTextBytes + 1 - text.bytes.size();
    text.bytes.append(static_cast<const char *>(xcb_get_property_value(reply.get())), std::min<qsizetype>(length, room));
    text.size += length;
    return true;
}

X11Text ReadX11Text()
{
    xcb_connection_t *qt = QtConnection();
    if (!qt)
        return {};
    if (ClipboardOwner(qt) == XCB_NONE)
        return {X11Text::NoOwner, {}, 0};

    int screenNumber = 0;
    const XcbConnection connection(xcb_connect(nullptr, &screenNumber));
    xcb_connection_t *c = connection.get();
    if (xcb_connection_has_error(c))
        return {};
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return {};

    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    const xcb_atom_t clipboard = Atom(c, "CLIPBOARD");
    const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    const xcb_atom_t incremental = Atom(c, "INCR");
    const xcb_atom_t property = Atom(c, "MERELDANT_CLIPBOARD");
    xcb_convert_selection(c, window, clipboard, utf8, property, XCB_CURRENT_TIME);
    xcb_flush(c);

    X11Text text{X11Text::NoAnswer, {}, 0};
    const XcbReply<xcb_generic_event_t> notified(WaitForEvent(c, SelectionNotified, window, property), &std::free);
    if (!notified)
        return text;
    // An owner that has no UTF-8 for us may still have older forms of text: Qt asks for those.
    if (reinterpret_cast<const xcb_selection_notify_event_t *>(notified.get())->property == XCB_NONE)
        return {};

    const XcbReply<xcb_get_property_reply_t> head(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr),
        &std::free);
    if (!head)
        return text;
    if (head->type != incremental) {
        // All of it is there already; a text too large is not even read.
        if (head->bytes_after > MaxSystemTextBytes)
            return {X11Text::Read, {}, qint64(head->bytes_after)};
        text.state = TakeProperty(c, window, property, text) ? X11Text::Read : X11Text::NoAnswer;
        return text;
    }
    // In parts: each part is asked for by deleting the last one, and an empty part ends it.
    xcb_delete_property(c, window, property);
    xcb_flush(c);
    for (;;) {
        const XcbReply<xcb_generic_event_t> written(WaitForEvent(c, PropertyWritten, window, property), &std::free);
        const qint64 before = text.size;
        if (!written || !TakeProperty(c, window, property, text))
            return {X11Text::NoAnswer, {}, 0};
        xcb_flush(c);
        if (text.size == before) {
            text.state = X11Text::Read;
            return text;
        }
    }
}

} // namespace

ClipboardText ReadClipboardText()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard->ownsClipboard() || !QtConnection())
        return ReadThroughQt(clipboard->mimeData());

    const X11Text text = ReadX11Text();
    switch (text.state) {
    case X11Text::NoOwner:
        return {};
    case X11Text::NoAnswer:
        return {ClipboardText::NoAnswer, {}, 0};
    case X11Text::Read:
        if (text.size > MaxSystemTextBytes)
            return {ClipboardText::TooLarge, {}, text.size};
        return FromBytes(text.bytes);
    case X11Text::Unknown:
        break;
    }
    return ReadThroughQt(clipboard->mimeData());
}

bool ClipboardMayHoldText()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard->ownsClipboard() || !QtConnection()) {
        const QMimeData *data = clipboard->mimeData();
        return data && data->hasText();
    }
    return ClipboardOwner(QtConnection()) != XCB_NONE;
}
