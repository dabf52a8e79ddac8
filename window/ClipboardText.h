#pragma once

#include <QString>

// The clipboard's text, as a paste takes it.
struct ClipboardText {
    enum Outcome {
        Text,     // text is what the clipboard holds
        NoText,   // nothing, or nothing that is text
        NoAnswer, // a program holds the clipboard but did not hand it over in time
        TooLarge, // more than a system file may hold; nothing of it was read
    };
    Outcome outcome = NoText;
    QString text;
    qint64 bytes = 0; // its size in UTF-8, as a file's is counted; at least this many when too large
};

// Asks for one form of text only, UTF-8, and waits at most one time-out of
// the platform's for the program that holds the clipboard. Under X11 its
// size is learnt before any of it is read, so that a text over
// MaxSystemTextBytes is refused at once.
ClipboardText ReadClipboardText();

// Whether a paste may find text, told without waiting on the program that
// holds the clipboard: for the menu's «Вставить».
bool ClipboardMayHoldText();
