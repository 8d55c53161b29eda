// Fills values into the application's texts.

#include "app/texts.h"

#include <utility>

#include "platform/engine_protocol.h"
#include "platform/string_table.h"
#include "platform/system.h"

namespace qv {

// Fills a pattern from left to right: each value replaces the stretch from the next % to the first
// s or d behind it. The scan then goes on past that letter, so a % inside a value is left alone.
// Alert takes text already finished.
std::string Text(TextId id, std::initializer_list<std::string_view> values) {
    std::string_view pattern = LoadString(static_cast<int>(id));
    std::string text;
    for (const std::string_view value : values) {
        const std::size_t start = pattern.find('%');
        // Without a % left, start and last are both npos, and the surplus values are dropped.
        const std::size_t last = pattern.find_first_of("sd", start);
        if (last == std::string_view::npos)
            break;
        text.append(pattern.substr(0, start)).append(value);
        pattern.remove_prefix(last + 1);
    }
    return text.append(pattern);
}

Answer Alert(WindowHandle owner, std::string text, BoxIcon icon, BoxButtons buttons) {
    Beep();
    return MessageBox({owner, std::move(text), std::string{kServiceName}, icon, buttons});
}

}  // namespace qv
