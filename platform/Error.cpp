#include "platform/Error.h"

#include <limits>
#include <new>

namespace scrubbix {

void RunReported(ErrorReport& errors, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const GameError& e) {
        errors.show(e.text());
    } catch (const std::bad_alloc&) {
        // Memory that runs out is a failure like any other: one box, and the game
        // goes on. A box that cannot be made either leaves the game going on.
        try {
            errors.show(GameError::outOfMemory().text());
        } catch (const std::bad_alloc&) {
        }
    }
}

int StrToInt(const QString& text) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        throw GameError::notAnInteger(text);
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            throw GameError::notAnInteger(text);
        value = value * 10 + (c.unicode() - u'0');
        // Checked at each digit so that long input cannot overflow value. The one extra lets
        // 2147483648 through for the negative case; without a minus sign the range test after the
        // loop rejects it.
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            throw GameError::notAnInteger(text);
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        throw GameError::notAnInteger(text);
    return int(value);
}

} // namespace scrubbix
