#pragma once

#include "SolveRecord.h"

#include <functional>
#include <string>
#include <variant>
#include <vector>

// The working of a solve as a document: the augmented matrix as read, every
// step of the elimination, the back substitution and X, or everything up to
// the operation that failed and why. The window shows it, copies and saves
// it, and mereldant-solve --steps prints it; each renders the same document
// (StepsText.h), so they say the same thing in the same words. Free of Qt.

// How a value is marked. Each mark is visible text, not only a colour, so a
// plain-text copy and a screen reader keep it.
enum class StepsMark {
    None,
    Pivot,     // "[v]": the pivot, at its place after the exchange
    Changed,   // "v*": an entry this step's elimination changed
    Exchanged, // "i ↔": a row label, the row took part in an exchange
};

// A piece of text: words, or a value shown to six digits or 21. Its 21-digit
// text is made only when asked for (FullTextOf), for a tooltip or a copy:
// most of a record's values are never hovered.
struct StepsSpan {
    std::u16string text;
    long double value = 0;
    bool isValue = false;
    StepsMark mark = StepsMark::None;
};

struct StepsParagraph {
    enum Style {
        Title,   // the first line
        Heading, // a section: the matrix as read, a step, back substitution, X
        Line,    // a sentence
        Item,    // an equation in a list: a multiplier, x[i]
        Failure, // why the solve stopped
    };
    Style style = Line;
    std::vector<StepsSpan> spans;
};

// Rows of cells under a header row of captions; the first column holds the
// row labels, and a rule stands before column ruleBefore (B's), if any.
struct StepsTable {
    std::vector<std::u16string> header;
    std::vector<std::vector<StepsSpan>> rows;
    int ruleBefore = -1;
};

// A table for [A | B] of order n, its rows still to come: the captions
// 1 … n and B, with the rule before B's column.
StepsTable AugmentedMatrixTable(int order);

using StepsBlock = std::variant<StepsParagraph, StepsTable>;

struct StepsDocument {
    std::vector<StepsBlock> blocks;
    char16_t separator = u'.'; // of the values' texts
};

struct StepsOptions {
    char16_t separator = u'.';
    // Every value shown with its 21 digits (FullText) rather than six
    // (SixDigitText).
    bool full = false;
};

// A value's 21-digit text, as --full prints it.
std::u16string FullTextOf(const StepsSpan &span, const StepsDocument &document);

// Takes each block of a document as it is written.
using StepsSink = std::function<void(StepsBlock &&block)>;

// The document of a recorded solve, successful or failed. Rows are the
// positions in the working matrix at each step, counted from 1. In the
// matrix after step k, the entries below the diagonal in the columns of the
// earlier steps are left empty: nothing reads them again, and the exchanges
// leave them behind (column k itself shows what its elimination left, zero
// or a rounding residue).
StepsDocument MakeStepsDocument(const SolveRecord &record, const StepsOptions &options);

// The same document block by block, each handed to sink as soon as it is
// written and kept by nobody else: a large record's text takes no more
// memory than its largest table.
void WriteStepsDocument(const SolveRecord &record, const StepsOptions &options, const StepsSink &sink);

// Whether the entry at row i, column j (both from 1; column N + 1 is B) of
// the working matrix after step k still belongs to the system: false for
// the entries below the diagonal in columns 1 … k − 1.
inline bool IsLiveEntry(int k, int i, int j)
{
    return j >= k || i <= j;
}

// The sentence that says where and why a solve stopped, in the words the
// status line uses for the kind of failure.
std::u16string FailureSentence(const EliminationFailure &failure, int order);
