// Throws only the documented conversion error on any input, and keeps the
// round trips that hold for valid values.
#include "calc/time_values.h"
#include "core/app_error.h"
#include "store/token/token.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Aborting on a failed check is what the fuzzing engine reports as a crash, and it keeps the input
// that caused it.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

void fuzzTimeValues(const QString &text)
{
    try {
        const int minutes = TimeToMinutes(text);
        (void)MinutesToTime(minutes);
    } catch (const ConversionError &) {
    }
    const QString normalized = NormalizeTimeInput(text, true);
    check(normalized.isEmpty() || normalized.contains(QLatin1Char('.')));
    // Text that IsTimeOfDayText accepts must convert to a fraction of a day in [0, 1) and back to
    // five characters. Text it rejects must throw ConversionError, since reaching check(false)
    // aborts.
    if (IsTimeOfDayText(text)) {
        const double value = TimeTextToDateTime(text);
        check(value >= 0.0 && value < 1.0);
        check(DateTimeToTimeText(value).size() == 5);
    } else {
        try {
            TimeTextToDateTime(text);
            check(false);
        } catch (const ConversionError &) {
        }
    }
}

void fuzzToken(const QString &text, int n)
{
    const QString field = Token(text, QLatin1Char('|'), n);
    check(field.size() <= text.size());
    // A field may contain the separator only when n is one more than the number of separators in
    // the text.
    check(!field.contains(QLatin1Char('|')) || n == text.count(QLatin1Char('|')) + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks a field index from 0 to 7, and the remaining bytes are decoded as UTF-8
    // text.
    const int n = data[0] % 8;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    fuzzTimeValues(text);
    fuzzToken(text, n);
    // Minutes round trip for every 32-bit value a text can come from.
    if (size >= 5) {
        int minutes = 0;
        std::memcpy(&minutes, data + 1, sizeof minutes);
        // The remainder keeps the sign of the dividend, so negative values are tested too:
        // -1,500,000,000 becomes -500,000,000.
        minutes %= 1'000'000'000;
        check(TimeToMinutes(MinutesToTime(minutes)) == minutes);
    }
    return 0;
}
