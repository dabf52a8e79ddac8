#pragma once

#include "StepsDocument.h"

#include <functional>
#include <string>
#include <string_view>

// A steps document as text. Both forms hold the same words, values and
// marks; HTML adds colours and tables that paste into a word processor as
// tables.

// A span as both forms write it: "[v]" for the pivot, "v*" for a changed
// entry, "i ↔" for an exchanged row's label.
std::u16string MarkedText(const StepsSpan &span);

// Where a value or a marked span stands in the plain text: its line (from
// 0), its first character in the line and its length, marks included.
struct StepsTextRun {
    int line = 0;
    int start = 0;
    int length = 0;
    const StepsSpan *span = nullptr; // into the document
};

// Plain text with aligned columns for a monospaced font: a blank line before
// each section, equations and tables indented by two spaces, values right-
// aligned with their marks after them, "|" before B's column, no blank at
// the end of a line; every line ends with "\n". When runs is given, it
// receives the place of every value and marked span, in the order of the text.
std::u16string StepsPlainText(const StepsDocument &document, std::vector<StepsTextRun> *runs = nullptr);

// The same text as StepsPlainText(MakeStepsDocument(record, options)), in
// UTF-8, made as the document is, a block at a time, and handed to write
// piece by piece, each piece whole lines: what mereldant-solve --steps
// prints, with neither the whole document nor its whole text in memory.
void WriteStepsPlainTextUtf8(const SolveRecord &record, const StepsOptions &options,
                             const std::function<void(std::string_view text)> &write);

// The document's blocks as HTML, for a page's body or a text browser: each
// value carries its 21-digit text as its title, which a browser shows on
// hover.
std::u16string StepsHtml(const StepsDocument &document);

// A whole HTML page in UTF-8 terms (the meta element says so) around StepsHtml.
std::u16string StepsHtmlPage(const StepsDocument &document, const std::u16string &title);
