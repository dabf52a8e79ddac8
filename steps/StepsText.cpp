/*
 * Renders a steps document as aligned plain text or as HTML. Two writers take the blocks in order,
 * each appending to its own buffer, and both form a span's text through AppendMarkedTo, so the
 * marks read alike in each form. The plain writer is a template over the string type: the UTF-16
 * text with its runs and the UTF-8 text handed out in pieces share one layout code. The HTML
 * writer leaves alignment to the browser and adds colours and titles.
 */
#include "StepsText.h"

#include "Utf8.h"

#include <algorithm>
#include <variant>

namespace {

// Helper for std::visit over the blocks.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

// Must agree with what AppendMarkedTo adds, since column widths are worked out before a cell is
// written. "↔" counts as one UTF-16 unit though it takes three bytes in UTF-8, so growth of a
// UTF-8 buffer cannot stand in for this.
std::size_t MarkLength(StepsMark mark)
{
    switch (mark) {
    case StepsMark::Pivot:
    case StepsMark::Exchanged:
        return 2;
    case StepsMark::Changed:
        return 1;
    case StepsMark::None:
        break;
    }
    return 0;
}

// The text of a span with its marks, as UTF-16 or as UTF-8.
void Append(std::u16string &out, std::u16string_view text) { out += text; }
void Append(std::string &out, std::u16string_view text) { AppendUtf8(out, text); }

template <class Text>
void AppendMarkedTo(Text &out, const StepsSpan &span)
{
    switch (span.mark) {
    case StepsMark::Pivot:
        Append(out, u"[");
        Append(out, span.text);
        Append(out, u"]");
        return;
    case StepsMark::Changed:
        Append(out, span.text);
        Append(out, u"*");
        return;
    case StepsMark::Exchanged:
        Append(out, span.text);
        Append(out, u" ↔");
        return;
    case StepsMark::None:
        break;
    }
    Append(out, span.text);
}

// The plain text, line by line, into UTF-16 with the places of the spans
// that matter, or into UTF-8. Widths are counted in UTF-16 units either way.
template <class Text>
class PlainWriter {
public:
    explicit PlainWriter(std::vector<StepsTextRun> *runs = nullptr) : runs_(runs) {}

    void block(const StepsBlock &block)
    {
        std::visit(Overloaded{[&](const StepsParagraph &p) { paragraph(p); }, [&](const StepsTable &t) { table(t); }},
                   block);
    }

    void paragraph(const StepsParagraph &p)
    {
        switch (p.style) {
        case StepsParagraph::Heading:
        case StepsParagraph::Failure:
            // line_ goes on counting across handed-on pieces, so a section that opens a new piece
            // still gets its blank line; only one at the very top of the text does not.
            if (line_ > 0)
                endLine();
            break;
        case StepsParagraph::Item:
            spaces(2);
            break;
        case StepsParagraph::Title:
        case StepsParagraph::Line:
            break;
        }
        for (const StepsSpan &span : p.spans)
            append(span);
        endLine();
    }

    // A value column keeps one character after each value for its mark, so
    // that the digits of marked and unmarked values line up.
    void table(const StepsTable &t)
    {
        const std::size_t columns = t.header.size();
        // The width a cell takes. Past column 0 an unmarked value counts one more for its empty
        // mark place: "1.5" takes 4, "2*" takes 2 and "[3]" takes 3.
        const auto length = [](const StepsSpan &span, std::size_t c) {
            return span.text.size() + (c > 0 && span.mark == StepsMark::None ? 1 : MarkLength(span.mark));
        };
        widths_.assign(columns, 0);
        for (std::size_t c = 0; c < columns; ++c)
            widths_[c] = t.header[c].size() + (c > 0);
        // The widest caption or cell sets the width, so the subtractions below cannot go under
        // zero. Cells beyond the header's columns are neither measured nor written.
        for (const auto &row : t.rows)
            for (std::size_t c = 0; c < columns && c < row.size(); ++c)
                widths_[c] = std::max(widths_[c], length(row[c], c));

        const auto separate = [&](std::size_t c) {
            if (c > 0)
                Append(out_, int(c) == t.ruleBefore ? u"  |  " : u"  ");
        };
        spaces(2);
        for (std::size_t c = 0; c < columns; ++c) {
            separate(c);
            const std::size_t shown = t.header[c].size() + (c > 0);
            // Captions of value columns are right-aligned over the digits, so they leave the mark
            // place blank too.
            if (c > 0)
                spaces(widths_[c] - shown);
            Append(out_, t.header[c]);
            spaces(c > 0 ? 1 : widths_[c] - shown);
        }
        endLine();
        for (const auto &row : t.rows) {
            spaces(2);
            for (std::size_t c = 0; c < columns; ++c) {
                separate(c);
                // A short row is filled up with blanks to keep its columns in place; endLine trims
                // those left at the end.
                if (c >= row.size()) {
                    spaces(widths_[c]);
                    continue;
                }
                const StepsSpan &span = row[c];
                const std::size_t shown = length(span, c);
                if (c > 0)
                    spaces(widths_[c] - shown);
                append(span);
                // Labels are padded on the right; a value gets a blank here only when it has no
                // mark. In a column of width 4 the cells are "1.5 ", "  2*" and " [3]", with each
                // last digit in the third place.
                spaces(c == 0 ? widths_[c] - shown : shown - span.text.size() - MarkLength(span.mark));
            }
            endLine();
        }
    }

    Text take() { return std::move(out_); }
    void reserve(std::size_t size) { out_.reserve(size); }
    // Hands on the lines written so far, and starts again on the same memory.
    template <class Write>
    void handOn(const Write &write)
    {
        // The view is good only during the call, as the buffer is cleared right after. Call this
        // between blocks: a block ends its last line, so lineStart_ can return to 0.
        write(std::basic_string_view<typename Text::value_type>(out_));
        out_.clear();
        lineStart_ = 0;
    }
    std::size_t size() const { return out_.size(); }

private:
    void spaces(std::size_t count) { out_.append(count, ' '); }

    void append(const StepsSpan &span)
    {
        // Indentation and padding are already in the buffer and count towards start. The offsets
        // are UTF-16 units only when Text is std::u16string.
        const std::size_t start = out_.size() - lineStart_;
        AppendMarkedTo(out_, span);
        if (runs_ && (span.isValue || span.mark != StepsMark::None))
            runs_->push_back({line_, int(start), int(out_.size() - lineStart_ - start), &span});
    }

    void endLine()
    {
        // The search stops at the previous line's "\n" at the latest, so earlier lines stay whole.
        // If the buffer holds nothing but blanks it gives npos, and npos + 1 wraps to 0, which
        // erases them all.
        out_.erase(out_.find_last_not_of(' ') + 1);
        out_ += '\n';
        lineStart_ = out_.size();
        ++line_;
    }

    std::vector<StepsTextRun> *runs_;
    Text out_;
    std::vector<std::size_t> widths_;
    std::size_t lineStart_ = 0;
    int line_ = 0;
};

// Works in one pass, so the "&" of an inserted entity is not escaped again. Quotes are replaced
// because the result also goes into title attributes.
std::u16string Escaped(const std::u16string &text)
{
    std::u16string escaped;
    escaped.reserve(text.size());
    for (char16_t c : text) {
        switch (c) {
        case u'&':
            escaped += u"&amp;";
            break;
        case u'<':
            escaped += u"&lt;";
            break;
        case u'>':
            escaped += u"&gt;";
            break;
        case u'"':
            escaped += u"&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// The colours of the marks; the marks' text says the same without them.
std::u16string MarkStyle(StepsMark mark)
{
    switch (mark) {
    case StepsMark::Pivot:
        return u"background-color:#ffd966;font-weight:bold";
    case StepsMark::Changed:
        return u"color:#a00000";
    case StepsMark::Exchanged:
        return u"background-color:#cfe2ff";
    case StepsMark::None:
        break;
    }
    return {};
}

class HtmlWriter {
public:
    explicit HtmlWriter(const StepsDocument &document) : document_(document) {}

    void paragraph(const StepsParagraph &p)
    {
        // Indexed by StepsParagraph::Style: both arrays must keep the order of that enum.
        static constexpr const char16_t *Open[] = {u"<h2>", u"<h3>", u"<p>", u"<p style=\"margin-left:24px\">",
                                                   u"<p style=\"color:#a00000;font-weight:bold\">"};
        static constexpr const char16_t *Close[] = {u"</h2>", u"</h3>", u"</p>", u"</p>", u"</p>"};
        out_ += Open[p.style];
        for (const StepsSpan &span : p.spans) {
            const std::u16string attributes = spanAttributes(span);
            if (attributes.empty()) {
                out_ += Escaped(MarkedText(span));
            } else {
                out_ += u"<span" + attributes + u'>';
                out_ += Escaped(MarkedText(span));
                out_ += u"</span>";
            }
        }
        out_ += Close[p.style];
        out_ += u'\n';
    }

    void table(const StepsTable &t)
    {
        // A value is never broken over lines: a wide table stays wide.
        const auto rule = [&](std::size_t c) {
            // The rule is a left border repeated on the caption and on each cell below it.
            return int(c) == t.ruleBefore ? std::u16string(u"white-space:nowrap;border-left:3px solid #000000")
                                          : std::u16string(u"white-space:nowrap");
        };
        out_ += u"<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">\n<tr>";
        for (std::size_t c = 0; c < t.header.size(); ++c) {
            const std::u16string style = rule(c);
            out_ += u"<th style=\"" + style + u"\">";
            out_ += Escaped(t.header[c]) + u"</th>";
        }
        out_ += u"</tr>\n";
        for (const auto &row : t.rows) {
            out_ += u"<tr>";
            for (std::size_t c = 0; c < row.size(); ++c) {
                const char16_t *element = c == 0 ? u"th" : u"td";
                out_ += u'<';
                out_ += element;
                if (c > 0)
                    out_ += u" align=\"right\"";
                out_ += spanAttributes(row[c], rule(c)) + u'>' + Escaped(MarkedText(row[c])) + u"</";
                out_ += element;
                out_ += u'>';
            }
            out_ += u"</tr>\n";
        }
        out_ += u"</table>\n";
    }

    std::u16string take() { return std::move(out_); }

private:
    // The attributes of an element showing a span: its style and its 21
    // digits, which a browser shows on hover.
    std::u16string spanAttributes(const StepsSpan &span, std::u16string style = {}) const
    {
        // The mark's style follows the caller's after a ";", as in
        // "white-space:nowrap;color:#a00000".
        const std::u16string mark = MarkStyle(span.mark);
        if (!mark.empty())
            style += (style.empty() ? u"" : u";") + mark;
        // Each attribute starts with a blank, so the result can directly follow the element's
        // name. It stays empty for unmarked words without a style, and paragraph then writes no
        // span element.
        std::u16string attributes;
        if (!style.empty())
            attributes += u" style=\"" + style + u'"';
        if (span.isValue)
            attributes += u" title=\"" + Escaped(FullTextOf(span, document_)) + u'"';
        return attributes;
    }

    // FullTextOf needs it for the titles. Held by reference, so the document must outlive the
    // writer.
    const StepsDocument &document_;
    std::u16string out_;
};

} // namespace

std::u16string MarkedText(const StepsSpan &span)
{
    std::u16string text;
    AppendMarkedTo(text, span);
    return text;
}

std::u16string StepsPlainText(const StepsDocument &document, std::vector<StepsTextRun> *runs)
{
    // Runs are added after what the vector already holds. They point into document, so they last
    // only while its blocks stay in place.
    PlainWriter<std::u16string> writer(runs);
    for (const StepsBlock &block : document.blocks)
        writer.block(block);
    return writer.take();
}

void WriteStepsPlainTextUtf8(const SolveRecord &record, const StepsOptions &options,
                             const std::function<void(std::string_view text)> &write)
{
    // Pieces of about 64 KiB: the text of order 30 is some 400 KiB, and
    // memory touched for the first time costs more than writing it out.
    constexpr std::size_t Piece = 64 * 1024;
    // Takes no runs: a block is not kept after the callback, and pointers to its spans would
    // dangle.
    PlainWriter<std::string> writer;
    // The size is checked only after a whole block, so the text can pass Piece by up to one block;
    // the second Piece is room for that.
    writer.reserve(2 * Piece);
    WriteStepsDocument(record, options, [&](StepsBlock &&block) {
        writer.block(block);
        if (writer.size() >= Piece)
            writer.handOn(write);
    });
    // The rest goes out even when empty, as when the last block filled a piece, so write must
    // accept an empty view.
    writer.handOn(write);
}

std::u16string StepsHtml(const StepsDocument &document)
{
    HtmlWriter writer(document);
    for (const StepsBlock &block : document.blocks)
        std::visit(Overloaded{[&](const StepsParagraph &p) { writer.paragraph(p); },
                              [&](const StepsTable &t) { writer.table(t); }},
                   block);
    return writer.take();
}

std::u16string StepsHtmlPage(const StepsDocument &document, const std::u16string &title)
{
    // Only the title is escaped here, as StepsHtml has already escaped its own texts.
    return u"<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + Escaped(title)
           + u"</title>\n</head>\n<body>\n" + StepsHtml(document) + u"</body>\n</html>\n";
}
