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
        const bool first = arg.size() >= 1 && upperAscii(arg[0]) == entry.letter;
        const bool second = arg.size() >= 2 && upperAscii(arg[1]) == entry.letter;
        if (first || second)
            return entry.choice;
    }
    return {rmNone, false};
}

std::optional<uint64_t> ParseWindowHandle(const std::string &text)
{
    uint64_t value = 0;
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty() || value == 0)
        return std::nullopt;
    return value;
}
