/*
 * Fills lines greedily: wrap adds up the measured widths of the atoms and starts a new line at a
 * carriage return or when the next atom would reach the limit. Splitting empties the lines, so
 * wrap has to run again before any can be read, and a changed width likewise shows only after the
 * next wrap.
 */
#include "foundation/text_wrapper.hpp"

#include <stdexcept>

namespace text_algorithms {

text_wrapper::atom_kind text_wrapper::classify(char16_t unit)
{
    switch (unit) {
    case u' ':
        return space;
    case u'\t':
        return tab;
    case u'\r':
        return carriage_return;
    case u'\n':
        return line_feed;
    default:
        return word;
    }
}

namespace {

std::u16string separator_text(text_wrapper::atom_kind kind)
{
    switch (kind) {
    case text_wrapper::space:
        return u" ";
    case text_wrapper::tab:
        return u"    ";
    default:
        return std::u16string();
    }
}

} // namespace

void text_wrapper::split(const std::u16string& text)
{
    atoms_.clear();
    lines_.clear();
    std::size_t start = 0;
    for (std::size_t current = 0; current < text.size(); ++current) {
        const atom_kind kind = classify(text[current]);
        if (kind == word)
            continue;
        // Adjacent separators have no text between them and produce no empty word.
        if (start < current)
            atoms_.push_back(std::make_shared<atom>(atom{word, text.substr(start, current - start)}));
        atoms_.push_back(std::make_shared<atom>(atom{kind, separator_text(kind)}));
        start = current + 1;
    }
    if (start < text.size())
        atoms_.push_back(std::make_shared<atom>(atom{word, text.substr(start)}));
}

void text_wrapper::wrap(measure_function measure)
{
    lines_.clear();
    std::u16string line;
    // Widths are summed atom by atom in 64 bits, so neither a long text nor
    // a negative limit can wrap around.
    std::int64_t running = 0;
    const std::int64_t limit = width_;

    for (const std::shared_ptr<atom>& a : atoms_) {
        // Ends the line even when it is empty, so "a\r\rb" gives "a", "" and "b"; a line feed
        // alone breaks nothing.
        if (a->kind == carriage_return) {
            lines_.push_back(line);
            line.clear();
            running = 0;
            continue;
        }
        if (a->kind == line_feed)
            continue;
        // Spaces at the start of a line are dropped unmeasured.
        if (a->kind == space && running == 0)
            continue;

        if (measure.empty())
            throw ttl::func::exception();
        notus::size extent;
        measure(a->text, extent);
        const std::int64_t w = extent.cx;

        // With a limit of 100 and 60 used, an atom of 39 fits but one of 40 does not.
        if (running + w < limit) {
            line += a->text;
            running += w;
        } else if (!line.empty()) {
            lines_.push_back(line);
            if (a->kind == space) {
                line.clear();
                running = 0;
            } else {
                // The carried atom is not compared with the limit; if it is too wide, the next
                // measured atom pushes it out as its own line.
                line = a->text;
                running = w;
            }
        } else {
            // Nothing fits on an empty line: the atom (unless a space) is
            // a line of its own, and the next line starts empty.
            lines_.push_back(a->kind == space ? std::u16string() : a->text);
            line.clear();
            running = 0;
        }
    }
    // A text ending in a carriage return gets no extra empty line.
    if (!line.empty())
        lines_.push_back(line);
}

std::u16string text_wrapper::line(std::size_t i) const
{
    if (i >= lines_.size())
        throw std::out_of_range("Line index out of range.");
    return lines_[i];
}

void text_wrapper::set_current_line(std::size_t i)
{
    // Tested before the range, so 0 is accepted even without lines.
    if (i == current_line_)
        return;
    if (i >= lines_.size())
        throw std::range_error("Index out of range.");
    current_line_ = i;
}

} // namespace text_algorithms
