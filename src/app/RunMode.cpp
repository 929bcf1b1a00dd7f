/*
 * Reads the mode letter from the first argument and the preview's parent window number from text.
 */
#include "RunMode.h"

#include <charconv>

namespace {

char upperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

LaunchChoice ChooseRunMode(const std::vector<std::string> &args)
{
    if (args.empty())
        return {rmConfig, false};
    const std::string &arg = args.front();
    static const struct {
        char letter;
        LaunchChoice choice;
    } letters[] = {
        {'C', {rmConfig, false}},   {'S', {rmShow, false}},     {'P', {rmPreview, false}},
        {'V', {rmViewConfig, false}}, {'Z', {rmTestShow, false}}, {'U', {rmNone, true}},
    };
    for (const auto &entry : letters) {
        // Letter order beats position: for "PS" the S in second place matches before P is tried,
        // giving rmShow; an empty first argument matches nothing and gives rmNone.
        const bool first = arg.size() >= 1 && upperAscii(arg[0]) == entry.letter;
        const bool second = arg.size() >= 2 && upperAscii(arg[1]) == entry.letter;
        if (first || second)
            return entry.choice;
    }
    return {rmNone, false};
}

std::optional<uint64_t> ParseWindowHandle(const std::string &text)
{
    // X11 tools and screen lockers print window ids in hexadecimal with "0x".
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char *begin = text.data() + (hex ? 2 : 0);
    const char *end = text.data() + text.size();
    uint64_t value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, hex ? 16 : 10);
    // from_chars takes no sign and stops at the first bad character, which ptr != end rejects:
    // "0x1A" gives 26, while "0x" alone is read as decimal, stops at the x and gives nothing; a
    // value too large sets ec.
    if (ec != std::errc() || ptr != end || begin == end || value == 0)
        return std::nullopt;
    return value;
}
