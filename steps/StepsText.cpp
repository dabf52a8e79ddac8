#include "StepsText.h"

#include <algorithm>
#include <variant>

namespace {

// Helper for std::visit over the blocks.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

std::u16string Padded(const std::u16string &text, std::size_t width, bool right)
{
    const std::u16string pad(width > text.size() ? width - text.size() : 0, u' ');
    return right ? pad + text : text + pad;
}

void TrimEnd(std::u16string &line)
{
    line.erase(line.find_last_not_of(u' ') + 1);
}

std::u16string SpansText(const std::vector<StepsSpan> &spans)
{
    std::u16string text;
    for (const StepsSpan &span : spans)
        text += MarkedText(span);
    return text;
}

void AppendTable(std::u16string &out, const StepsTable &table)
{
    // A value column keeps one character after each value for its mark, so
    // that the digits of marked and unmarked values line up.
    const auto cellText = [](const StepsSpan &span, std::size_t column) {
        if (column == 0)
            return MarkedText(span);
        return MarkedText(span) + (span.mark == StepsMark::None ? u" " : u"");
    };
    const std::size_t columns = table.header.size();
    std::vector<std::size_t> widths(columns, 0);
    for (std::size_t c = 0; c < columns; ++c)
        widths[c] = table.header[c].size() + (c > 0);
    for (const auto &row : table.rows)
        for (std::size_t c = 0; c < columns && c < row.size(); ++c)
            widths[c] = std::max(widths[c], cellText(row[c], c).size());

    const auto appendLine = [&](const auto &cellAt) {
        std::u16string line = u"  ";
        for (std::size_t c = 0; c < columns; ++c) {
            if (c > 0)
                line += int(c) == table.ruleBefore ? u"  |  " : u"  ";
            line += Padded(cellAt(c), widths[c], c > 0);
        }
        TrimEnd(line);
        out += line + u'\n';
    };
    appendLine([&](std::size_t c) { return table.header[c] + (c > 0 ? u" " : u""); });
    for (const auto &row : table.rows)
        appendLine([&](std::size_t c) { return c < row.size() ? cellText(row[c], c) : std::u16string(); });
}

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

// The attributes of an element showing a span: its style and its full value.
std::u16string SpanAttributes(const StepsSpan &span, std::u16string style = {})
{
    const std::u16string mark = MarkStyle(span.mark);
    if (!mark.empty())
        style += (style.empty() ? u"" : u";") + mark;
    std::u16string attributes;
    if (!style.empty())
        attributes += u" style=\"" + style + u'"';
    if (span.isValue())
        attributes += u" title=\"" + Escaped(span.full) + u'"';
    return attributes;
}

void AppendSpans(std::u16string &out, const std::vector<StepsSpan> &spans)
{
    for (const StepsSpan &span : spans) {
        const std::u16string attributes = SpanAttributes(span);
        if (attributes.empty())
            out += Escaped(MarkedText(span));
        else
            out += u"<span" + attributes + u'>' + Escaped(MarkedText(span)) + u"</span>";
    }
}

void AppendHtmlTable(std::u16string &out, const StepsTable &table)
{
    const auto rule = [&](std::size_t c) {
        return int(c) == table.ruleBefore ? std::u16string(u"border-left:3px solid #000000") : std::u16string();
    };
    out += u"<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">\n<tr>";
    for (std::size_t c = 0; c < table.header.size(); ++c) {
        const std::u16string style = rule(c);
        out += (style.empty() ? std::u16string(u"<th>") : u"<th style=\"" + style + u"\">") + Escaped(table.header[c])
               + u"</th>";
    }
    out += u"</tr>\n";
    for (const auto &row : table.rows) {
        out += u"<tr>";
        for (std::size_t c = 0; c < row.size(); ++c) {
            const std::u16string element = c == 0 ? u"th" : u"td";
            out += u'<' + element + (c == 0 ? u"" : u" align=\"right\"") + SpanAttributes(row[c], rule(c)) + u'>'
                   + Escaped(MarkedText(row[c])) + u"</" + element + u'>';
        }
        out += u"</tr>\n";
    }
    out += u"</table>\n";
}

} // namespace

std::u16string MarkedText(const StepsSpan &span)
{
    switch (span.mark) {
    case StepsMark::Pivot:
        return u'[' + span.text + u']';
    case StepsMark::Changed:
        return span.text + u'*';
    case StepsMark::Exchanged:
        return span.text + u" ↔";
    case StepsMark::None:
        break;
    }
    return span.text;
}

std::u16string StepsPlainText(const StepsDocument &document)
{
    std::u16string out;
    for (const StepsBlock &block : document.blocks) {
        std::visit(Overloaded{[&](const StepsParagraph &p) {
                                  switch (p.style) {
                                  case StepsParagraph::Heading:
                                  case StepsParagraph::Failure:
                                      if (!out.empty())
                                          out += u'\n';
                                      break;
                                  case StepsParagraph::Item:
                                      out += u"  ";
                                      break;
                                  case StepsParagraph::Title:
                                  case StepsParagraph::Line:
                                      break;
                                  }
                                  out += SpansText(p.spans) + u'\n';
                              },
                              [&](const StepsTable &t) { AppendTable(out, t); }},
                   block);
    }
    return out;
}

std::u16string StepsHtml(const StepsDocument &document)
{
    std::u16string out;
    for (const StepsBlock &block : document.blocks) {
        std::visit(Overloaded{[&](const StepsParagraph &p) {
                                  static constexpr const char16_t *Open[] = {
                                      u"<h2>", u"<h3>", u"<p>", u"<p style=\"margin-left:24px\">",
                                      u"<p style=\"color:#a00000;font-weight:bold\">"};
                                  static constexpr const char16_t *Close[] = {u"</h2>", u"</h3>", u"</p>", u"</p>",
                                                                              u"</p>"};
                                  out += Open[p.style];
                                  AppendSpans(out, p.spans);
                                  out += Close[p.style];
                                  out += u'\n';
                              },
                              [&](const StepsTable &t) { AppendHtmlTable(out, t); }},
                   block);
    }
    return out;
}

std::u16string StepsHtmlPage(const StepsDocument &document, const std::u16string &title)
{
    return u"<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + Escaped(title)
           + u"</title>\n</head>\n<body>\n" + StepsHtml(document) + u"</body>\n</html>\n";
}
