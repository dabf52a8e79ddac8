#pragma once

#include <QString>

// The text with the part from headEnd to tailStart replaced by "…", neither
// end splitting a surrogate pair: a text too long to show keeps its two ends.
inline QString CutMiddle(const QString &text, qsizetype headEnd, qsizetype tailStart)
{
    if (headEnd > 0 && text.at(headEnd - 1).isHighSurrogate())
        --headEnd;
    if (tailStart < text.size() && text.at(tailStart).isLowSurrogate())
        ++tailStart;
    return text.left(headEnd) + u'…' + text.mid(tailStart);
}
