/*
 * Skips n-1 separators and returns the text up to the next one: Token("a|b|c", '|', 2) gives "b";
 * Token("a|b", '|', 3) gives empty.
 */
#include "store/token/token.h"

QString Token(const QString &text, QChar separator, int n)
{
    if (n <= 0 || text.isEmpty())
        return {};
    qsizetype start = 0;
    for (int field = 1; field < n; ++field) {
        const qsizetype next = text.indexOf(separator, start);
        if (next < 0)
            return {};
        start = next + 1;
    }
    const qsizetype end = text.indexOf(separator, start);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}
